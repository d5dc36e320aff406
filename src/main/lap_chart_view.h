#pragma once
// The small chart of lap times above the laps list, painted by the window itself. The bars are
// worked out when the laps change or the chart's width does (core/lap_chart.h), never while
// the stopwatch ticks: a frame of the readout does not touch it.
#include "core/lap_chart.h"

#include <QColor>
#include <QList>
#include <QWidget>

class TLapChartView final : public QWidget {
public:
    explicit TLapChartView(QWidget* parent = nullptr);

    struct TColors {
        QColor Back;
        QColor Bar;
        QColor Fastest;
        QColor Slowest;
        QColor Line; // the average and the base line
    };
    void SetColors(const TColors& colors);
    // The laps (totals, oldest first) and what they tell; the marks follow stats.
    void SetLaps(const QList<double>& totals, const TLapStats& stats);
    // One lap more (its total) and what the laps now tell.
    void AddLap(double total, const TLapStats& stats);
    qsizetype LapCount() const { return series_.Count(); }
    const QList<TLapChartColumn>& Columns() const;
    int FastestColumn() const;
    int SlowestColumn() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Changed();
    void Rebuild() const;

    TColors colors_;
    TLapChartSeries series_;
    TLapStats stats_;
    // Worked out at the next paint: laps taken faster than frames cost one rebuild.
    mutable bool stale_ = false;
    mutable QList<TLapChartColumn> columns_;
    mutable int fastestColumn_ = -1;
    mutable int slowestColumn_ = -1;
};
