#include "core/stopwatch.h"

#include "core/input_stamp.h"
#include "core/results_text.h"
#include "core/saved_stamps.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// The range of dates a stamp can stand for (years 1 to 9999); anything else is damage and
// reads like a value that is no number.
constexpr double FirstStamp = -693593.0;
constexpr double LastStamp = 2958466.0;

bool IsPlausibleStamp(double value)
{
    return std::isfinite(value) && value >= FirstStamp && value < LastStamp;
}

bool IsPlausibleLap(double value)
{
    return std::isfinite(value) && value >= 0 && value < LastStamp - FirstStamp;
}

// Compared in whole milliseconds, as stamps are saved and shown: a hair's difference of two
// equal stamps is no disorder, and moving one for it would change what is saved again.
bool Before(TDateTime a, TDateTime b)
{
    return RoundToMs(b - a) > 0;
}
} // namespace

TStopwatch::TStopwatch(const IClock& clock) : NowStamp(clock.Now()), clock_(clock) {}

void TStopwatch::StampNow()
{
    NowStamp.store(clock_.Now());
}

TDateTime TStopwatch::Settle(TDateTime at, TDateTime floor)
{
    at = SettleCommandStamp(at, floor, clock_.Now());
    NowStamp.store(at);
    return at;
}

void TStopwatch::BeginRun(TDateTime at)
{
    // A start never comes before the stop it ends.
    const TDateTime now = Settle(at, IsClear ? at : StopStamp);
    if (IsClear) {
        StartStamp = LapStartStamp = StopStamp = now;
        IsClear = false;
        LastTickSecond = 0;
    } else if (resumeAsRead_) {
        // Neither the closed time nor the start-up is a pause of a watch that kept running.
        LastTickSecond = static_cast<quint16>(SecondsField(now - StartStamp));
    } else {
        const double pause = now - StopStamp;
        StartStamp += pause;
        LapStartStamp += pause;
        LastTickSecond = static_cast<quint16>(SecondsField(now - StartStamp));
    }
    resumeAsRead_ = false;
}

void TStopwatch::EndRun(TDateTime at)
{
    // Nor a stop before the start or the newest lap.
    StopStamp = Settle(at, LapStartStamp);
    resumeAsRead_ = false;
}

double TStopwatch::Total() const
{
    return IsClear ? 0.0 : NowStamp.load() - StartStamp;
}

void TStopwatch::UpdateLayoutFlags()
{
    // Compared in whole milliseconds, as the readout shows them: a difference of two stamps
    // can land a hair below the hour it stands for.
    const qint64 ms = RoundToMs(Total());
    ShowDays = ms >= static_cast<qint64>(MsPerDay);
    ShowHours = ms >= static_cast<qint64>(MsPerDay / 24);
}

bool TStopwatch::TakeTick()
{
    const int s = SecondsField(Total());
    if (s == LastTickSecond)
        return false;
    LastTickSecond = static_cast<quint16>(s);
    return true;
}

void TStopwatch::AddLap(TDateTime at)
{
    const TDateTime now = Settle(at, LapStartStamp);
    Laps.append(now - StartStamp);
    LapStartStamp = now;
}

bool TStopwatch::DeleteLap(qsizetype k)
{
    if (k < 0 || k >= Laps.size())
        return false;
    Laps.removeAt(k);
    LapStartStamp = StartStamp + (Laps.isEmpty() ? 0.0 : Laps.last());
    return true;
}

void TStopwatch::Clear()
{
    resumeAsRead_ = false;
    Laps.clear();
    IsClear = true;
    ShowDays = false;
    ShowHours = false;
}

void TStopwatch::TakeLaps(const QList<double>& laps)
{
    Laps.clear();
    Laps.reserve(laps.size());
    // A lap before the start or beyond any date is damage; laps out of order are put back in
    // order rather than dropped, so no lap time comes out negative.
    std::copy_if(laps.begin(), laps.end(), std::back_inserter(Laps), IsPlausibleLap);
    if (!std::is_sorted(Laps.begin(), Laps.end()))
        std::sort(Laps.begin(), Laps.end());
}

