#include "core/lap_chart.h"

#include <algorithm>

namespace {
qsizetype ColumnStart(qsizetype c, qsizetype count, int columns)
{
    return c * count / columns;
}

QString Num(double v)
{
    return QString::number(v, 'f', 1);
}
} // namespace

QList<TLapChartColumn> LapChartColumns(const QList<double>& durations, int maxColumns)
{
    QList<TLapChartColumn> out;
    const qsizetype n = durations.size();
    if (n == 0 || maxColumns <= 0)
        return out;
    const int columns = static_cast<int>(std::min<qsizetype>(n, maxColumns));
    out.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const qsizetype from = ColumnStart(c, n, columns);
        const qsizetype to = ColumnStart(c + 1, n, columns);
        TLapChartColumn column{durations[from], durations[from]};
        for (qsizetype k = from + 1; k < to; ++k) {
            column.low = std::min(column.low, durations[k]);
            column.high = std::max(column.high, durations[k]);
        }
        out.append(column);
    }
    return out;
}

int LapChartColumnOf(qsizetype k, qsizetype count, int columns)
{
    if (count <= 0 || columns <= 0)
        return -1;
    columns = static_cast<int>(std::min<qsizetype>(count, columns));
    auto c = static_cast<int>(k * columns / count);
    while (c + 1 < columns && ColumnStart(c + 1, count, columns) <= k)
        ++c;
    while (c > 0 && ColumnStart(c, count, columns) > k)
        --c;
    return c;
}

QString BuildLapChartSvg(const QList<double>& totals, const TLapChartTexts& texts,
                         const std::function<QString(double)>& format)
{
    const TLapStats stats = ComputeLapStats(totals);
    if (!stats.HasSummary())
        return {};
    const QList<double> laps = LapDurations(totals);
    // A page is about 640 CSS pixels wide; more bars than that would not print apart.
    constexpr int MaxColumns = 320;
    const QList<TLapChartColumn> columns = LapChartColumns(laps, MaxColumns);
    const int n = static_cast<int>(columns.size());
    constexpr double Width = 640, Height = 260, Left = 12, Right = 12, Top = 44, Bottom = 16;
    const double plotW = Width - Left - Right;
    const double plotH = Height - Top - Bottom;
    const double top = stats.slowest > 0 ? stats.slowest : 1;
    auto y = [&](double v) { return Top + plotH - std::max(0.0, v) / top * plotH; };
    const double slot = plotW / n;
    const double barW = std::max(slot * 0.8, 0.5);
    auto x = [&](int c) { return Left + c * slot + (slot - barW) / 2; };

    const QString crlf = QStringLiteral("\r\n");
    QString svg;
    svg.reserve(2048 + n * 96);
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"font-family: Tahoma, Arial, sans-serif; "
                          "font-size: 13px;\">")
               .arg(Width)
               .arg(Height) +
           crlf;
    svg += QStringLiteral("<title>") + texts.title.toHtmlEscaped() + QStringLiteral("</title>") + crlf;
    // Hatching tells the slowest bar from the fastest in black and white too.
    svg +=
        QStringLiteral("<defs><pattern id=\"slow\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
                       "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#f4c7c3\"/>"
                       "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#b3261e\" stroke-width=\"3\"/>"
                       "</pattern></defs>") +
        crlf;
    svg += QStringLiteral(
               "<rect x=\"0.5\" y=\"0.5\" width=\"%1\" height=\"%2\" fill=\"white\" stroke=\"#707070\"/>")
               .arg(Width - 1)
               .arg(Height - 1) +
           crlf;

    const int fastestColumn = stats.fastestLap >= 0 ? LapChartColumnOf(stats.fastestLap, laps.size(), n) : -1;
    const int slowestColumn = stats.slowestLap >= 0 ? LapChartColumnOf(stats.slowestLap, laps.size(), n) : -1;
    for (int c = 0; c < n; ++c) {
        QString fill = QStringLiteral("#8a9bb0");
        QString stroke;
        if (c == slowestColumn) {
            fill = QStringLiteral("url(#slow)");
            stroke = QStringLiteral(" stroke=\"#b3261e\"");
        } else if (c == fastestColumn) {
            fill = QStringLiteral("#1b7a35");
            stroke = QStringLiteral(" stroke=\"#0b4d1e\"");
        }
        const double yTop = y(columns[c].high);
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>")
                   .arg(Num(x(c)), Num(yTop), Num(barW), Num(Top + plotH - yTop), fill, stroke) +
               crlf;
    }
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\"/>")
               .arg(Num(Left), Num(Top + plotH), Num(Width - Right)) +
           crlf;

    // The marks' words sit in the top margin, one row each, with a leader down to their bar:
    // they never cross the bars or the average line.
    auto label = [&](int column, double value, const QString& word, double row) {
        const double bx = x(column) + barW / 2;
        const double cx = std::clamp(bx, Left + 70, Width - Right - 70);
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#444444\" "
                              "stroke-dasharray=\"2 2\"/>")
                   .arg(Num(bx), Num(row + 4), Num(y(value))) +
               crlf;
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-weight=\"bold\" "
                              "paint-order=\"stroke\" stroke=\"white\" stroke-width=\"3\">")
                   .arg(Num(cx), Num(row)) +
               (word + QLatin1Char(' ') + format(value)).toHtmlEscaped() + QStringLiteral("</text>") + crlf;
    };
    if (slowestColumn >= 0)
        label(slowestColumn, stats.slowest, texts.slowest, 36);
    if (fastestColumn >= 0)
        label(fastestColumn, stats.fastest, texts.fastest, 18);

    const double avgY = y(stats.average);
    svg +=
        QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\" stroke-width=\"1.5\" "
                       "stroke-dasharray=\"6 4\"/>")
            .arg(Num(Left), Num(avgY), Num(Width - Right)) +
        crlf;
    svg +=
        QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\" paint-order=\"stroke\" stroke=\"white\" "
                       "stroke-width=\"3\">")
            .arg(Num(Width - Right - 2), Num(std::max(avgY - 5, 14.0))) +
        (texts.average + QLatin1Char(' ') + format(stats.average)).toHtmlEscaped() +
        QStringLiteral("</text>") + crlf;
    svg += QStringLiteral("</svg>");
    return svg;
}
