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
    TLapStats s;
    const QList<double> laps = LapDurations(totals);
    s.count = laps.size();
    if (laps.isEmpty())
        return s;
    qsizetype fastest = 0;
    qsizetype slowest = 0;
    qint64 fastestMs = RoundToMs(laps[0]);
    qint64 slowestMs = fastestMs;
    double sum = 0;
    for (qsizetype k = 0; k < laps.size(); ++k) {
        sum += laps[k];
        // Strictly better only: a tie keeps the earlier lap.
        const qint64 ms = RoundToMs(laps[k]);
        if (ms < fastestMs) {
            fastestMs = ms;
            fastest = k;
        }
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = k;
        }
    }
    s.fastest = laps[fastest];
    s.slowest = laps[slowest];
    s.average = sum / static_cast<double>(s.count);
    if (s.count >= 3) {
        s.fastestLap = fastest;
        s.slowestLap = slowest;
    }

    QList<double> sorted = laps;
    const qsizetype mid = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + mid, sorted.end());
    s.median = sorted[mid];
    if (sorted.size() % 2 == 0)
        s.median = (s.median + *std::max_element(sorted.begin(), sorted.begin() + mid)) / 2;

    if (s.count >= 2) {
        double squares = 0;
        for (double lap : laps)
            squares += (lap - s.average) * (lap - s.average);
        s.spread = std::sqrt(squares / static_cast<double>(s.count - 1));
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
