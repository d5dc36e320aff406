#include "core/input_stamp.h"

#include <algorithm>

TDateTime InputEventStamp(const IClock& clock, quint64 eventTimeMs)
{
    const TDateTime now = clock.Now();
    if (eventTimeMs == 0)
        return now; // synthetic events and X's CurrentTime carry no moment
    const qint64 monotonicUs = clock.MonotonicUs();
    // The difference in 32 bits is right across a wrap of either value.
    const auto ageMs =
        static_cast<qint32>(static_cast<quint32>(monotonicUs / 1000) - static_cast<quint32>(eventTimeMs));
    if (ageMs < 0 || ageMs > MaxInputAgeMs)
        return now;
    // The event happened somewhere within its millisecond: count from the middle of it.
    const qint64 ageUs = std::max<qint64>(0, qint64{ageMs} * 1000 + monotonicUs % 1000 - 500);
    return now - static_cast<double>(ageUs) / (MsPerDay * 1000.0);
}

TDateTime SettleCommandStamp(TDateTime stamp, TDateTime floor, TDateTime now)
{
    stamp = std::min(stamp, now);
    if (floor <= now)
        stamp = std::max(stamp, floor);
    return stamp;
}
