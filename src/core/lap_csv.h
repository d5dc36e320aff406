#pragma once
// The laps as a spreadsheet file (RFC 4180): a header, then one row per recorded lap, oldest
// first: number, name, lap time, total time (as the window shows them), lap and total in
// seconds with a "." whatever the locale. UTF-8 with a byte-order mark, CR LF line ends, so
// spreadsheets open it with the names intact.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TLapCsvValues {
    QString lapPrefix;                     // "Lap ": the names are the prefix and the number, as shown
    QList<double> laps;                    // total at each lap (days), oldest first
    QStringList header;                    // six column titles; none when empty
    std::function<QString(double)> format; // a duration as the window shows it
};

// One field, quoted when it holds a comma, a quote, a line break or blanks at its ends.
QString CsvField(const QString& text);
// Seconds with millisecond digits and a full stop ("75.370").
QString CsvSeconds(double days);
QString BuildLapCsv(const TLapCsvValues& values);
QByteArray EncodeLapCsv(const QString& csv);
