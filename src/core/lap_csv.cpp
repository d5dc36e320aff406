/*
 * Turns recorded lap totals into CSV text and then into file bytes. BuildLapCsv works out each lap
 * from consecutive totals and writes every field through CsvField, with both times in seconds
 * through CsvSeconds. It ends every row, the last one included, with CR LF. EncodeLapCsv puts the
 * byte-order mark in front of the UTF-8 text.
 */
#include "core/lap_csv.h"

#include "core/date_time.h"

#include <cstdlib>

QString CsvField(const QString& text)
{
    // Blanks at either end also force quotes. Example: a"b is written as "a""b" inside quotes. An
    // empty field is never quoted.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CsvSeconds(double days)
{
    // Whole milliseconds, as everywhere else, written by hand: no locale may put a comma here.
    const qint64 ms = RoundToMs(days);
    // The sign is written separately and the digits come from the magnitude. Example: -500 ms
    // gives 500 / 1000 = 0 and 500 % 1000 = 500, so "-0.500". Integer division of ms itself would
    // give 0 and lose the sign.
    const qint64 magnitude = std::llabs(ms);
    return (ms < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

QString BuildLapCsv(const TLapCsvValues& values)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    auto row = [&](const QStringList& fields) {
        QStringList quoted;
        quoted.reserve(fields.size());
        for (const QString& f : fields)
            quoted << CsvField(f);
        out += quoted.join(QLatin1Char(',')) + crlf;
    };
    if (!values.header.isEmpty())
        row(values.header);
    // The first lap is measured from zero. Without a format, both text columns are left empty.
    double previous = 0;
    for (qsizetype k = 0; k < values.laps.size(); ++k) {
        const double total = values.laps[k];
        const double lap = total - previous;
        previous = total;
        const QString number = QString::number(k + 1);
        row({number, values.lapPrefix + number, values.format ? values.format(lap) : QString(),
             values.format ? values.format(total) : QString(), CsvSeconds(lap), CsvSeconds(total)});
    }
    return out;
}

QByteArray EncodeLapCsv(const QString& csv)
{
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}
