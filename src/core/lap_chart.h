#pragma once
// The chart of lap times: one bar per lap (or, with more laps than columns, one bar per run of
// neighbouring laps, as tall as the slowest of them), the fastest and the slowest lap marked,
// the average as a line. The columns are computed once per change of the laps and painted as
// often as needed: by the window itself, and as an SVG image on the printable page.
#include "core/lap_stats.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

struct TLapChartColumn {
    double low = 0;  // fastest lap of the column
    double high = 0; // slowest lap of the column: the bar's height
};

// At most maxColumns columns over the laps (durations, oldest first), in order.
QList<TLapChartColumn> LapChartColumns(const QList<double>& durations, int maxColumns);
// The column that holds lap k of count laps spread over columns columns.
int LapChartColumnOf(qsizetype k, qsizetype count, int columns);

// The laps as a chart that follows a running stopwatch needs them: the columns of
// LapChartColumns to the bit, from the low and high of each block of laps, so a new lap costs
// the same at ten laps and at a million.
class TLapChartSeries {
public:
    void Reset(const QList<double>& totals);
    void Append(double total);
    qsizetype Count() const { return static_cast<qsizetype>(durations_.size()); }
    QList<TLapChartColumn> Columns(int maxColumns) const;

private:
    TLapChartColumn Range(qsizetype from, qsizetype to) const;

    static constexpr qsizetype Block = 64;
    double lastTotal_ = 0;
    std::vector<double> durations_;
    std::vector<TLapChartColumn> blocks_; // the last one may be partly filled
};

struct TLapChartTexts {
    QString title;   // the chart's accessible name
    QString fastest; // "Fastest"
    QString slowest; // "Slowest"
    QString average; // "Average"
};

// An inline SVG of the laps for the printable page, readable in black and white: the marks are
// labelled in words and the average is a dashed line. Empty below two laps.
QString BuildLapChartSvg(const QList<double>& totals, const TLapChartTexts& texts,
                         const std::function<QString(double)>& format);
