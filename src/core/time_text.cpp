/*
 * Converts between a time in days and the fixed-position text "hh:nn:ss.zzz". TimeToText writes
 * the time of day digit by digit, ReadTimeText reads each field at a fixed offset through
 * ReadDigits, and TextToTime turns a text that does not read into 0.
 */
#include "core/time_text.h"

#include "core/date_time.h"

#include <cstdlib>

QString TimeToText(double t, const QString& timeSeparator)
{
    // Whole days are dropped, leaving only the time of day. For example, a dayMs of 3723004 gives
    // hours 1, minutes 2, seconds 3 and milliseconds 4, so the text is "01:02:03.004".
    const qint64 dayMs = std::llabs(RoundToMs(t)) % static_cast<qint64>(MsPerDay);
    // Written digit by digit: a results file with many laps formats hundreds of thousands.
    QString s;
    s.reserve(10 + 2 * timeSeparator.size());
    // Fills the buffer from the right so that leading zeros appear. Three slots cover the widest
    // field, the milliseconds.
    auto digits = [&s](qint64 v, int width) {
        QChar buf[3];
        for (int i = width - 1; i >= 0; --i, v /= 10)
            buf[i] = QChar(u'0' + static_cast<char16_t>(v % 10));
        s.append(buf, width);
    };
    digits(dayMs / 3600000, 2);
    s += timeSeparator;
    digits(dayMs / 60000 % 60, 2);
    s += timeSeparator;
    digits(dayMs / 1000 % 60, 2);
    s += QLatin1Char('.');
    digits(dayMs % 1000, 3);
    return s;
}

int ReadDigits(QStringView text)
{
    // At most 9 digits means v stays at or below 999,999,999, so v * 10 + digit cannot overflow an
    // int.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

double TextToTime(QStringView text)
{
    return ReadTimeText(text).value_or(0.0);
}

std::optional<double> ReadTimeText(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString padded;
    // Prefixing "00:" to the nine-character "nn:ss.zzz" gives the twelve-character layout, so the
    // same offsets apply. The view then points into padded, which therefore lives to the end of
    // the function.
    if (text.size() == 9) {
        padded = QStringLiteral("00:") + text.toString();
        text = padded;
    }
    // Positions are fixed; a short text simply yields short (unreadable) parts.
    auto part = [text](qsizetype from, qsizetype length) {
        // Past the end this yields an empty view, which ReadDigits rejects. For example, "12:34"
        // gives ss = -1 and so no value.
        return from < text.size() ? text.mid(from, qMin(length, text.size() - from)) : QStringView();
    };
    const int hh = ReadDigits(part(0, 2));
    const int nn = ReadDigits(part(3, 2));
    const int ss = ReadDigits(part(6, 2));
    int zzz = ReadDigits(part(9, 3));
    // Missing milliseconds count as 0, so "01:02:03" reads as 3723000 ms.
    if (zzz < 0)
        zzz = 0;
    if (hh < 0 || hh > 23 || nn < 0 || nn > 59 || ss < 0 || ss > 59)
        return std::nullopt;
    return (((hh * 60 + nn) * 60 + ss) * 1000.0 + zzz) / MsPerDay;
}
