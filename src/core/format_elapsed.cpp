#include "core/format_elapsed.h"

#include "core/date_time.h"

#include <cmath>

QString FormatElapsed(double duration, int timeFormat, bool showDays, bool showHours,
                      const QString& timeSeparator)
{
    const qint64 totalMs = std::llabs(RoundToMs(duration));
    const qint64 dayMs = totalMs % static_cast<qint64>(MsPerDay);
    const int hh = static_cast<int>(dayMs / 3600000);
    const int nn = static_cast<int>(dayMs / 60000 % 60);
    const int ss = static_cast<int>(dayMs / 1000 % 60);
    const int zzz = static_cast<int>(dayMs % 1000);

    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString s = two(hh) + timeSeparator + two(nn) + timeSeparator + two(ss);
    if (timeFormat >= 0 && timeFormat <= 2) {
        // Digits are cut, not rounded: only the conversion to whole ms rounds.
        const QString fraction = QStringLiteral("%1").arg(zzz, 3, 10, QLatin1Char('0'));
        s += QLatin1Char('.') + fraction.left(3 - timeFormat);
    }

    if (showDays) {
        // Whole part of the duration truncated toward zero, as the sign is not shown elsewhere.
        const auto days = static_cast<qint64>(std::trunc(duration));
        return QString::number(days) + QStringLiteral("d ") + s;
    }
    if (!showHours && s.startsWith(QStringLiteral("00:")))
        s.remove(0, 3);
    return s;
}
