// Colours and window modes: the light and night themes the painters read, high contrast, the
// desktop's settings, full screen and stay on top. The application-wide style, palette and
// menu painter are app_look's; this file decides which look is in force.
#include "main/main_form.h"

#include "floating/floating_form.h"
#include "main/app_look.h"
#include "main/image_lists.h"
#include "main/laps_view.h"
#include "main/menu_painter.h"
#include "main/readout_label.h"
#include "platform/desktop_theme.h"
#include "settings/settings_schema.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {
QColor Grey(int n)
{
    return QColor(n, n, n);
}
} // namespace

bool TMainForm::IsLightTheme() const
{
    if (!HighContrast)
        return LightTheme;
    // High contrast: light when the scheme's window colour is light.
    return ContrastColor(QApplication::palette().color(QPalette::Window)) == QColor(Qt::black);
}

void TMainForm::SetLightTheme(bool light)
{
    if (HighContrast || light == LightTheme)
        return;
    LightTheme = light;
    MenusLight = light;
    ApplyTheme();
    actChangeTheme->setChecked(!light);
}

void TMainForm::ApplyTheme()
{
    ApplyLook(HighContrast ? TLook::Desktop : LightTheme ? TLook::Light : TLook::Night);
    const bool light = IsLightTheme();
    VhTheme = light ? LightThemeColors(QApplication::palette().color(QPalette::Base)) : NightThemeColors();
    // The desktop's own look keeps its list colour; the themes give the list the row colour.
    QPalette list = QApplication::palette();
    if (!HighContrast)
        list.setColor(QPalette::Base, VhTheme.Normal.GradientTop);
    lbAlarmView->setPalette(list);
    QPalette top = QApplication::palette();
    const QColor back = light ? Grey(243) : Qt::black;
    top.setColor(QPalette::Window, back);
    pnlTop->setPalette(top);
    lblTime->SetColors(light ? Qt::black : Qt::white, back);
    lblTimeLap->SetColors(light ? Grey(51) : Grey(204), back);
    actionImages_.insert(actFullscreen, light ? 18 : 28);
    ApplyImages();
    ColorStartButton();
    lbAlarmView->viewport()->update();
    pnlLaps->update();
    if (FloatingForm)
        FloatingForm->ApplyThemeColors(light);
    // Dialogs take the program's look only where it differs from the desktop's.
    StyledDialogs = light != AppsUseLightTheme();
}

void TMainForm::RefreshSystemSettings()
{
    // 1. Regional formats.
    TimeSeparator = LocaleTimeSeparator(QLocale::system());
    // 2. High contrast, once seen, holds until the program ends.
    if (!HighContrast && DesktopTheme().HighContrast()) {
        HighContrast = true;
        MenusLight = true;
        actChangeTheme->setVisible(false);
        tbSepr1->setVisible(false);
    }
    // With no choice of the user's stored, the theme follows the desktop, live.
    if (StartupDone && !HighContrast && AppIni && !Settings::LightTheme.Exists(AppIni))
        SetLightTheme(AppsUseLightTheme());
    // 3.
    ApplyTheme();
    // 4.
    ApplyDpiMetrics();
}

void TMainForm::actChangeThemeExecute()
{
    if (!HighContrast) {
        SetLightTheme(!IsLightTheme());
        Settings::LightTheme.Write(AppIni, LightTheme);
    }
    // Qt toggled the check mark on the click; it shows the theme, not the click.
    actChangeTheme->setChecked(!IsLightTheme());
}

void TMainForm::actFullscreenExecute()
{
    SetFullScreen(!FullScreen);
}

void TMainForm::SetFullScreen(bool on)
{
    if (on == FullScreen)
        return;
    const bool visible = isVisible();
    // The placement from before full screen is the one to keep: it is saved now.
    if (on && visible)
        tmrLazySaveSettingsTimer();
    FullScreen = on;
    activeInFullScreen_ = false;
    if (on) {
        SavedWindowFlags = windowFlags();
        SavedWindowState = windowState();
        SavedGeometry = isMaximized() ? normalGeometry() : geometry();
        QScreen* monitor = screen();
        tbrMain->hide();
        menuBar()->hide();
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_QuitOnClose, true);
        setWindowState(Qt::WindowFullScreen);
        if (visible) {
            show();
            // Without a window manager nobody acts on the state: cover the monitor ourselves
            // (a window manager that does act gives the same rectangle).
            if (monitor && windowHandle())
                windowHandle()->setGeometry(monitor->geometry());
        }
        btnExitFullScreen->show();
        btnExitFullScreen->raise();
    } else {
        tbrMain->show();
        menuBar()->show();
        btnExitFullScreen->hide();
        setWindowFlags(SavedWindowFlags);
        // A tool window (stay on top) would not end the program when closed.
        setAttribute(Qt::WA_QuitOnClose, true);
        setWindowState(Qt::WindowNoState);
        setGeometry(SavedGeometry);
        setWindowState(SavedWindowState & ~Qt::WindowFullScreen);
        if (visible)
            show();
    }
}

void TMainForm::SetStayOnTop(bool on)
{
    if (on == StayOnTop)
        return;
    StayOnTop = on;
    Settings::StayOnTop.Write(AppIni, on);
    // In full screen the window is on top anyway; the option takes effect on leaving it.
    if (FullScreen) {
        SavedWindowFlags = StayOnTopFlags(SavedWindowFlags, on);
    } else {
        const bool wasVisible = isVisible();
        const QRect place = geometry();
        // Changing the flags re-creates the native window, which hides it.
        setWindowFlags(StayOnTopFlags(windowFlags(), on));
        setAttribute(Qt::WA_QuitOnClose, true);
        setGeometry(place);
        if (wasVisible)
            show();
    }
    miStayOnTop->setChecked(on);
}

Qt::WindowFlags TMainForm::StayOnTopFlags(Qt::WindowFlags flags, bool on)
{
    // On top: a tool window, which has no taskbar button; off: an ordinary window.
    flags &= ~Qt::WindowType_Mask;
    flags |= on ? Qt::Tool : Qt::Window;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    return flags;
}

void TMainForm::miStayOnTopClick()
{
    SetStayOnTop(!StayOnTop);
}

void TMainForm::FormDeactivate()
{
    // Only a window that was active in full screen counts: the flag change on entering hides
    // and shows it, which deactivates it too, later, through the window system.
    if (FullScreen && activeInFullScreen_ && QGuiApplication::screens().size() == 1)
        SetFullScreen(false);
    activeInFullScreen_ = false;
}
