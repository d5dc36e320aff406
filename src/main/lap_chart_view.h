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
    const QList<TLapChartColumn>& Columns() const { return columns_; }
    int FastestColumn() const { return fastestColumn_; }
    int SlowestColumn() const { return slowestColumn_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Rebuild();

    TColors colors_;
    QList<double> durations_;
    TLapStats stats_;
    QList<TLapChartColumn> columns_;
    int fastestColumn_ = -1;
    int slowestColumn_ = -1;
};
