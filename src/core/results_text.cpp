/*
 * Builds and reads the TAB-separated results text. BuildResultsLines writes the running lap first,
 * then the recorded laps newest first, each time through FormatExportTime. JoinResultsLines and
 * EncodeResultsFile add the line ends and the byte-order mark. On the way back, DecodeResultsFile
 * picks the encoding and ReadResultsLine reads a line's lap and total fields. ParseResultsLines
 * turns the lines into the running lap, the total and the lap totals, oldest first.
 */
#include "core/results_text.h"

#include "core/cp1252.h"
#include "core/date_time.h"
#include "core/time_text.h"

#include <QStringDecoder>

namespace {
const QString CrLf = QStringLiteral("\r\n");
// Far beyond any real run, and small enough that the stamps keep their milliseconds.
constexpr int MaxDays = 100000;
} // namespace

QString FormatExportTime(double t, bool showDays, const QString& timeSeparator)
{
    const QString time = TimeToText(t, timeSeparator);
    if (!showDays)
        return time;
    // Days from the rounded milliseconds, so 23:59:59.9996 is "1d 00:00:00.000", not "0d 00:...".
    const qint64 days = RoundToMs(t) / static_cast<qint64>(MsPerDay);
    return QString::number(days) + QStringLiteral("d ") + time;
}

QStringList BuildResultsLines(const TResultsValues& v, const QString& sep)
{
    const qsizetype n = v.laps.size();
    QStringList lines;
    lines.reserve(n + 1);
    const QChar tab(QLatin1Char('\t'));
    auto line = [&](qsizetype number, double lap, double total) {
        QString s = v.lapPrefix;
        s += QString::number(number);
        s += tab;
        s += FormatExportTime(lap, v.showDays, sep);
        s += tab;
        s += FormatExportTime(total, v.showDays, sep);
        return s;
    };
    // Example with totals 10 s and 25 s: "Lap 3" (the running lap) comes first, then "Lap 2" with
    // 15 s and 25 s, then "Lap 1" with 10 s and 10 s. The prefix is joined to the number with
    // nothing between.
    lines << line(n + 1, v.lap, v.total);
    for (qsizetype i = n - 1; i >= 0; --i)
        lines << line(i + 1, i > 0 ? v.laps[i] - v.laps[i - 1] : v.laps[0], v.laps[i]);
    return lines;
}

QString JoinResultsLines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += CrLf;
    }
    return text;
}

QByteArray EncodeResultsFile(const QStringList& lines)
{
    return QByteArray("\xEF\xBB\xBF") + JoinResultsLines(lines).toUtf8();
}

QString DecodeResultsFile(const QByteArray& bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom); // drops the mark itself
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // Valid UTF-8, plain ASCII included, is kept as UTF-8. Only invalid bytes fall back to the
    // older code page.
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(bytes);
}

double ReadResultsField(QStringView field)
{
    return ReadResultsFieldIfAny(field).value_or(0.0);
}

std::optional<double> ReadResultsFieldIfAny(QStringView field)
{
    field = field.trimmed();
    const qsizetype space = field.indexOf(QLatin1Char(' '));
    if (space < 0)
        return ReadTimeText(field);
    // "1d": the days part without its last character.
    const QStringView daysPart = field.left(space);
    // The last character of the days part is dropped unread. A count below zero or above MaxDays
    // gives zero days, yet the time after the space still counts. Example: "2d " gives 2 plus the
    // time read from the rest.
    int days = daysPart.isEmpty() ? -1 : ReadDigits(daysPart.chopped(1));
    if (days < 0 || days > MaxDays)
        days = 0;
    const std::optional<double> time = ReadTimeText(field.mid(space + 1));
    if (!time)
        return std::nullopt;
    return days + *time;
}

TResultsLine ReadResultsLine(QStringView line)
{
    TResultsLine result;
    const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
    // With no tab, the line is unreadable and both lap and total are zero.
    if (tab1 < 0)
        return result;
    const qsizetype tab2 = line.indexOf(QLatin1Char('\t'), tab1 + 1);
    // With a single tab, the rest of the line is the lap field and the total field is empty.
    const QStringView lap = tab2 < 0 ? line.mid(tab1 + 1) : line.mid(tab1 + 1, tab2 - tab1 - 1);
    const QStringView total = tab2 < 0 ? QStringView() : line.mid(tab2 + 1);
    const std::optional<double> lapValue = ReadResultsFieldIfAny(lap);
    const std::optional<double> totalValue = ReadResultsFieldIfAny(total);
    result.lap = lapValue.value_or(0.0);
    result.total = totalValue.value_or(0.0);
    result.readable = lapValue && totalValue;
    return result;
}

TLoadedResults ParseResultsLines(const QStringList& lines)
{
    TLoadedResults r;
    if (lines.isEmpty())
        return r;
    const TResultsLine first = ReadResultsLine(lines.first());
    r.readable = first.readable;
    // An unreadable field is zero here, so a zero or unreadable running lap or total stops the
    // load, while readable still reports how the first line read.
    if (first.lap == 0 || first.total == 0)
        return r;
    r.loaded = true;
    r.lap = first.lap;
    r.total = first.total;
    r.laps.reserve(lines.size() - 1);
    // Lap durations follow from consecutive totals, so only column 3 of these lines counts.
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        const double total = ReadResultsLine(lines[i]).total;
        if (total != 0)
            r.laps.append(total);
    }
    return r;
}
