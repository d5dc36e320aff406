// The stopwatch that survives the program's end: its stamps, flags and laps go to the settings
// store shortly after each change and when the window is destroyed, and come back once at
// start-up.
//
// The engine counts in UTC-based stamps; the file keeps local wall-clock stamps, converted
// here in both directions, and beside them the UTC stamps themselves ("StartTimeUtc" …),
// which older versions ignore, so a stamp in the repeated autumn hour reads back as the
// moment it was. Laps are durations and need neither.
#include "main/main_form.h"

#include "core/saved_stamps.h"
#include "main/laps_view.h"
#include "main/state_save_schedule.h"
#include "settings/app_ini.h"
#include "settings/instance.h"

#include <QAction>
#include <QTimer>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {
// The range of dates a stamp can stand for (years 1 to 9999); anything else in the file is
// damage and reads like a value that is no number.
constexpr double FirstStamp = -693593.0;
constexpr double LastStamp = 2958466.0;

// The final save at the end may wait a little for another copy, not for a program that
// keeps the lock: ending must not hang.
constexpr int FinalSaveLockWaitMs = 300;

bool IsPlausible(double value)
{
    return std::isfinite(value) && value >= FirstStamp && value < LastStamp;
}

bool IsPlausibleDuration(double value)
{
    return std::isfinite(value) && std::abs(value) < LastStamp - FirstStamp;
}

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
    const TDateTime now = Watch.NowStamp.load();
    const bool running = !AppIni->ReadBool(p + QStringLiteral("IsStopped"), true);
    auto readings = [&](const QString& name) -> QList<TDateTime> {
        const double local = AppIni->ReadFloat(p + name, NAN);
        if (!IsPlausible(local))
            return {now};
        const double utc = AppIni->ReadFloat(p + name + UtcSuffix, NAN);
        return SavedStampReadings(local, IsPlausible(utc) ? std::optional<TDateTime>(utc) : std::nullopt);
    };
    const TRestoredStamps stamps =
        ChooseStampReadings(readings(QStringLiteral("StartTime")), readings(QStringLiteral("StartTimeLap")),
                            readings(QStringLiteral("StopTime")), now, running);
    Watch.StartStamp = stamps.start;
    Watch.LapStartStamp = stamps.lapStart;
    Watch.StopStamp = stamps.stop;
    Watch.IsClear = AppIni->ReadBool(p + QStringLiteral("IsClear"), true);
    if (Watch.IsClear)
        Watch.StartStamp = Watch.LapStartStamp = Watch.StopStamp = now;

    if (!running) {
        // The time since the stop, closed time included, is left out: the frozen values stay.
        Watch.RestoreStopped();
    } else {
        // The start stamps stay, so the closed time counts as running time. The start-up is
        // no pause either: the stamps go back as read, or each restart would move them.
        const TRestoredStamps read{Watch.StartStamp, Watch.LapStartStamp, Watch.StopStamp};
        const bool wasClear = Watch.IsClear;
        Watch.StopStamp = now;
        SetRunning(true);
        if (!wasClear) {
            Watch.StartStamp = read.start;
            Watch.LapStartStamp = read.lapStart;
            Watch.StopStamp = read.stop;
            Watch.LastTickSecond = static_cast<quint16>(Watch.CurrentSecond());
        }
    }

    // A damaged count can neither fail the start-up nor ask for more laps than there are
    // values in the file; a lap that is missing or no number is left out, never made up.
    const int count =
        std::clamp(AppIni->ReadInteger(p + QStringLiteral("LapsCount"), 0), 0, AppIni->ValueCount());
    Watch.Laps.clear();
    for (int i = 0; i < count; ++i) {
        const double lap = AppIni->ReadFloat(p + QStringLiteral("Lap") + QString::number(i), NAN);
        if (IsPlausibleDuration(lap))
            Watch.Laps.append(lap);
    }
    LapsList.LapsReplaced();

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
