#pragma once
// The stopwatch state and its pure operations, with the clock injected. Nothing here touches
// a control, a timer or the settings store: the main window calls these steps and does the
// parts that show or save the state. Lap times are not stored; a lap is its total.

#include "core/date_time.h"

#include <QList>
#include <atomic>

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
    // The stamp moves of a start: from clear begins at zero, after a stop leaves the pause out.
    void BeginRun();
    // StopStamp := NowStamp; the frozen total is the value the last update showed.
    void EndRun();

    double Total() const; // 0 while clear
    double LapTime() const { return NowStamp.load() - LapStartStamp; }
    // ShowDays/ShowHours from the total.
    void UpdateLayoutFlags();
    // True when the seconds field of the total moved since the last tick (and records it).
    bool TakeTick();
    // Seconds field of the current total, for the metronome switch-on.
    int CurrentSecond() const { return SecondsField(NowStamp.load() - StartStamp); }

    // Stamp, append the total, restart the lap.
    void AddLap();
    // Removes lap k (0 = oldest) and lets the lap in progress run on from the newest remaining
    // total (from the start when none is left). Totals of the other laps do not change; the
    // lap after a removed one simply grows by its time. False when k is out of range.
    bool DeleteLap(qsizetype k);
    // Empties the laps and the layout flags; the stamps keep their values until the next start.
    void Clear();

    // Saved-state restore of a stopped (or clear) watch: the time since the stop is left out.
    void RestoreStopped();

    const IClock& Clock() const { return clock_; }

private:
    const IClock& clock_;
};
