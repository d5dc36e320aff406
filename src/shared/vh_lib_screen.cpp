/*
 * Screen and placement helpers: they read the primary screen's logical DPI to scale sizes, and
 * they keep, shrink or centre a window on the available area of its screen. DpiFactor feeds
 * ScaleDpi, and WorkAreaOf feeds the three placement routines. Each placement routine first
 * returns on a null window, then acts on the window directly through move or resize. The routines
 * keep no state of their own.
 */
#include "shared/vh_lib_screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

double DpiFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int ScaleDpi(int n)
{
    const double f = DpiFactor();
    if (f == 1.0)
        return n;
    // At 120 DPI the factor is 1.25, so n = 10 becomes 12.5 and rounds to 12.
    return static_cast<int>(std::nearbyint(f * n)); // default rounding mode: halves to even
}

QRect WorkAreaOf(const QWidget* form)
{
    const QScreen* screen = form ? form->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen this falls back to an 800 by 600 area at the origin.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

void KeepOnWorkArea(QWidget* form)
{
    if (!form || form->isMaximized() || form->isMinimized())
        return;
    const QRect wa = WorkAreaOf(form);
    QRect r = form->frameGeometry();
    if (r.x() + r.width() > wa.x() + wa.width())
        r.moveLeft(wa.x() + wa.width() - r.width());
    if (r.y() + r.height() > wa.y() + wa.height())
        r.moveTop(wa.y() + wa.height() - r.height());
    if (r.x() < wa.x())
        r.moveLeft(wa.x());
    if (r.y() < wa.y())
        r.moveTop(wa.y());
    if (r.topLeft() != form->frameGeometry().topLeft())
        form->move(r.topLeft());
}

void FitToWorkArea(QWidget* form)
{
    if (!form)
        return;
    const QRect wa = WorkAreaOf(form);
    const QRect frame = form->frameGeometry();
    // Frame and client differ by the decorations; keep that difference.
    const int extraH = frame.height() - form->height();
    const int extraW = frame.width() - form->width();
    if (wa.height() < frame.height())
        form->resize(form->width(), wa.height() - extraH);
    // The frame is read again because the height resize above may already have changed it.
    if (wa.width() < form->frameGeometry().width())
        form->resize(wa.width() - extraW, form->height());
}

void CenterOnWorkArea(QWidget* form)
{
    if (!form)
        return;
    const QRect wa = WorkAreaOf(form);
    const QRect frame = form->frameGeometry();
    const int top = wa.y() + (wa.height() - frame.height()) / 2;
    const int left = wa.x() + (wa.width() - frame.width()) / 2;
    form->move(left, top);
}

const char* DigitsFontName()
{
    return "a_Digits";
}
