/*
 * Derives lap durations from running totals, and keeps count, average, median, fastest, slowest
 * and sample spread as laps arrive. Reset and Append both pass each lap through Add, which updates
 * the sum, the Welford mean and squares, and the millisecond marks. Settle then derives the
 * published figures. The median comes from two heaps: lower_ is a max-heap of the faster laps and
 * upper_ a min-heap of the slower ones, and lower_ is one longer on an odd count. ComputeLapStats
 * runs the keeper once over all the totals.
 */
#include "core/lap_stats.h"

#include "core/date_time.h"

#include <algorithm>
#include <cmath>

QList<double> LapDurations(const QList<double>& totals)
{
    QList<double> out;
    out.reserve(totals.size());
    double previous = 0;
    for (double total : totals) {
        out.append(total - previous);
        previous = total;
    }
    return out;
}

TLapStats ComputeLapStats(const QList<double>& totals)
{
    TLapStatsKeeper keeper;
    keeper.Reset(totals);
    return keeper.Stats();
}

void TLapStatsKeeper::Reset(const QList<double>& totals)
{
    *this = {};
    std::vector<double> laps;
    laps.reserve(totals.size());
    for (double total : totals) {
        laps.push_back(total - lastTotal_);
        lastTotal_ = total;
    }
    for (double lap : laps)
        Add(lap);
    // The halves in one partition rather than a heap push per lap: a load stays linear.
    const auto mid = laps.begin() + static_cast<std::ptrdiff_t>((laps.size() + 1) / 2);
    std::nth_element(laps.begin(), mid, laps.end());
    lower_.assign(laps.begin(), mid);
    upper_.assign(mid, laps.end());
    std::make_heap(lower_.begin(), lower_.end());
    std::make_heap(upper_.begin(), upper_.end(), std::greater<>());
    Settle();
}

void TLapStatsKeeper::Append(double total)
{
    const double lap = total - lastTotal_;
    lastTotal_ = total;
    Add(lap);
    // A lap no slower than lower_'s top joins lower_. Balance then brings the sizes back into the
    // required relation.
    if (lower_.empty() || lap <= lower_.front()) {
        lower_.push_back(lap);
        std::push_heap(lower_.begin(), lower_.end());
    } else {
        upper_.push_back(lap);
        std::push_heap(upper_.begin(), upper_.end(), std::greater<>());
    }
    Balance();
    Settle();
}

void TLapStatsKeeper::Add(double lap)
{
    const qsizetype k = stats_.count++;
    sum_ += lap;
    // Welford, traced for laps 2 then 4. The first lap gives mean 2 and squares 0. The second
    // gives delta 2, mean 3 and squares 0 + 2 × 1 = 2, so the spread is sqrt(2 / 1) ≈ 1.41.
    const double delta = lap - mean_;
    mean_ += delta / static_cast<double>(stats_.count);
    squares_ += delta * (lap - mean_);
    // Strictly better only: a tie keeps the earlier lap.
    const qint64 ms = RoundToMs(lap);
    if (k == 0 || ms < fastestMs_) {
        fastestMs_ = ms;
        stats_.fastest = lap;
        stats_.fastestLap = k;
    }
    if (k == 0 || ms > slowestMs_) {
        slowestMs_ = ms;
        stats_.slowest = lap;
        stats_.slowestLap = k;
    }
}

void TLapStatsKeeper::Balance()
{
    // The lower half holds the middle lap of an odd count.
    if (lower_.size() > upper_.size() + 1) {
        std::pop_heap(lower_.begin(), lower_.end());
        upper_.push_back(lower_.back());
        lower_.pop_back();
        std::push_heap(upper_.begin(), upper_.end(), std::greater<>());
    } else if (upper_.size() > lower_.size()) {
        std::pop_heap(upper_.begin(), upper_.end(), std::greater<>());
        lower_.push_back(upper_.back());
        upper_.pop_back();
        std::push_heap(lower_.begin(), lower_.end());
    }
}

void TLapStatsKeeper::Settle()
{
    TLapStats& s = stats_;
    // With no laps, every figure is zero again and both marks are -1.
    if (s.count == 0) {
        s = {};
        return;
    }
    s.average = sum_ / static_cast<double>(s.count);
    s.median = s.count % 2 != 0 ? lower_.front() : (upper_.front() + lower_.front()) / 2;
    s.spread = s.count >= 2 ? std::sqrt(squares_ / static_cast<double>(s.count - 1)) : 0;
}

TLapStats TLapStatsKeeper::Stats() const
{
    TLapStats s = stats_;
    if (s.count < 3) {
        s.fastestLap = -1;
        s.slowestLap = -1;
    }
    return s;
}

QString LapStatsLine(const TLapStats& stats, const TLapStatsWords& words,
                     const std::function<QString(double)>& format)
{
    if (!stats.HasSummary())
        return {};
    const QString dot = QStringLiteral(" \u00B7 ");
    return words.laps + QStringLiteral(": ") + QString::number(stats.count) + dot + words.average +
           QLatin1Char(' ') + format(stats.average) + dot + words.median + QLatin1Char(' ') +
           format(stats.median) + dot + words.fastest + QLatin1Char(' ') + format(stats.fastest) + dot +
           words.slowest + QLatin1Char(' ') + format(stats.slowest) + dot + words.spread + QLatin1Char(' ') +
           format(stats.spread);
}
