// What concerns the whole application rather than one window: command messages, the hint
// events and the tracking tooltip, the one error path, losing activation, settings changes,
// the maximise command and the exit. The watching is TAppEvents' and the tooltip window is
// TTrackingTip's; the handlers here decide what the program does.
#include "main/main_form.h"

#include "core/command_messages.h"
#include "core/input_stamp.h"
#include "floating/floating_form.h"
#include "main/app_events.h"
#include "main/input_moment.h"
#include "main/tracking_tip.h"
#include "main/user_message.h"
#include "settings/app_ini.h"
#include "shared/vh_log.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace {
// The error's kind and message, as the debug log shows them.
QString ExceptionDescription(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString kind = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return (kind + QStringLiteral(": ") + QString::fromUtf8(error.what()).trimmed()).left(1024);
}
} // namespace

void TMainForm::CreateAppEvents()
{
    TipWindow = std::make_unique<TTrackingTip>();
    aeMain = new TAppEvents(this);
    aeMain->setObjectName(QStringLiteral("aeMain"));
    aeMain->SetHooks({
        [this](int number, quint32 wParam, quint32 lParam) { aeMainMessage(number, wParam, lParam); },
        [this](const QString& hint, bool& canShow, QPoint pos) { aeMainShowHint(hint, canShow, pos); },
        [this] { aeMainHint(); },
        [this] { aeMainDeactivate(); },
        [this] { aeMainSettingChange(); },
        // Qt closes every window on its way out; none of those closes is the user's choice.
        [this] { Terminating = true; },
    });
    Commands.SetErrorHandler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            aeMainException(e);
        } catch (...) {
            aeMainException(std::runtime_error("unknown error"));
        }
    });
}

void TMainForm::Obey(std::function<void()> command)
{
    if (!command)
        return;
    // A command happens when it arrives (at the input that caused it), not when its turn comes.
    const TDateTime at = InputEventStamp(Watch.Clock(), CurrentInputTime());
    Commands.Obey([this, at, command = std::move(command)] {
        const std::optional<TDateTime> outer = std::exchange(commandStamp_, at);
        const auto restore = qScopeGuard([this, outer] { commandStamp_ = outer; });
        command();
    });
}

TDateTime TMainForm::CommandStamp() const
{
    return commandStamp_ ? *commandStamp_ : Watch.Clock().Now();
}

void TMainForm::ObeyAction(QAction* action, void (TMainForm::*handler)())
{
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // By its turn the state may have changed (F4 pressed while a stop was finishing).
        Obey([this, action, handler] {
            if (action->isEnabled())
                (this->*handler)();
        });
    });
}

void TMainForm::actExitExecute()
{
    Terminating = true;
    HideTrackingTip();
    // exit, not quit: quit closes every window first, and the close handlers must not run.
    // It also ends a modal box's loop, so the quit never waits on a person.
    QCoreApplication::exit(0);
}

void TMainForm::aeMainMessage(int number, quint32 wParam, quint32 lParam)
{
    if (!CommandGuardsMatch(wParam, lParam))
        return;
    switch (number) {
    case CmdStop:
        Obey([this] { actStopExecute(); });
        break;
    case CmdStart:
        Obey([this] { actStartExecute(); });
        break;
    case CmdReset:
        Obey([this] { actResetExecute(); });
        break;
    case CmdClose:
        Obey([this] { actExitExecute(); });
        break;
    default:
        break;
    }
}

void TMainForm::aeMainShowHint(const QString& hint, bool& canShow, QPoint hintPos)
{
    canShow = false;
    aeMain->HintPause = 500;
    if (hint.isEmpty()) {
        TipWindow->ClearText();
        return;
    }
    if (hint == TipWindow->Text() && TipWindow->IsVisible())
        return;
    ShowTrackingTip(this, hintPos, hint);
}

