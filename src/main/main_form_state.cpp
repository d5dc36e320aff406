// The stopwatch that survives the program's end: its stamps, flags and laps go to the settings
// store shortly after each change and when the window is destroyed, and come back once at
// start-up.
//
// The engine counts in UTC-based stamps; the file keeps local wall-clock stamps, so the
// conversion happens here, in both directions. Laps are durations and need none.
#include "main/main_form.h"

#include "main/laps_view.h"
#include "settings/app_ini.h"
#include "settings/instance.h"

#include <QAction>
#include <QTimer>
#include <cmath>

namespace {
// The range of dates a stamp can stand for (years 1 to 9999); anything else in the file is
// damage and reads like a value that is no number.
constexpr double FirstStamp = -693593.0;
constexpr double LastStamp = 2958466.0;

bool IsPlausible(double value)
{
    return std::isfinite(value) && value >= FirstStamp && value < LastStamp;
}

bool IsPlausibleDuration(double value)
{
    return std::isfinite(value) && std::abs(value) < LastStamp - FirstStamp;
}
} // namespace

void TMainForm::SaveStopwatchState()
{
    if (!AppIni)
        return;
    const QString& p = InstancePrefix();
    TAppIniUpdate group(*AppIni); // one file write for the whole state
    AppIni->WriteFloat(p + QStringLiteral("StartTime"), LocalFromUtcStamp(Watch.StartStamp));
    AppIni->WriteFloat(p + QStringLiteral("StartTimeLap"), LocalFromUtcStamp(Watch.LapStartStamp));
    AppIni->WriteFloat(p + QStringLiteral("StopTime"), LocalFromUtcStamp(Watch.StopStamp));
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
    const QString& p = InstancePrefix();
    const TDateTime now = Watch.NowStamp.load();
    auto readStamp = [&](const QString& name) {
        const double local = AppIni->ReadFloat(p + name, NAN);
        return IsPlausible(local) ? UtcFromLocalStamp(local) : now;
    };

    Watch.StartStamp = readStamp(QStringLiteral("StartTime"));
    Watch.LapStartStamp = readStamp(QStringLiteral("StartTimeLap"));
    Watch.StopStamp = readStamp(QStringLiteral("StopTime"));
    Watch.IsClear = AppIni->ReadBool(p + QStringLiteral("IsClear"), true);
    if (Watch.IsClear)
        Watch.StartStamp = Watch.LapStartStamp = Watch.StopStamp = now;

    if (AppIni->ReadBool(p + QStringLiteral("IsStopped"), true)) {
        // The time since the stop, closed time included, is left out: the frozen values stay.
        Watch.RestoreStopped();
    } else {
        // The start stamps stay, so the closed time counts as running time.
        Watch.StopStamp = now;
        SetRunning(true);
    }

    // A damaged count can neither fail the start-up nor ask for more laps than there are
    // values in the file.
    const int count =
        std::clamp(AppIni->ReadInteger(p + QStringLiteral("LapsCount"), 0), 0, AppIni->ValueCount());
    Watch.Laps.clear();
    Watch.Laps.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double lap = AppIni->ReadFloat(p + QStringLiteral("Lap") + QString::number(i), NAN);
        Watch.Laps.append(IsPlausibleDuration(lap) ? lap : now);
    }
    lbAlarmView->SetCount(count);

    UpdateActionStates();
    UpdateDisplay(false);
    RefitReadouts();
}

void TMainForm::tmrSaveResultsTimer()
{
    tmrSaveResults->stop();
    try {
        SaveStopwatchState();
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

void TMainForm::ConnectStateSaving()
{
    connect(tmrSaveResults, &QTimer::timeout, this, &TMainForm::tmrSaveResultsTimer);
    // While this window lives, a save that fails on its own (a full disk, say) is reported
    // like an action's error: shown when its message begins with a blank.
    SetBackgroundErrorHandler([this](const std::exception& e) { HandleBackgroundSaveError(e); });
}
