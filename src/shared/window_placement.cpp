/*
 * Saves and restores a window's position, size and maximized state in the settings, under the
 * given name or else the window's class name. When a maximized window is saved, its normal
 * geometry is stored, so a later restore has a size to return to. Loading offers the current
 * geometry as the fallback and every screen's work area to ReadWindowPlacement. The stored
 * rectangle is applied only to a window that is not already maximized.
 */
#include "shared/window_placement.h"

#include "platform/window_system.h"
#include "settings/app_ini.h"
#include "shared/vh_lib.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QString PlacementName(const QWidget* window, const QString& name)
{
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}

bool HasMaximizeButton(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    // Only plain framed top-level windows can have a maximize button.
    if (f.testFlag(Qt::FramelessWindowHint) || (f & Qt::WindowType_Mask) != Qt::Window)
        return false;
    // A fixed-size window cannot be maximized.
    if (window->minimumSize() == window->maximumSize())
        return false;
    // With CustomizeWindowHint, the button exists only when it is asked for.
    return !f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(Qt::WindowMaximizeButtonHint);
}
} // namespace

void SaveWindowPlacement(TAppIni& ini, QWidget* window, const QString& name)
{
    if (!window)
        return;
    // Where the window system keeps positions to itself, the stored one stays.
    const bool known = WindowsKnowTheirPosition();
    if (window->isMaximized())
        ini.WriteWindowPlacement(PlacementName(window, name), {window->normalGeometry(), true, known});
    else
        ini.WriteWindowPlacement(PlacementName(window, name),
                                 {QRect(window->pos(), window->size()), false, known});
}

void LoadWindowPlacement(TAppIni& ini, QWidget* window, const QString& name)
{
    if (!window)
        return;
    // One-time centring: the property is cleared so later loads skip it, and the centred position
    // becomes the fallback when nothing is stored.
    if (window->property("CenteredPosition").toBool()) {
        window->setProperty("CenteredPosition", false);
        CenterOnWorkArea(window);
    }
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas << screen->availableGeometry();
    const bool maximized = window->isMaximized();
    const TWindowPlacement stored = ini.ReadWindowPlacement(
        PlacementName(window, name), {QRect(window->pos(), window->size()), maximized}, workAreas);
    if (!maximized) {
        window->move(stored.Rect.topLeft());
        window->resize(stored.Rect.size());
    }
    // A stored maximized state is dropped for windows that cannot maximize; a minimized state is
    // cleared either way.
    if (stored.Maximized && HasMaximizeButton(window))
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}
