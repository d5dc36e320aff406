/*
 * Turns application-wide Qt events into the Hooks calls through an event filter on the application
 * object. Command events go to message and are then passed on. Enter and leave events track the
 * control under the pointer, and a single-shot timer calls showHint after HintPause if that
 * control is still under the pointer. Presses, keys, the wheel and losing activation cancel the
 * pending hint. Locale, theme, screen, DPI and work-area changes all restart a zero-interval
 * single-shot timer, so a burst of them ends in one settingChange call.
 */
#include "main/app_events.h"

#include "main/command_event.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qevent.h>

TAppEvents::TAppEvents(QObject* parent) : QObject(parent)
{
    hintTimer_.setSingleShot(true);
    connect(&hintTimer_, &QTimer::timeout, this, &TAppEvents::HintTimerTick);
    // A burst of changes (a screen added moves every window, changes the DPI and the work
    // area) becomes one refresh.
    settingTimer_.setSingleShot(true);
    // With a zero interval the timer fires once the event loop is free again, and each restart
    // within the burst pushes that back.
    settingTimer_.setInterval(0);
    connect(&settingTimer_, &QTimer::timeout, this, [this] {
        inSettingChange_ = true;
        if (hooks_.settingChange)
            hooks_.settingChange();
        inSettingChange_ = false;
    });
    // Only a GUI application has screens; under a plain core application nothing is filtered or
    // watched.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        for (QScreen* screen : QGuiApplication::screens())
            WatchScreen(screen);
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            // The new screen is watched before the refresh is asked for, so its later DPI or
            // geometry changes count as well.
            WatchScreen(screen);
            RequestSettingChange();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &TAppEvents::RequestSettingChange);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &TAppEvents::RequestSettingChange);
    }
}

TAppEvents::~TAppEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void TAppEvents::WatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TAppEvents::RequestSettingChange);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &TAppEvents::RequestSettingChange);
    connect(screen, &QScreen::availableGeometryChanged, this, &TAppEvents::RequestSettingChange);
}

void TAppEvents::RequestSettingChange()
{
    // What the refresh itself changes must not ask for another one.
    if (!inSettingChange_)
        settingTimer_.start();
}

QString TAppEvents::HintAt(QPoint globalPos, QWidget** control)
{
    QWidget* w = QApplication::widgetAt(globalPos);
    // Climbs from the widget under the pointer to the nearest parent with a hint, stopping at its
    // window.
    while (w && w->toolTip().isEmpty() && !w->isWindow())
        w = w->parentWidget();
    // The climb can end on a window without a hint, and that counts as no control.
    if (w && w->toolTip().isEmpty())
        w = nullptr;
    if (control)
        *control = w;
    return w ? w->toolTip() : QString();
}

void TAppEvents::CheckHintControl()
{
    // A tip window under the pointer is no control of its own.
    if (QWidget* at = QApplication::widgetAt(QCursor::pos()); at && at->window()->windowType() == Qt::ToolTip)
        return;
    QWidget* control = nullptr;
    const QString text = HintAt(QCursor::pos(), &control);
    // A control and its text are compared together, so the same control with a changed hint counts
    // as new.
    if (control == hintControl_ && text == hintText_)
        return;
    hintControl_ = control;
    hintText_ = text;
    // Called on every change, and before the timer restarts, so a tip that is showing can be
    // withdrawn at once.
    if (hooks_.hint)
        hooks_.hint();
    if (text.isEmpty())
        hintTimer_.stop();
    else
        hintTimer_.start(HintPause);
}

void TAppEvents::HintTimerTick()
{
    // The control may have lost its hint, or the mouse may have left, meanwhile.
    QWidget* control = nullptr;
    const QString text = HintAt(QCursor::pos(), &control);
    // The hint is shown only if the pointer is still over the control the timer was started for;
    // the text is read afresh.
    if (!control || control != hintControl_)
        return;
    bool canShow = true;
    if (hooks_.showHint)
        hooks_.showHint(text, canShow, QCursor::pos() + QPoint(0, 20));
}

void TAppEvents::CancelHint()
{
    hintTimer_.stop();
    if (hooks_.hint)
        hooks_.hint();
}

bool TAppEvents::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == TCommandEvent::EventType()) {
        // Obeyed and passed on: no window acts on these numbers itself.
        const auto* c = static_cast<TCommandEvent*>(event);
        if (hooks_.message)
            hooks_.message(c->Number, c->WParam, c->LParam);
        // Returning false lets the event reach its target.
        return false;
    }
    switch (type) {
    case QEvent::ToolTip:
        // The standard hint window never shows; the tracking tip takes its place.
        return watched->isWidgetType();
    case QEvent::Enter:
    case QEvent::Leave:
        if (watched->isWidgetType())
            CheckHintControl();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (watched->isWidgetType())
            CancelHint();
        break;
    case QEvent::ApplicationStateChange: {
        const bool active =
            static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive;
        // Only the change from active to inactive fires; active_ starts true, so the first
        // inactive state counts.
        if (active_ && !active) {
            CancelHint();
            if (hooks_.deactivate)
                hooks_.deactivate();
        }
        active_ = active;
        break;
    }
    case QEvent::LocaleChange:
    case QEvent::ThemeChange:
        RequestSettingChange();
        break;
    case QEvent::Quit:
        // The quit event is watched here on every object, but only the application object's copy
        // calls the hook.
        if (watched == QCoreApplication::instance() && hooks_.quitting)
            hooks_.quitting();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
