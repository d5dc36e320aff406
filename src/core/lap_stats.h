#pragma once
// What the laps tell: count, average, median, fastest, slowest and spread of the recorded laps
// (the lap in progress is not one yet). Pure: the window formats and shows it.
#include <QList>
#include <QString>
#include <functional>
#include <vector>

// Each lap's own time, oldest first, from the totals at each lap.
QList<double> LapDurations(const QList<double>& totals);

struct TLapStats {
    qsizetype count = 0;
    double average = 0;
    double median = 0; // of an even count, the mean of the two middle laps
    double fastest = 0;
    double slowest = 0;
    double spread = 0; // sample standard deviation, as a spreadsheet's STDEV gives it
    // Lap indices (0 = oldest) to mark; -1 below three laps, where a mark says nothing.
    qsizetype fastestLap = -1;
    qsizetype slowestLap = -1;

    // A summary needs two laps at least.
    bool HasSummary() const { return count >= 2; }
};

// Laps are compared in whole milliseconds, as they are shown; of equal laps the earliest is
// marked.
TLapStats ComputeLapStats(const QList<double>& totals);

// The statistics kept up to date as laps are taken: a new lap costs O(log n) (a run of a
// million laps must not rework them all at every key), any other change takes them all again.
// Taking the laps at once or one by one gives the same figures to the bit.
class TLapStatsKeeper {
public:
    void Reset(const QList<double>& totals);
    void Append(double total);
    TLapStats Stats() const;

private:
    void Add(double lap);
    void Balance();
    void Settle();

    double lastTotal_ = 0;
    double sum_ = 0;
    double mean_ = 0; // running mean and sum of squared deviations (Welford), for the spread
    double squares_ = 0;
    qint64 fastestMs_ = 0;
    qint64 slowestMs_ = 0;
    // The slower half as a min-heap, the rest as a max-heap: the median is on top.
    std::vector<double> lower_;
    std::vector<double> upper_;
    TLapStats stats_; // marks from the first lap on; Stats() shows them from three
};

// The names of the summary's values, in the user's language.
struct TLapStatsWords {
    QString laps = QStringLiteral("Laps");
    QString average = QStringLiteral("Average");
    QString median = QStringLiteral("Median");
    QString fastest = QStringLiteral("Fastest");
    QString slowest = QStringLiteral("Slowest");
    QString spread = QStringLiteral("Spread");
};

// "Laps: 5 · Average 00:12.34 · Median … · Fastest … · Slowest … · Spread …"; empty without a
// summary. format writes a duration as the readout does.
QString LapStatsLine(const TLapStats& stats, const TLapStatsWords& words,
                     const std::function<QString(double)>& format);