void TMainForm::aeMainHint()
{
    if (TipWindow->IsVisible()) {
        HideTrackingTip();
        aeMain->HintPause = TAppEvents::HintShortPause;
    } else {
        TipWindow->ClearText();
        aeMain->HintPause = 500;
    }
}

void TMainForm::ShowTrackingTip(QWidget* owner, QPoint position, const QString& text)
{
    // The tip is read where the pointer is, which need not be the main window's monitor.
    QScreen* own = screen() ? screen() : QGuiApplication::primaryScreen();
    QList<QRect> monitors;
    for (const QScreen* s : QGuiApplication::screens())
        monitors.append(s->geometry());
    const QRect fallback = own ? own->geometry() : QRect(position, QSize(1, 1));
    TipWindow->Show(owner, position, text, MonitorUnder(QCursor::pos(), monitors, fallback));
}

void TMainForm::HideTrackingTip()
{
    if (TipWindow)
        TipWindow->Hide();
}

void TMainForm::aeMainException(const std::exception& error)
{
    const QString message = UserMessage(error);
    if (DebugMode)
        WriteLog(QStringLiteral("Exception : ") + ExceptionDescription(error), true, TLogSync::Now);
    if (Terminating || errorShown_) {
        // Nobody may have to answer a box now (the program is ending, or a box is already
        // open); the message goes where a person can still find it.
        std::fprintf(stderr, "tickwell: %s\n", message.trimmed().toLocal8Bit().constData());
        return;
    }
    errorShown_ = true;
    const auto done = qScopeGuard([this] { errorShown_ = false; });
    HandleActionError(message);
}

void TMainForm::ReportSaveError(const std::exception& error)
{
    const QString message = UserMessage(error);
    const quint64 writes = AppIni ? AppIni->FileWrites() : 0;
    // Retries and every later save fail alike while the cause lasts; one box says it.
    const bool repeat = message == lastSaveError_ && writes == writesAtLastSaveError_;
    lastSaveError_ = message;
    writesAtLastSaveError_ = writes;
    if (repeat) {
        // Said once until a write succeeds; the log keeps every repeat.
        if (DebugMode)
            WriteLog(QStringLiteral("Exception : ") + ExceptionDescription(error), true, TLogSync::Now);
        return;
    }
    // Whoever started the program from a terminal reads it there too (the box may be gone).
    if (!Terminating && !errorShown_)
        std::fprintf(stderr, "tickwell: %s\n", message.trimmed().toLocal8Bit().constData());
    aeMainException(error);
}

void TMainForm::aeMainDeactivate()
{
    WriteLog(QStringLiteral("Application inactive") +
             (FullScreen ? QStringLiteral(" in full screen") : QString()));
    // With a second monitor the full-screen readout can stay up beside the other program.
    if (QGuiApplication::screens().size() != 1)
        return;
    // As in FormDeactivate, only a window that was active in full screen counts: entering it
    // re-creates the native window, and the application is inactive for a moment then.
    if (FullScreen && activeInFullScreen_)
        SetFullScreen(false);
    if (FloatingForm)
        FloatingForm->ApplicationDeactivated();
}

void TMainForm::aeMainSettingChange()
{
    RefreshSystemSettings();
}

void TMainForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) {
        // The hand-placed buttons follow the direction of the language.
        PlaceReadouts();
        pnlTopResize();
        return;
    }
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            activeInFullScreen_ = FullScreen;
            // Qt gives the focus back on activation without telling readers; they hear it
            // here, so the next move of the focus also takes it away from this control.
            if (QAccessible::isActive() && focusWidget()) {
                QAccessibleEvent focus(focusWidget(), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        } else {
            FormDeactivate();
        }
        return;
    }
    if (e->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    // The pending save stores the normal placement before the maximised one could replace it.
    if (isMaximized() && !change->oldState().testFlag(Qt::WindowMaximized) && tmrLazySaveSettings &&
        tmrLazySaveSettings->isActive())
        tmrLazySaveSettingsTimer();
}
