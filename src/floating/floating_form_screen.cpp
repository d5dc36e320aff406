#include "floating/floating_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

void TFloatingForm::ApplyOnTopStyle(bool onTop)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

void TFloatingForm::SetStayOnTop(bool on)
{
    stayOnTop_ = on;
    pmiStayOnTop->setChecked(on);
    ApplyOnTopStyle(on);
}

void TFloatingForm::SetFullScreen(bool on)
{
    if (fullScreen_ == on)
        return;
    fullScreen_ = on;
    pmiFullscreen->setChecked(on);
    activeInFullScreen_ = false;
    if (on) {
        savedOnTopStyle_ = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        pmiStayOnTop->setVisible(false);
        imgGrip->hide();
        btnFullscreen->hide();
        btnExitFullScreen->show();
        ApplyOnTopStyle(true);
        normalGeometry_ = geometry();
        showFullScreen();
        // Without a window manager nobody acts on the full-screen state; cover the monitor
        // ourselves (a window manager that does act gives the same rectangle).
        // QWidget::setGeometry would drop the state, so this goes to the native window.
        if (const QScreen* s = screen(); s && windowHandle())
            windowHandle()->setGeometry(s->geometry());
    } else {
        btnFullscreen->show();
        btnExitFullScreen->hide();
        pmiStayOnTop->setVisible(true);
        if (isVisible())
            showNormal();
        else
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        if (normalGeometry_.isValid())
            setGeometry(normalGeometry_);
        ApplyOnTopStyle(savedOnTopStyle_);
    }
}

void TFloatingForm::ApplicationDeactivated()
{
    if (fullScreen_ && activeInFullScreen_)
        SetFullScreen(false);
}

void TFloatingForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && !Terminating()) {
        PlaceGrip();
        ArrangeButtons();
        return;
    }
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        activeInFullScreen_ = fullScreen_;
        return;
    }
    // FormDeactivate: with one monitor, going to another program leaves full screen. Only a
    // window that was active in full screen counts: the hide and show of a style change
    // deactivates it too, later, through the window system.
    if (fullScreen_ && activeInFullScreen_ && QGuiApplication::screens().size() == 1)
        SetFullScreen(false);
    activeInFullScreen_ = false;
}
