#pragma once
// Date-time stamps: doubles counting days since 30 December 1899, the fraction being the
// time of day. Durations are differences of stamps, in days.
//
// The stopwatch counts in UTC-based stamps so that a daylight-saving change does not move a
// running time; a manual change of the system clock still does, because the clock is the
// wall clock and not a monotonic counter. Conversion to the local form happens only where a
// stamp leaves the program (saved state, web addresses).

#include <QDateTime>
#include <QString>
#include <QtGlobal>

using TDateTime = double;

inline constexpr double MsPerDay = 86400000.0;
inline constexpr double UnixEpochDays = 25569.0; // 1970-01-01 as a date-time stamp
inline constexpr TDateTime OneHour = 1.0 / 24.0;

// A duration in days as whole milliseconds, halfway values to the even neighbour.
qint64 RoundToMs(double days);

// Seconds within the minute (0-59) of the magnitude of a duration, after rounding to ms.
int SecondsField(double days);

TDateTime StampFromMSecsSinceEpoch(qint64 ms);
qint64 MSecsSinceEpochFromStamp(TDateTime utcStamp);

// Local wall-clock stamp <-> UTC-based stamp, using the system's time zone at that instant. A
// local stamp in a repeated hour reads as its first pass (see saved_stamps.h for the choice).
TDateTime LocalFromUtcStamp(TDateTime utcStamp);
TDateTime UtcFromLocalStamp(TDateTime localStamp);

// The clock the engine reads. Injected so that tests move time instead of sleeping.
class IClock {
public:
    virtual ~IClock() = default;
    // The current UTC-based stamp.
    virtual TDateTime Now() const = 0;
};

class TSystemClock final : public IClock {
public:
    TDateTime Now() const override;
};

// The time separator of a locale (":" in most, "." in some), taken from its short time format.
QString LocaleTimeSeparator(const QLocale& locale);
