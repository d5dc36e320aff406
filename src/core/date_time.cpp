#include "core/date_time.h"

#include "core/saved_stamps.h"

#include <QLocale>
#include <QTimeZone>
#include <chrono>
#include <cmath>

qint64 RoundToMs(double days)
{
    // nearbyint follows the default rounding mode, which is to nearest, ties to even.
    return static_cast<qint64>(std::nearbyint(days * MsPerDay));
}

int SecondsField(double days)
{
    const qint64 ms = std::llabs(RoundToMs(days)) % static_cast<qint64>(MsPerDay);
    return static_cast<int>((ms % 60000) / 1000);
}

TDateTime StampFromMSecsSinceEpoch(qint64 ms)
{
    return UnixEpochDays + static_cast<double>(ms) / MsPerDay;
}

qint64 MSecsSinceEpochFromStamp(TDateTime utcStamp)
{
    return RoundToMs(utcStamp - UnixEpochDays);
}

TDateTime LocalFromUtcStamp(TDateTime utcStamp)
{
    const qint64 ms = MSecsSinceEpochFromStamp(utcStamp);
    const int offset = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
    return utcStamp + offset / 86400.0;
}

TDateTime UtcFromLocalStamp(TDateTime localStamp)
{
    return UtcReadingsOfLocalStamp(localStamp).constFirst();
}

TDateTime TSystemClock::Now() const
{
    return StampFromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
}

qint64 TSystemClock::MonotonicUs() const
{
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock of X and Wayland input time stamps.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString LocaleTimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // The separator is whatever stands between the hour and the minute letters.
    const qsizetype h = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (h < 0)
        return QStringLiteral(":");
    qsizetype i = h;
    while (i < format.size() && format[i].toLower() == QLatin1Char('h'))
        ++i;
    const qsizetype m = format.indexOf(QLatin1Char('m'), i);
    if (m <= i)
        return QStringLiteral(":");
    return format.mid(i, m - i);
}
