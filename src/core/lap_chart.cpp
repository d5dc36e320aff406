/*
 * Reduces lap durations to at most a given number of bar columns, each covering a proportional
 * slice of consecutive laps and holding its lowest and highest duration. TLapChartSeries yields
 * the same columns from totals fed one at a time, keeping a low/high summary per block so wide
 * columns read whole blocks. BuildLapChartSvg draws the columns as an SVG bar chart scaled to the
 * slowest lap, marks the fastest and slowest columns and adds a dashed average line.
 */
#include "core/lap_chart.h"

#include <algorithm>

namespace {
// Floor of c * count / columns, so slices differ by at most one item and the last one ends at
// count; count 10 and 4 columns give starts 0, 2, 5, 7 and end 10.
qsizetype ColumnStart(qsizetype c, qsizetype count, int columns)
{
    return c * count / columns;
}

// Fixed notation with one decimal, for SVG coordinates and lengths.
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
    // Never more columns than laps, so each slice holds at least one lap and durations[from]
    // exists.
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

// The inverse of ColumnStart: returns the column whose slice [start(c), start(c+1)) holds item k,
// or -1 with no items or columns.
int LapChartColumnOf(qsizetype k, qsizetype count, int columns)
{
    if (count <= 0 || columns <= 0)
        return -1;
    columns = static_cast<int>(std::min<qsizetype>(count, columns));
    // A proportional first guess that the loops then correct; count 10, 4 columns, k 4 guesses 1,
    // and start(1) = 2 ≤ 4 < start(2) = 5 confirms it.
    auto c = static_cast<int>(k * columns / count);
    while (c + 1 < columns && ColumnStart(c + 1, count, columns) <= k)
        ++c;
    while (c > 0 && ColumnStart(c, count, columns) > k)
        --c;
    return c;
}

void TLapChartSeries::Reset(const QList<double>& totals)
{
    *this = {};
    durations_.reserve(static_cast<std::size_t>(totals.size()));
    blocks_.reserve(static_cast<std::size_t>(totals.size() / Block + 1));
    for (double total : totals)
        Append(total);
}

void TLapChartSeries::Append(double total)
{
    // Totals are running sums, so each lap is the difference from the previous total.
    const double lap = total - lastTotal_;
    lastTotal_ = total;
    // Each Block-th duration opens a new block, so blocks_[k / Block] summarises durations from
    // the block start; the last block may be partial.
    if (durations_.size() % Block == 0) {
        blocks_.push_back({lap, lap});
    } else {
        TLapChartColumn& b = blocks_.back();
        b.low = std::min(b.low, lap);
        b.high = std::max(b.high, lap);
    }
    durations_.push_back(lap);
}

// The same low and high as a plain scan of [from, to), which must be non-empty and within the
// stored durations.
TLapChartColumn TLapChartSeries::Range(qsizetype from, qsizetype to) const
{
    TLapChartColumn column{durations_[from], durations_[from]};
    qsizetype k = from + 1;
    while (k < to) {
        // A block is taken whole only when k sits at its start and the whole block lies inside the
        // range; otherwise one duration is read.
        if (k % Block == 0 && k + Block <= to) {
            const TLapChartColumn& b = blocks_[k / Block];
            column.low = std::min(column.low, b.low);
            column.high = std::max(column.high, b.high);
            k += Block;
        } else {
            column.low = std::min(column.low, durations_[k]);
            column.high = std::max(column.high, durations_[k]);
            ++k;
        }
    }
    return column;
}

QList<TLapChartColumn> TLapChartSeries::Columns(int maxColumns) const
{
    QList<TLapChartColumn> out;
    const qsizetype n = Count();
    if (n == 0 || maxColumns <= 0)
        return out;
    const int columns = static_cast<int>(std::min<qsizetype>(n, maxColumns));
    out.reserve(columns);
    // The split matches LapChartColumns exactly; only the scan inside each slice differs.
    for (int c = 0; c < columns; ++c)
        out.append(Range(ColumnStart(c, n, columns), ColumnStart(c + 1, n, columns)));
    return out;
}

namespace {
// Every element ends with CR LF.
const QString CrLf = QStringLiteral("\r\n");

// The chart's frame in CSS pixels, and where a value and a column land in it.
struct TChartFrame {
    // The plot area is 616 by 200 pixels, with a 44-pixel top margin for the mark labels.
    static constexpr double Width = 640, Height = 260, Left = 12, Right = 12, Top = 44, Bottom = 16;
    static constexpr double PlotW = Width - Left - Right;
    static constexpr double PlotH = Height - Top - Bottom;
    double top;  // the value at the top of the plot
    double slot; // one column's width
    double barW;
    // Value 0 lands on the baseline at 244 and top on 44; with top 10, a value of 5 gives 144.
    // Negatives are drawn as 0.
    double Y(double v) const { return Top + PlotH - std::max(0.0, v) / top * PlotH; }
    // Centres a bar of width barW within its slot.
    double X(int c) const { return Left + c * slot + (slot - barW) / 2; }
};

QString SvgHead(const QString& title)
{
    const double w = TChartFrame::Width, h = TChartFrame::Height;
    QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"%1\" height=\"%2\" "
                       "viewBox=\"0 0 %1 %2\" style=\"font-family: Tahoma, Arial, sans-serif; "
                       "font-size: 13px;\">")
            .arg(w)
            .arg(h) +
        CrLf;
    // The title is escaped so that any text in it stays character data.
    svg += QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>") + CrLf;
    // Hatching tells the slowest bar from the fastest in black and white too.
    svg +=
        QStringLiteral("<defs><pattern id=\"slow\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
                       "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#f4c7c3\"/>"
                       "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#b3261e\" stroke-width=\"3\"/>"
                       "</pattern></defs>") +
        CrLf;
    // The half-pixel offset and one-pixel shrink keep the 1-pixel border inside the canvas.
    svg += QStringLiteral(
               "<rect x=\"0.5\" y=\"0.5\" width=\"%1\" height=\"%2\" fill=\"white\" stroke=\"#707070\"/>")
               .arg(w - 1)
               .arg(h - 1) +
           CrLf;
    return svg;
}

QString SvgBar(const TChartFrame& f, int c, double high, bool slowest, bool fastest)
{
    QString fill = QStringLiteral("#8a9bb0");
    QString stroke;
    // Slowest is tested first, so a column holding both extremes gets the hatching from SvgHead's
    // pattern.
    if (slowest) {
        fill = QStringLiteral("url(#slow)");
        stroke = QStringLiteral(" stroke=\"#b3261e\"");
    } else if (fastest) {
        fill = QStringLiteral("#1b7a35");
        stroke = QStringLiteral(" stroke=\"#0b4d1e\"");
    }
    const double yTop = f.Y(high);
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>")
               .arg(Num(f.X(c)), Num(yTop), Num(f.barW), Num(TChartFrame::Top + TChartFrame::PlotH - yTop),
                    fill, stroke) +
           CrLf;
}

// A mark's words in the top margin, on their own row, with a leader down to their bar: they
// never cross the bars or the average line.
QString SvgMarkLabel(const TChartFrame& f, int column, const QString& text, double value, double row)
{
    // The leader stays at the bar centre, but the centred label is clamped to x 82 to 558 so that
    // its text stays inside the frame.
    const double bx = f.X(column) + f.barW / 2;
    const double cx = std::clamp(bx, TChartFrame::Left + 70, TChartFrame::Width - TChartFrame::Right - 70);
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#444444\" "
                          "stroke-dasharray=\"2 2\"/>")
               .arg(Num(bx), Num(row + 4), Num(f.Y(value))) +
           CrLf +
           QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-weight=\"bold\" "
                          "paint-order=\"stroke\" stroke=\"white\" stroke-width=\"3\">")
               .arg(Num(cx), Num(row)) +
           text.toHtmlEscaped() + QStringLiteral("</text>") + CrLf;
}

