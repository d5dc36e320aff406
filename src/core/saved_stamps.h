#pragma once
// Reading saved local wall-clock stamps back as UTC-based stamps. A local time in the hour
// that an autumn change repeats has two readings, so the saved state also keeps the UTC stamp
// beside each local one; files without it (older versions) are read by choosing the readings
// that keep the stamps in their order.
#include "core/date_time.h"

#include <QList>
#include <optional>

// The UTC-based readings of a local stamp, earliest first: one normally, two in a repeated
// hour. A time that a spring change skipped gets the one reading it had before the change.
QList<TDateTime> UtcReadingsOfLocalStamp(TDateTime localStamp);

// The readings a saved stamp can have: the stored UTC stamp when it agrees with the local one
// to the millisecond (a stale one, left by a version that wrote only the local stamp, does
// not), else every reading of the local stamp.
QList<TDateTime> SavedStampReadings(TDateTime localStamp, std::optional<TDateTime> utcStamp);

struct TRestoredStamps {
    TDateTime start = 0;
    TDateTime lapStart = 0;
    TDateTime stop = 0;
};

// One reading of each, chosen so that start <= lap start <= stop <= now (for a running watch,
// whose stop is an older event: start <= lap start <= now and stop <= now); among several the
// earliest. When no choice keeps that order, the earliest readings.
TRestoredStamps ChooseStampReadings(const QList<TDateTime>& start, const QList<TDateTime>& lapStart,
                                    const QList<TDateTime>& stop, TDateTime now, bool running);
