/*
 * Helpers the floating window uses to size and place itself: a DPI factor taken from the primary
 * screen and scaling by it, keeping a normal window on its screen's work area, fitting a label's
 * font to the label, and raising a visible window. None of them keeps state; each reads the screen
 * or widget it is given at the moment it is called.
 */
#include "floating/vh_lib_seam.h"

#include "core/work_area.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace FloatingSeam {

double DpiFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    // Example: a logical DPI of 144 gives 1.5, while no primary screen or a reported 0 gives 1.0.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int ScaleDpi(int n)
{
    const double f = DpiFactor();
    if (f == 1.0)
        return n;
    // Example at f = 1.25: n = 10 gives 12.5, which rounds to 12, and n = 14 gives 17.5, which
    // rounds to 18.
    return static_cast<int>(std::nearbyint(f * n)); // default rounding mode: halves to even
}

void KeepOnWorkArea(QWidget* form)
{
    // Only a window in its normal state is moved; the geometry of a maximized, minimized or
    // full-screen window is left alone.
    if (!form || form->isMaximized() || form->isMinimized() || form->isFullScreen())
        return;
    const QScreen* screen = form->screen();
    if (!screen)
        return;
    // Frame geometry includes the title bar, so the whole window is kept on the work area, and it
    // moves only when that shifted its corner.
    const QRect r = KeepRectOnWorkArea(form->frameGeometry(), screen->availableGeometry());
    if (r.topLeft() != form->frameGeometry().topLeft())
        form->move(r.topLeft());
}

void FitLabelFont(QLabel* label, bool heightOnly)
{
    if (!label)
        return;
    QFont font = label->font();
    int size = std::max(1, font.pointSize());
    int width = label->width();
    // An italic font gets a fifth less width to fill, so 200 pixels become 160.
    if (font.italic())
        width -= width / 5;
    const int height = label->height();
    const QString sample = label->text().isEmpty() ? QStringLiteral("gW") : label->text();
    auto extent = [&](int s) {
        font.setPointSize(s);
        const QFontMetrics fm(font);
        return QSize(fm.horizontalAdvance(sample), fm.height());
    };
    if (heightOnly) {
        // Grows without a cap in this mode, but an empty label must not loop for ever.
        while (height > 0 && extent(size).height() < height)
            ++size;
        while (extent(size).height() > height && size > 4)
            --size;
    } else {
        // Grows while the text fits both ways, capped at 1000 points, then the loop below shrinks
        // until it fits or reaches 4 points. The result is the largest size that fits, with 4 as
        // the floor even if the text does not fit there.
        for (QSize e = extent(size); e.width() < width && e.height() < height; e = extent(size)) {
            if (++size >= 1000) {
                size = 1000;
                break;
            }
        }
        for (QSize e = extent(size); (e.width() > width || e.height() > height) && size > 4;
             e = extent(size))
            --size;
    }
    font.setPointSize(size);
    label->setFont(font);
}

void BringWindowToFront(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace FloatingSeam