QString SvgAverage(const TChartFrame& f, const QString& text, double average)
{
    const double left = TChartFrame::Left, right = TChartFrame::Width - TChartFrame::Right;
    // The label sits 5 pixels above the line, but its baseline never rises above y 14.
    const double avgY = f.Y(average);
    return QStringLiteral(
               "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\" stroke-width=\"1.5\" "
               "stroke-dasharray=\"6 4\"/>")
               .arg(Num(left), Num(avgY), Num(right)) +
           CrLf +
           QStringLiteral(
               "<text x=\"%1\" y=\"%2\" text-anchor=\"end\" paint-order=\"stroke\" stroke=\"white\" "
               "stroke-width=\"3\">")
               .arg(Num(right - 2), Num(std::max(avgY - 5, 14.0))) +
           text.toHtmlEscaped() + QStringLiteral("</text>") + CrLf;
}
} // namespace

QString BuildLapChartSvg(const QList<double>& totals, const TLapChartTexts& texts,
                         const std::function<QString(double)>& format)
{
    const TLapStats stats = ComputeLapStats(totals);
    // Returns an empty string when the stats have no summary.
    if (!stats.HasSummary())
        return {};
    const QList<double> laps = LapDurations(totals);
    // A page is about 640 CSS pixels wide; more bars than that would not print apart.
    constexpr int MaxColumns = 320;
    const QList<TLapChartColumn> columns = LapChartColumns(laps, MaxColumns);
    const int n = static_cast<int>(columns.size());
    // Scaling to the slowest lap makes its bar reach the top; a top of 1 guards against a
    // non-positive slowest.
    TChartFrame f{.top = stats.slowest > 0 ? stats.slowest : 1, .slot = TChartFrame::PlotW / n, .barW = 0};
    // Bars fill 80% of their slot, but never less than half a pixel; 10 columns give a slot of
    // 61.6 and a bar of 49.28.
    f.barW = std::max(f.slot * 0.8, 0.5);

    QString svg;
    svg.reserve(2048 + n * 96);
    svg += SvgHead(texts.title);
    // The lap indices from the stats become columns through the same split; -1 means the stats
    // give no such lap.
    const int fastestColumn = stats.fastestLap >= 0 ? LapChartColumnOf(stats.fastestLap, laps.size(), n) : -1;
    const int slowestColumn = stats.slowestLap >= 0 ? LapChartColumnOf(stats.slowestLap, laps.size(), n) : -1;
    for (int c = 0; c < n; ++c)
        svg += SvgBar(f, c, columns[c].high, c == slowestColumn, c == fastestColumn);
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\"/>")
               .arg(Num(TChartFrame::Left), Num(TChartFrame::Top + TChartFrame::PlotH),
                    Num(TChartFrame::Width - TChartFrame::Right)) +
           CrLf;
    const auto words = [&](const QString& word, double value) {
        return word + QLatin1Char(' ') + format(value);
    };
    // The slowest label sits on row 36 and the fastest on row 18, so both stay in the top margin
    // and apart from each other.
    if (slowestColumn >= 0)
        svg += SvgMarkLabel(f, slowestColumn, words(texts.slowest, stats.slowest), stats.slowest, 36);
    if (fastestColumn >= 0)
        svg += SvgMarkLabel(f, fastestColumn, words(texts.fastest, stats.fastest), stats.fastest, 18);
    svg += SvgAverage(f, words(texts.average, stats.average), stats.average);
    svg += QStringLiteral("</svg>");
    return svg;
}
