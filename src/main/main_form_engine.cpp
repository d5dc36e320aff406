// The stopwatch operations of the main window: the stamp arithmetic is TStopwatch's; these add
// the buttons, readouts, caption, metronome and the deferred save.
#include "main/main_form.h"

#include "core/copies.h"
#include "core/format_elapsed.h"
#include "floating/floating_form.h"
#include "main/readout_label.h"
#include "main/remote_control.h"
#include "platform/sound.h"
#include "settings/instance.h"
#include "settings/settings_schema.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

void TMainForm::actStartExecute()
{
    SetRunning(true);
}

void TMainForm::actStopExecute()
{
    SetRunning(false);
}

void TMainForm::btnStartClick()
{
    SetRunning(!Watch.Running);
}

void TMainForm::SetRunning(bool running)
{
    if (!RefreshThread || QCoreApplication::closingDown() || !FloatingForm)
        return;
    if (settingRunning_) {
        // Never inside itself: a call from an event serviced while the thread pauses runs next.
        Obey([this, running] { SetRunning(running); });
        return;
    }
    if (running == Watch.Running)
        return;
    DropUndo();
    const TCommandSerializer::TScope command(Commands);
    settingRunning_ = true;
    const auto done = qScopeGuard([this] { settingRunning_ = false; });
    Watch.Running = running;
    if (!running) {
        RefreshThread->Pause();
        Watch.EndRun(CommandStamp());
        // The frame the thread showed last is older than the stop: show its own value.
        UpdateDisplay(false);
    } else {
        if (miMetronomeOn->isChecked())
            SoundService().PlaySilence();
        Watch.BeginRun(CommandStamp());
    }
    actStart->setEnabled(!running);
    actStop->setEnabled(running);
    actLap->setEnabled(running);

    btnStart->setText(PlainCaption(running ? actStop : actStart));
    btnResetAction = running ? actLap : actReset;
    btnReset->setText(PlainCaption(btnResetAction));
    SyncResetButton();
    BindFloatingButtons(running);

    ColorStartButton();
    UpdateActionStates();
    RestartSaveResults();
    AnnounceRunning(running);
    if (running)
        RefreshThread->Resume();
}

void TMainForm::UpdateDisplay(bool withTick)
{
    Watch.UpdateLayoutFlags();
    const QString text = FormatElapsed(Watch.Total());
    lblTime->setText(text);
    if (FloatingForm && FloatingForm->isVisible())
        FloatingForm->lblTime->setText(text);
    if (text.size() != Watch.LastReadoutLength) {
        Watch.LastReadoutLength = static_cast<int>(text.size());
        RefitReadouts();
        LapsList.TextsChanged();
        ShowLapStats();
    }
    if (lblTimeLap->isVisibleTo(this))
        lblTimeLap->setText(FormatElapsed(Watch.LapTime()));
    if (withTick && miMetronomeOn->isChecked() && Watch.TakeTick())
        SoundService().PlayMetronome();
    setWindowTitle(CaptionText());
}

void TMainForm::actLapExecute()
{
    DropUndo();
    Watch.AddLap(CommandStamp());
    LapsList.LapAdded();
    LapTaken();
    UpdateActionStates();
    RestartSaveResults();
    AnnounceLap();
}

void TMainForm::actResetExecute()
{
    // The delay below services events; what arrives meanwhile waits for the reset's end, and
    // keys and clicks are taken after it, so they act on the cleared watch.
    const TCommandSerializer::TScope command(Commands);
    {
        // The reset is the news, not the stop on its way (the undo's keeping stops the watch).
        const QScopedValueRollback quiet(quietAnnouncements_, true);
        KeepForUndo(true);
    }
    // The settings step's reset has nothing running to wait for, and the window is not up yet.
    if (StartupDone)
        DelayWithMessages(10, QEventLoop::ExcludeUserInputEvents);
    Watch.Clear();
    LapsList.LapsReplaced();
    LapsChanged();
    lblTime->setText(FormatElapsed(0));
    lblTimeLap->setText(lblTime->text());
    if (FloatingForm)
        FloatingForm->lblTime->setText(lblTime->text());
    setWindowTitle(CaptionText());
    RefitReadouts();
    UpdateActionStates();
    RestartSaveResults();
    AnnounceReset();
}

void TMainForm::UpdateActionStates()
{
    actReset->setEnabled(!Watch.IsClear && actStart->isEnabled());
    actDelete->setEnabled(LapsList.CanDelete());
    actUndo->setEnabled(undoKind_ != TUndoKind::None);
    lblTimeLap->setVisible(!Watch.Laps.isEmpty());
    if (Remote)
        Remote->StateChanged();
}

void TMainForm::ColorStartButton()
{
    if (HighContrast) {
        btnStart->setPalette(QPalette());
        return;
    }
    QColor c;
    if (Watch.Running)
        c = IsLightTheme() ? QColor(255, 0, 0) : QColor(0xD8, 0x79, 0x79);
    else
        c = IsLightTheme() ? QColor(0, 128, 0) : QColor(0x7E, 0xB8, 0x81);
    // From the application's palette: the button's own may not have taken a theme change yet.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::ButtonText, c);
    btnStart->setPalette(p);
}

void TMainForm::miMetronomeOnClick()
{
    Watch.LastTickSecond = static_cast<quint16>(Watch.CurrentSecond());
    miMetronomeOn->setChecked(!miMetronomeOn->isChecked());
    if (miMetronomeOn->isChecked())
        PrepareSound();
    try {
        Settings::MetronomeOn.Write(AppIni, miMetronomeOn->isChecked());
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

QString TMainForm::FormatElapsed(double duration) const
{
    return ::FormatElapsed(duration, TimeFormat, Watch.ShowDays, Watch.ShowHours, TimeSeparator);
}

void TMainForm::miTimeFormatClick(QAction* sender)
{
    if (!sender)
        return;
    sender->setChecked(true);
    TimeFormat = sender->data().toInt();
    try {
        Settings::TimeFormat.Write(AppIni, TimeFormat);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
    UpdateDisplay(false);
}

QString TMainForm::CaptionText() const
{
    return CopyCaption(lblTime->text(), Watch.IsClear, TimeFormat >= 0 && TimeFormat <= 2, InstanceNumber());
}
