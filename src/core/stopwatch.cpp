#include "core/stopwatch.h"

#include <cmath>

TStopwatch::TStopwatch(const IClock& clock) : NowStamp(clock.Now()), clock_(clock) {}

void TStopwatch::StampNow()
{
    NowStamp.store(clock_.Now());
}

void TStopwatch::BeginRun()
{
    StampNow();
    const TDateTime now = NowStamp.load();
    if (IsClear) {
        StartStamp = LapStartStamp = StopStamp = now;
        IsClear = false;
        LastTickSecond = 0;
    } else {
        const double pause = now - StopStamp;
        StartStamp += pause;
        LapStartStamp += pause;
        LastTickSecond = static_cast<quint16>(SecondsField(now - StartStamp));
    }
}

void TStopwatch::EndRun()
{
    StopStamp = NowStamp.load();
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

void TStopwatch::AddLap()
{
    StampNow();
    const TDateTime now = NowStamp.load();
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
    Laps.clear();
    IsClear = true;
    ShowDays = false;
    ShowHours = false;
}

void TStopwatch::RestoreStopped()
{
    const TDateTime now = NowStamp.load();
    const double sinceStop = now - StopStamp;
    StartStamp += sinceStop;
    LapStartStamp += sinceStop;
    StopStamp = now;
}
