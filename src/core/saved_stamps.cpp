#include "core/saved_stamps.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

namespace {
constexpr qint64 DayMs = 86400000;

int OffsetAtMs(qint64 utcMs)
{
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime).offsetFromUtc();
}
} // namespace

QList<TDateTime> UtcReadingsOfLocalStamp(TDateTime localStamp)
{
    // The wall-clock reading taken as if it were UTC; every true reading lies within a day of
    // it, and each offset the zone has near it is tried.
    const qint64 wallMs = MSecsSinceEpochFromStamp(localStamp);
    const int before = OffsetAtMs(wallMs - DayMs);
    QList<qint64> readings;
    for (const int offset : {before, OffsetAtMs(wallMs), OffsetAtMs(wallMs + DayMs)}) {
        const qint64 utcMs = wallMs - offset * 1000LL;
        if (OffsetAtMs(utcMs) == offset && !readings.contains(utcMs))
            readings << utcMs;
    }
    if (readings.isEmpty()) // skipped by a spring change: read with the offset before it
        readings << wallMs - before * 1000LL;
    std::sort(readings.begin(), readings.end());
    // Whole milliseconds move by whole ones; the stamp keeps its own sub-millisecond part.
    QList<TDateTime> stamps;
    for (const qint64 utcMs : std::as_const(readings))
        stamps << localStamp + static_cast<double>(utcMs - wallMs) / MsPerDay;
    return stamps;
}

QList<TDateTime> SavedStampReadings(TDateTime localStamp, std::optional<TDateTime> utcStamp)
{
    if (utcStamp && RoundToMs(LocalFromUtcStamp(*utcStamp) - localStamp) == 0)
        return {*utcStamp};
    return UtcReadingsOfLocalStamp(localStamp);
}

TRestoredStamps ChooseStampReadings(const QList<TDateTime>& start, const QList<TDateTime>& lapStart,
                                    const QList<TDateTime>& stop, TDateTime now, bool running)
{
    // Compared in whole milliseconds, as the stamps were saved.
    auto le = [](TDateTime a, TDateTime b) { return RoundToMs(b - a) >= 0; };
    auto inOrder = [&](TDateTime s, TDateTime l, TDateTime p) {
        if (running)
            return le(s, l) && le(l, now) && le(p, now);
        return le(s, l) && le(l, p) && le(p, now);
    };
    for (const TDateTime s : start)
        for (const TDateTime l : lapStart)
            for (const TDateTime p : stop)
                if (inOrder(s, l, p))
                    return {s, l, p};
    return {start.value(0, now), lapStart.value(0, now), stop.value(0, now)};
}
