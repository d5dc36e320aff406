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
#include "settings/settings_schema.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {
// The final save at the end may wait a little for another copy, not for a program that
// keeps the lock: ending must not hang.
constexpr int FinalSaveLockWaitMs = 300;

struct TStampSettings {
    const TDateTime* Stamp;
    const TSetting<double>* Local;
    const TSetting<double>* Utc;
};

// In the order the file has always had them.
std::array<TStampSettings, 3> StampSettings(const TStopwatch& watch)
{
    return {{{&watch.StartStamp, &Settings::StartTime, &Settings::StartTimeUtc},
             {&watch.LapStartStamp, &Settings::StartTimeLap, &Settings::StartTimeLapUtc},
             {&watch.StopStamp, &Settings::StopTime, &Settings::StopTimeUtc}}};
}
} // namespace

void TMainForm::SaveStopwatchState()
{
    if (!AppIni)
        return;
    TAppIniUpdate group(*AppIni); // one file write for the whole state
    for (const auto& [stamp, local, utc] : StampSettings(Watch)) {
        // The local stamp comes from the UTC stamp as the file will give it back, so the next
        // save of a restored watch writes the same texts again.
        double stored = *stamp;
        TAppIni::TextToFloat(TAppIni::FloatToText(*stamp), stored);
        local->Write(AppIni, LocalFromUtcStamp(stored));
        utc->Write(AppIni, stored);
    }
    Settings::IsClear.Write(AppIni, Watch.IsClear);
    Settings::IsStopped.Write(AppIni, actStart->isEnabled());
    Settings::LapsCount.Write(AppIni, static_cast<int>(Watch.Laps.size()));
    // Laps beyond the count, left by a longer list, stay: the count bounds every read.
    for (qsizetype i = 0; i < Watch.Laps.size(); ++i)
        Settings::Lap.Write(AppIni, static_cast<int>(i), Watch.Laps[i]);
}

void TMainForm::LoadStopwatchState()
{
    if (!AppIni)
        return;
    // A "Data.ini" that could not be read at all (a folder or a pipe in its place) is said
    // once; the stopwatch starts clear and works on.
    if (!AppIni->LoadError().isEmpty())
        HandleBackgroundError(std::runtime_error(AppIni->LoadError().toStdString()));
    auto stamp = [](const TSetting<double>& local, const TSetting<double>& utc) {
        return TSavedStamp{local.Read(AppIni), utc.Read(AppIni)};
    };
    TSavedStopwatch saved;
    saved.StartTime = stamp(Settings::StartTime, Settings::StartTimeUtc);
    saved.StartTimeLap = stamp(Settings::StartTimeLap, Settings::StartTimeLapUtc);
    saved.StopTime = stamp(Settings::StopTime, Settings::StopTimeUtc);
    saved.IsClear = Settings::IsClear.Read(AppIni);
    saved.IsStopped = Settings::IsStopped.Read(AppIni);
    // A damaged count can neither fail the start-up nor ask for more laps than there are
    // values in the file.
    const int count = std::min(Settings::LapsCount.Read(AppIni), AppIni->ValueCount());
    saved.Laps.reserve(count);
    for (int i = 0; i < count; ++i)
        saved.Laps.append(Settings::Lap.Read(AppIni, i));

    const bool running = Watch.LoadSaved(saved);
    LapsList.LapsReplaced();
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
