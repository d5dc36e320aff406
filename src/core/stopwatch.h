#pragma once
// The stopwatch state and its pure operations, with the clock injected. Nothing here touches
// a control, a timer or the settings store: the main window calls these steps and does the
// parts that show or save the state. Lap times are not stored; a lap is its total.

#include "core/date_time.h"

#include <QList>
#include <atomic>
#include <cmath>

struct TLoadedResults;

// One saved stamp as the settings hold it: the local wall-clock stamp and, beside it, the
// UTC-based one. NaN stands for a value that is missing or no number.
struct TSavedStamp {
    double Local = NAN;
    double Utc = NAN;
};

// A saved stopwatch as it was read, unchecked: TStopwatch::LoadSaved decides what a damaged
// or contradictory record means.
struct TSavedStopwatch {
    TSavedStamp StartTime;
    TSavedStamp StartTimeLap;
    TSavedStamp StopTime;
    bool IsClear = true;
    bool IsStopped = true;
    QList<double> Laps; // oldest first, as read (NaN where a lap did not read)
};

// What a reset or a deletion takes away, kept so that it can be put back.
struct TStopwatchSnapshot {
    TDateTime StartStamp = 0;
    TDateTime LapStartStamp = 0;
    TDateTime StopStamp = 0;
    bool IsClear = true;
    bool Running = false;
    QList<double> Laps;
};

class TStopwatch {
public:
    explicit TStopwatch(const IClock& clock);

    // The latest clock reading; written by the refresh thread and the main thread, read as one
    // indivisible value.
    std::atomic<TDateTime> NowStamp;
    TDateTime StartStamp = 0;
    TDateTime LapStartStamp = 0;
    TDateTime StopStamp = 0;
    bool IsClear = false;
    bool Running = false;
    QList<double> Laps; // total elapsed time at each lap, oldest first
    bool ShowDays = false;
    bool ShowHours = false;
    quint16 LastTickSecond = 0;
    int LastReadoutLength = 0;

    // NowStamp := the clock.
    void StampNow();
    // Start, stop and lap happen at their command's own moment `at` (the input event that
    // caused it, else when it was received), not when their turn comes; without one, now.
    // The moment is settled first: not after now, not before the last start, lap or stop.
    // The stamp moves of a start: from clear begins at zero, after a stop leaves the pause out.
    void BeginRun() { BeginRun(clock_.Now()); }
    void BeginRun(TDateTime at);
    // NowStamp := StopStamp := at: the frozen total is the value at the stop's own moment,
    // which the caller shows once more.
    void EndRun() { EndRun(clock_.Now()); }
    void EndRun(TDateTime at);

    double Total() const; // 0 while clear
    double LapTime() const { return NowStamp.load() - LapStartStamp; }
    // ShowDays/ShowHours from the total.
    void UpdateLayoutFlags();
    // True when the seconds field of the total moved since the last tick (and records it).
    bool TakeTick();
    // Seconds field of the current total, for the metronome switch-on.
    int CurrentSecond() const { return SecondsField(NowStamp.load() - StartStamp); }

    // Append the total at `at`, restart the lap there.
    void AddLap() { AddLap(clock_.Now()); }
    void AddLap(TDateTime at);
    // Removes lap k (0 = oldest) and lets the lap in progress run on from the newest remaining
    // total (from the start when none is left). Totals of the other laps do not change; the
    // lap after a removed one simply grows by its time. False when k is out of range.
    bool DeleteLap(qsizetype k);
    // Empties the laps and the layout flags; the stamps keep their values until the next start.
    void Clear();

    // Takes over a saved stopwatch at NowStamp; call while stopped. A stopped one comes back
    // at its frozen total and lap, the time since the stop left out. True when it was running:
    // the caller then starts it, and that start keeps the stamps as read, so the time the
    // program was closed counts. The stamps and laps are the program's own: whatever order a
    // change of the clock left them in, they are kept, and the laps keep their order. Only
    // what cannot have come from the program is repaired: a stamp that is no date reads as
    // NowStamp and the others are put in order around it; a lap that is no duration is left out.
    bool LoadSaved(const TSavedStopwatch& saved);
    // Replaces the results by loaded ones, stopped at NowStamp: the total and the lap in
    // progress as given (the lap at most the total), the laps in order. When the total or the
    // lap is zero the watch is left clear and the result is false. Call while stopped.
    bool LoadResults(const TLoadedResults& results);

    TStopwatchSnapshot Snapshot() const;
    // Puts back a run that a reset took away; call while clear and stopped. A run that was
    // stopped comes back at its frozen total and lap. True when it was running: the caller
    // starts it, and that start keeps the stamps, so the time since the reset counts.
    bool RestoreRun(const TStopwatchSnapshot& run);
    // Puts back the laps a deletion took, and the lap in progress as it ran before it. The
    // stamps have not moved since (any start, stop or lap ends the chance to undo).
    void RestoreLaps(const TStopwatchSnapshot& before);

    const IClock& Clock() const { return clock_; }

private:
    // Laps of a results file: damaged ones left out, the rest put in order.
    void TakeLaps(const QList<double>& laps);
    // NowStamp := at, settled between floor (the stamp the state last changed at) and now.
    TDateTime Settle(TDateTime at, TDateTime floor);
    // Laps the program saved: only values that are no duration left out.
    void TakeSavedLaps(const QList<double>& laps);

    const IClock& clock_;
    // The next start resumes a saved running watch: its stamps stay as read.
    bool resumeAsRead_ = false;
};
