/*
 * Lap totals live in a TLapChartSeries and the stats beside them. SetLaps, AddLap and a resize
 * only mark the columns stale and ask for a paint. Rebuild works out the columns and the fastest
 * and slowest column the next time either is read or painted. paintEvent draws plain bars scaled
 * against the slowest lap, then the two marked columns on top at a minimum width, then the base
 * line and a dashed average line. Columns(), FastestColumn() and SlowestColumn() rebuild first, so
 * they return what the paint uses.
 */
#include "main/lap_chart_view.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Pixels kept clear on each side of the plot; Rebuild takes it off the width twice.
constexpr int Margin = 2;
} // namespace

TLapChartView::TLapChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbLapChart"));
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // In TColors order: Back, Bar, Fastest, Slowest, Line.
    colors_ = {Qt::white, QColor(138, 155, 176), QColor(27, 122, 53), QColor(179, 38, 30), Qt::black};
}

void TLapChartView::SetColors(const TColors& colors)
{
    colors_ = colors;
    update();
}

void TLapChartView::SetLaps(const QList<double>& totals, const TLapStats& stats)
{
    series_.Reset(totals);
    stats_ = stats;
    Changed();
}

void TLapChartView::AddLap(double total, const TLapStats& stats)
{
    series_.Append(total);
    stats_ = stats;
    Changed();
}

const QList<TLapChartColumn>& TLapChartView::Columns() const
{
    Rebuild();
    return columns_;
}

int TLapChartView::FastestColumn() const
{
    Rebuild();
    return fastestColumn_;
}

int TLapChartView::SlowestColumn() const
{
    Rebuild();
    return slowestColumn_;
}

void TLapChartView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The column count follows the width, so a new width must rebuild.
    Changed();
}

void TLapChartView::Changed()
{
    stale_ = true;
    update();
}

void TLapChartView::Rebuild() const
{
    if (!stale_)
        return;
    stale_ = false;
    // One column per pixel at most: more would be painted over each other.
    const int width = qMax(1, this->width() - 2 * Margin);
    // Example: a chart 204 pixels wide gets at most 200 columns, however many laps there are.
    columns_ = series_.Columns(width);
    const auto n = static_cast<int>(columns_.size());
    const qsizetype count = series_.Count();
    // -1 when the stats name no fastest lap; otherwise the lap index is turned into one of the n
    // columns for count laps.
    fastestColumn_ = stats_.fastestLap >= 0 ? LapChartColumnOf(stats_.fastestLap, count, n) : -1;
    slowestColumn_ = stats_.slowestLap >= 0 ? LapChartColumnOf(stats_.slowestLap, count, n) : -1;
}

void TLapChartView::paintEvent(QPaintEvent*)
{
    Rebuild();
    QPainter p(this);
    p.fillRect(rect(), colors_.Back);
    const int n = static_cast<int>(columns_.size());
    // Without columns, or with a slowest lap that is not positive (NaN fails the test too), only
    // the background shows; this also keeps y from dividing by zero.
    if (n == 0 || !(stats_.slowest > 0))
        return;
    // The extra pixel at the bottom leaves room for the base line.
    const QRectF plot = QRectF(rect()).adjusted(Margin, Margin, -Margin, -Margin - 1);
    const double slot = plot.width() / n;
    // Slots of 3 pixels or more keep a gap: a 10-pixel slot gets an 8-pixel bar, centred with 1
    // pixel on each side.
    const double barW = slot >= 3 ? slot * 0.8 : slot;
    // Heights are a share of the slowest lap, so the slowest reaches the top and anything above it
    // is clamped there.
    auto y = [&](double v) { return plot.bottom() - qBound(0.0, v / stats_.slowest, 1.0) * plot.height(); };
    // The plain bars as paths of a few bars each: the fill of one path costs the square of the
    // edges a scan line crosses, 50 ms for a path of 700 bars.
    constexpr int BarsPerPath = 16;
    QPainterPath bars;
    int inPath = 0;
    for (int c = 0; c < n; ++c) {
        // The marked columns are left out here and drawn later in their own colours.
        if (c == fastestColumn_ || c == slowestColumn_)
            continue;
        const double top = y(columns_[c].high);
        bars.addRect(QRectF(plot.left() + c * slot + (slot - barW) / 2, top, barW, plot.bottom() - top));
        if (++inPath == BarsPerPath) {
            p.fillPath(bars, colors_.Bar);
            bars.clear();
            inPath = 0;
        }
    }
    // The last, partly filled path.
    if (inPath > 0)
        p.fillPath(bars, colors_.Bar);
    // The marked bars are at least three pixels wide, so a mark shows among 100 000 laps.
    auto marked = [&](int c, const QColor& color) {
        if (c < 0)
            return;
        const double w = qMax(barW, 3.0);
        const double top = y(columns_[c].high);
        // Clamped so that a widened mark at the first or last column stays inside the plot.
        const double left = qBound(plot.left(), plot.left() + c * slot + (slot - w) / 2, plot.right() - w);
        p.fillRect(QRectF(left, top, w, plot.bottom() - top), color);
    };
    // Slowest is drawn after fastest, so it shows if both fall in the same column.
    marked(fastestColumn_, colors_.Fastest);
    marked(slowestColumn_, colors_.Slowest);
    p.setPen(colors_.Line);
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    QPen dashed(colors_.Line, 1, Qt::DashLine);
    p.setPen(dashed);
    const double avg = y(stats_.average);
    p.drawLine(QPointF(plot.left(), avg), QPointF(plot.right(), avg));
}