void TStopwatch::TakeSavedLaps(const QList<double>& laps)
{
    Laps.clear();
    Laps.reserve(laps.size());
    // Laps this program recorded stay as recorded, in their order: a clock set back while
    // running gives laps below the one before them, or below zero. Only a value that cannot
    // have come from it (no number, beyond any date) is left out.
    std::copy_if(laps.begin(), laps.end(), std::back_inserter(Laps),
                 [](double lap) { return std::isfinite(lap) && std::abs(lap) < LastStamp - FirstStamp; });
}

bool TStopwatch::LoadSaved(const TSavedStopwatch& saved)
{
    const TDateTime now = NowStamp.load();
    const bool running = !saved.IsStopped;
    const bool damaged = !IsPlausibleStamp(saved.StartTime.Local) ||
                         !IsPlausibleStamp(saved.StartTimeLap.Local) ||
                         !IsPlausibleStamp(saved.StopTime.Local);
    auto readings = [&](const TSavedStamp& stamp) -> QList<TDateTime> {
        if (!IsPlausibleStamp(stamp.Local))
            return {now};
        return SavedStampReadings(
            stamp.Local, IsPlausibleStamp(stamp.Utc) ? std::optional<TDateTime>(stamp.Utc) : std::nullopt);
    };
    TRestoredStamps s = ChooseStampReadings(readings(saved.StartTime), readings(saved.StartTimeLap),
                                            readings(saved.StopTime), now, running);
    IsClear = saved.IsClear;
    if (IsClear)
        s = {now, now, now};
    // The stamps are the program's own, whatever order a change of the clock left them in: a
    // restart shows what the program showed before it. Only where one of them could not be read
    // (it now stands for the load) are the others brought into an order around it.
    if (running) {
        if (damaged && !IsClear) {
            if (Before(now, s.start))
                s.start = now;
            if (Before(s.lapStart, s.start))
                s.lapStart = s.start;
            else if (Before(now, s.lapStart))
                s.lapStart = now;
        }
        StartStamp = s.start;
        LapStartStamp = s.lapStart;
        StopStamp = s.stop;
        // From clear, the start begins at zero as any start from clear does.
        resumeAsRead_ = !IsClear;
    } else {
        // The frozen total and lap stay; the time since the stop, closed time included, is
        // left out.
        TDateTime stop = s.stop;
        TDateTime lapStart = s.lapStart;
        if (damaged && !IsClear) {
            stop = Before(s.stop, s.start) ? s.start : s.stop;
            lapStart = Before(s.lapStart, s.start) ? s.start : Before(stop, s.lapStart) ? stop : s.lapStart;
        }
        const double sinceStop = now - stop;
        StartStamp = s.start + sinceStop;
        LapStartStamp = lapStart + sinceStop;
        StopStamp = now;
        resumeAsRead_ = false;
    }
    TakeSavedLaps(saved.Laps);
    return running;
}

bool TStopwatch::LoadResults(const TLoadedResults& results)
{
    Clear();
    if (!results.loaded || !(results.total > 0) || !(results.lap > 0))
        return false;
    const TDateTime now = NowStamp.load();
    StartStamp = now - results.total;
    LapStartStamp = now - std::min(results.lap, results.total);
    StopStamp = now;
    IsClear = false;
    TakeLaps(results.laps);
    return true;
}

TStopwatchSnapshot TStopwatch::Snapshot() const
{
    return {StartStamp, LapStartStamp, StopStamp, IsClear, Running, Laps};
}

bool TStopwatch::RestoreRun(const TStopwatchSnapshot& run)
{
    Clear();
    if (run.IsClear)
        return false;
    IsClear = false;
    Laps = run.Laps;
    if (run.Running) {
        StartStamp = run.StartStamp;
        LapStartStamp = run.LapStartStamp;
        StopStamp = run.StopStamp;
        resumeAsRead_ = true;
        return true;
    }
    const double sinceStop = NowStamp.load() - run.StopStamp;
    StartStamp = run.StartStamp + sinceStop;
    LapStartStamp = run.LapStartStamp + sinceStop;
    StopStamp = NowStamp.load();
    return false;
}

void TStopwatch::RestoreLaps(const TStopwatchSnapshot& before)
{
    Laps = before.Laps;
    LapStartStamp = before.LapStartStamp;
}
