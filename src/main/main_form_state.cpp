// The stopwatch that survives the program's end: its stamps, flags and laps go to the settings
// store shortly after each change and when the window is destroyed, and come back once at
// start-up.
//
// The engine counts in UTC-based stamps; the file keeps local wall-clock stamps, converted
// here when saved, and beside them the UTC stamps themselves ("StartTimeUtc" …), which older
// versions ignore, so a stamp in the repeated autumn hour reads back as the moment it was.
// Reading only gathers the values: TStopwatch::LoadSaved picks the readings and decides what
// damage means. Laps are durations and need neither.
#include "main/main_form.h"

#include "main/state_save_schedule.h"
#include "settings/app_ini.h"
#include "settings/instance.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
// The final save at the end may wait a little for another copy, not for a program that
// keeps the lock: ending must not hang.
constexpr int FinalSaveLockWaitMs = 300;

const QString UtcSuffix = QStringLiteral("Utc");
} // namespace

void TMainForm::SaveStopwatchState()
{
    if (!AppIni)
        return;
    const QString& p = InstancePrefix();
    TAppIniUpdate group(*AppIni); // one file write for the whole state
    auto writeStamp = [&](const QString& name, TDateTime stamp) {
        // The local stamp comes from the UTC stamp as the file will give it back, so the next
        // save of a restored watch writes the same texts again.
        double stored = stamp;
        TAppIni::TextToFloat(TAppIni::FloatToText(stamp), stored);
        AppIni->WriteFloat(p + name, LocalFromUtcStamp(stored));
        AppIni->WriteFloat(p + name + UtcSuffix, stored);
    };
    writeStamp(QStringLiteral("StartTime"), Watch.StartStamp);
    writeStamp(QStringLiteral("StartTimeLap"), Watch.LapStartStamp);
    writeStamp(QStringLiteral("StopTime"), Watch.StopStamp);
    AppIni->WriteBool(p + QStringLiteral("IsClear"), Watch.IsClear);
    AppIni->WriteBool(p + QStringLiteral("IsStopped"), actStart->isEnabled());
    AppIni->WriteInteger(p + QStringLiteral("LapsCount"), static_cast<int>(Watch.Laps.size()));
    // Laps beyond the count, left by a longer list, stay: the count bounds every read.
    for (qsizetype i = 0; i < Watch.Laps.size(); ++i)
        AppIni->WriteFloat(p + QStringLiteral("Lap") + QString::number(i), Watch.Laps[i]);
}

void TMainForm::LoadStopwatchState()
{
    if (!AppIni)
        return;
    // A "Data.ini" that could not be read at all (a folder or a pipe in its place) is said
    // once; the stopwatch starts clear and works on.
    if (!AppIni->LoadError().isEmpty())
        HandleBackgroundError(std::runtime_error(AppIni->LoadError().toStdString()));
    const QString& p = InstancePrefix();
    auto stamp = [&](const QString& name) {
        return TSavedStamp{AppIni->ReadFloat(p + name, NAN), AppIni->ReadFloat(p + name + UtcSuffix, NAN)};
    };
    TSavedStopwatch saved;
    saved.StartTime = stamp(QStringLiteral("StartTime"));
    saved.StartTimeLap = stamp(QStringLiteral("StartTimeLap"));
    saved.StopTime = stamp(QStringLiteral("StopTime"));
    saved.IsClear = AppIni->ReadBool(p + QStringLiteral("IsClear"), true);
    saved.IsStopped = AppIni->ReadBool(p + QStringLiteral("IsStopped"), true);
    // A damaged count can neither fail the start-up nor ask for more laps than there are
    // values in the file.
    const int count =
        std::clamp(AppIni->ReadInteger(p + QStringLiteral("LapsCount"), 0), 0, AppIni->ValueCount());
    saved.Laps.reserve(count);
    for (int i = 0; i < count; ++i)
        saved.Laps.append(AppIni->ReadFloat(p + QStringLiteral("Lap") + QString::number(i), NAN));

    const bool running = Watch.LoadSaved(saved);
    LapsList.LapsReplaced();
    LapsChanged();
    if (running)
        SetRunning(true);
    UpdateActionStates();
    UpdateDisplay(false);
    RefitReadouts();
}

void TMainForm::tmrSaveResultsTimer()
{
    saveSchedule_->SaveNow();
}

void TMainForm::ConnectStateSaving()
{
    saveSchedule_ = new TStateSaveSchedule(
        tmrSaveResults,
        [this] {
            if (!AppIni)
                return;
            // The window keeps ticking: a busy lock is tried again shortly, not waited for.
            TAppIniLockWait noWait(*AppIni, 0);
            SaveStopwatchState();
        },
        [](const std::exception& e) { HandleBackgroundError(e); }, this);
    connect(tmrSaveResults, &QTimer::timeout, this, &TMainForm::tmrSaveResultsTimer);
    // While this window lives, a save that fails on its own (a full disk, say) is reported
    // like an action's error: shown when its message begins with a blank.
    SetBackgroundErrorHandler([this](const std::exception& e) { ReportSaveError(e); });
}

void TMainForm::PrepareFinalSave()
{
    if (AppIni)
        AppIni->SetLockWait(FinalSaveLockWaitMs);
}
