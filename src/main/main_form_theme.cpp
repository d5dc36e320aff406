// Colours and window modes: the light and night themes the painters read, full screen and
// stay on top.
#include "main/main_form.h"

#include "floating/floating_form.h"
#include "main/image_lists.h"
#include "main/laps_view.h"
#include "main/readout_label.h"
#include "settings/app_ini.h"
#include "shared/vh_theme.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

namespace {
QColor Grey(int n)
{
    return QColor(n, n, n);
}

QPalette NightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, Grey(43));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, Grey(25));
    p.setColor(QPalette::AlternateBase, Grey(51));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, Grey(58));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, Grey(77));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Grey(43));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, Grey(170));
    p.setColor(QPalette::Disabled, QPalette::WindowText, Grey(170));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Grey(170));
    return p;
}
} // namespace

bool TMainForm::IsLightTheme() const
{
    if (!HighContrast)
        return LightTheme;
    // High contrast: light when the scheme's window colour is light.
    return palette().color(QPalette::Window).lightness() >= 128;
}

void TMainForm::SetLightTheme(bool light)
{
    if (HighContrast || light == LightTheme) {
        ApplyTheme();
        return;
    }
    LightTheme = light;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(light ? QApplication::style()->standardPalette() : NightPalette());
    ApplyTheme();
    actChangeTheme->setChecked(!light);
}

void TMainForm::ApplyTheme()
{
    const bool light = IsLightTheme();
    VhTheme = light ? LightThemeColors(QApplication::palette().color(QPalette::Base)) : NightThemeColors();
    QPalette list = lbAlarmView->palette();
    list.setColor(QPalette::Base, VhTheme.Normal.GradientTop);
    lbAlarmView->setPalette(list);
    QPalette top = pnlTop->palette();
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
}

void TMainForm::RefreshSystemSettings()
{
    TimeSeparator = LocaleTimeSeparator(QLocale());
    ApplyTheme();
    ApplyDpiMetrics();
}

void TMainForm::actChangeThemeExecute()
{
    if (HighContrast) {
        actChangeTheme->setChecked(!IsLightTheme());
        return;
    }
    SetLightTheme(!IsLightTheme());
    if (AppIni)
        AppIni->WriteBool(QStringLiteral("LightTheme"), LightTheme);
}

void TMainForm::actFullscreenExecute()
{
    SetFullScreen(!FullScreen);
}

void TMainForm::SetFullScreen(bool on)
{
    if (on == FullScreen)
        return;
    FullScreen = on;
    if (on) {
        savedWindowState_ = windowState();
        tbrMain->hide();
        menuBar()->hide();
        setWindowState(windowState() | Qt::WindowFullScreen);
        btnExitFullScreen->show();
        btnExitFullScreen->raise();
    } else {
        tbrMain->show();
        menuBar()->show();
        setWindowState(savedWindowState_);
        btnExitFullScreen->hide();
    }
}

void TMainForm::SetStayOnTop(bool on)
{
    if (on == StayOnTop)
        return;
    StayOnTop = on;
    if (AppIni)
        AppIni->WriteBool(QStringLiteral("StayOnTop"), on);
    const bool wasVisible = isVisible();
    // Changing the flags re-creates the native window, which hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        show();
    miStayOnTop->setChecked(on);
}

void TMainForm::miStayOnTopClick()
{
    SetStayOnTop(!StayOnTop);
}
