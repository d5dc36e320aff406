// What the laps tell, on their own: the statistics and marks, the spreadsheet file (read back
// by a real CSV reader) and the chart of the printable page.
#include "core/date_time.h"
#include "core/format_elapsed.h"
#include "core/lap_chart.h"
#include "core/lap_csv.h"
#include "core/lap_stats.h"
#include "support/temp_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
double Ms(qint64 ms)
{
    return ms / MsPerDay;
}
// Totals from lap times in ms.
QList<double> Totals(const std::vector<qint64>& lapsMs)
{
    QList<double> out;
    qint64 total = 0;
    for (qint64 lap : lapsMs)
        out << Ms(total += lap);
    return out;
}

// --- statistics and marks --------------------------------------------------------------------

struct StatsCase {
    const char* name;
    std::vector<qint64> lapsMs;
    qint64 average, median, fastest, slowest, spread; // ms, worked out by hand
    qsizetype fastestLap, slowestLap;
};
void PrintTo(const StatsCase& c, std::ostream* os)
{
    *os << c.name;
}
class LapStatsTest : public ::testing::TestWithParam<StatsCase> {};

TEST_P(LapStatsTest, MatchesTheHandWorkedValues)
{
    const StatsCase& c = GetParam();
    const TLapStats s = ComputeLapStats(Totals(c.lapsMs));
    EXPECT_EQ(s.count, static_cast<qsizetype>(c.lapsMs.size()));
    EXPECT_EQ(RoundToMs(s.average), c.average);
    EXPECT_EQ(RoundToMs(s.median), c.median);
    EXPECT_EQ(RoundToMs(s.fastest), c.fastest);
    EXPECT_EQ(RoundToMs(s.slowest), c.slowest);
    EXPECT_EQ(RoundToMs(s.spread), c.spread);
    EXPECT_EQ(s.fastestLap, c.fastestLap);
    EXPECT_EQ(s.slowestLap, c.slowestLap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LapStatsTest,
    ::testing::Values(
        // 10, 20, 30 s: mean 20, sample deviation sqrt((100 + 0 + 100) / 2) = 10 s.
        StatsCase{"ThreeLaps", {10000, 20000, 30000}, 20000, 20000, 10000, 30000, 10000, 0, 2},
        // Two laps: a summary, but no marks.
        StatsCase{"TwoLapsHaveNoMarks", {4000, 6000}, 5000, 5000, 4000, 6000, 1414, -1, -1},
        StatsCase{"OneLap", {7000}, 7000, 7000, 7000, 7000, 0, -1, -1},
        // Ties: the earliest of the equal laps is marked, both ways.
        StatsCase{"TiesMarkTheEarliest", {5000, 9000, 5000, 9000}, 7000, 7000, 5000, 9000, 2309, 0, 1},
        // Even count: mean of the middle two (2 and 4 s); deviation sqrt((4 + 1 + 1 + 4) / 3) s.
        StatsCase{"EvenCountMedian", {1000, 4000, 2000, 5000}, 3000, 3000, 1000, 5000, 1826, 0, 3},
        StatsCase{"FastestLast", {3000, 8000, 3000, 1000}, 3750, 3000, 1000, 8000, 2986, 3, 1},
        // Days: a lap of a day and a lap of an hour.
        StatsCase{
            "Days", {86400000, 3600000, 7200000}, 32400000, 7200000, 3600000, 86400000, 46800000, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LapStats, NoLapsGiveNothing)
{
    const TLapStats s = ComputeLapStats({});
    EXPECT_EQ(s.count, 0);
    EXPECT_FALSE(s.HasSummary());
    EXPECT_EQ(s.fastestLap, -1);
}

TEST(LapStats, DeletingTheFastestMarksTheNextFastest)
{
    QList<double> totals = Totals({3000, 1000, 2000, 5000});
    EXPECT_EQ(ComputeLapStats(totals).fastestLap, 1);
    // The engine removes a total; the following lap takes in the removed one's time.
    totals.removeAt(1);
    const TLapStats s = ComputeLapStats(totals);
    EXPECT_EQ(RoundToMs(s.fastest), 3000);
    EXPECT_EQ(s.fastestLap, 0);
    EXPECT_EQ(s.slowestLap, 2);
}

// Laps taken one by one give the figures of the laps taken at once, to the bit: the window keeps
// them up to date lap by lap and takes them whole after a deletion or a load. Odd and even
// counts, ties, laps of equal times and negative laps (the clock set back while running).
TEST(LapStatsKeeper, LapByLapMatchesTheWholeAndAPlainReckoning)
{
    std::vector<qint64> lapsMs;
    quint32 seed = 7;
    for (int i = 0; i < 301; ++i) {
        seed = seed * 1664525u + 1013904223u;
        lapsMs.push_back(i % 50 == 49 ? -3000 : 500 + static_cast<qint64>(seed >> 24) * 40);
    }
    const QList<double> totals = Totals(lapsMs);
    TLapStatsKeeper keeper;
    for (qsizetype n = 0; n < totals.size(); ++n) {
        keeper.Append(totals[n]);
        const TLapStats step = keeper.Stats();
        const TLapStats whole = ComputeLapStats(totals.first(n + 1));
        ASSERT_EQ(step.count, n + 1);
        ASSERT_EQ(step.average, whole.average) << n;
        ASSERT_EQ(step.median, whole.median) << n;
        ASSERT_EQ(step.fastest, whole.fastest) << n;
        ASSERT_EQ(step.slowest, whole.slowest) << n;
        ASSERT_EQ(step.spread, whole.spread) << n;
        ASSERT_EQ(step.fastestLap, whole.fastestLap) << n;
        ASSERT_EQ(step.slowestLap, whole.slowestLap) << n;

        // Against the plain reckoning: the middle of the sorted laps, the two-pass deviation.
        QList<double> laps = LapDurations(totals.first(n + 1));
        std::sort(laps.begin(), laps.end());
        const qsizetype mid = laps.size() / 2;
        const double median = laps.size() % 2 != 0 ? laps[mid] : (laps[mid] + laps[mid - 1]) / 2;
        ASSERT_EQ(step.median, median) << n;
        if (n >= 1) {
            double squares = 0;
            for (double lap : laps)
                squares += (lap - step.average) * (lap - step.average);
            ASSERT_NEAR(step.spread, std::sqrt(squares / static_cast<double>(n)), 1e-9 / MsPerDay) << n;
        }
    }
    // After a change of any other kind the laps are taken whole, and the next lap goes on from there.
    QList<double> fewer = totals.first(120);
    fewer.removeAt(40);
    keeper.Reset(fewer);
    keeper.Append(fewer.constLast() + Ms(2000));
    fewer.append(fewer.constLast() + Ms(2000));
    EXPECT_EQ(keeper.Stats().median, ComputeLapStats(fewer).median);
    EXPECT_EQ(keeper.Stats().count, 120);
    keeper.Reset({});
    EXPECT_EQ(keeper.Stats().count, 0);
    EXPECT_EQ(keeper.Stats().fastestLap, -1);
}

// The chart's columns from the block summaries are LapChartColumns' to the bit, whatever the
// count of laps (around a block's length) and the columns (one, fewer than the laps, more).
TEST(LapChartSeries, ColumnsMatchThoseWorkedOutFromEveryLap)
{
    QList<double> totals;
    TLapChartSeries series;
    quint32 seed = 3;
    double total = 0;
    for (int n = 1; n <= 4200; ++n) {
        seed = seed * 1664525u + 1013904223u;
        totals.append(total += Ms(static_cast<qint64>(seed >> 22) - 300));
        series.Append(total);
        if (n % 97 != 0 && n != 63 && n != 64 && n != 65 && n != 129 && n != 4200)
            continue;
        const QList<double> durations = LapDurations(totals);
        for (int columns : {1, 3, 64, 97, 700, n + 5}) {
            const QList<TLapChartColumn> expected = LapChartColumns(durations, columns);
            const QList<TLapChartColumn> actual = series.Columns(columns);
            ASSERT_EQ(actual.size(), expected.size()) << n << " laps, " << columns << " columns";
            for (qsizetype c = 0; c < expected.size(); ++c) {
                ASSERT_EQ(actual[c].low, expected[c].low) << n << " laps, " << columns << " columns, " << c;
                ASSERT_EQ(actual[c].high, expected[c].high) << n << " laps, " << columns << " columns, " << c;
            }
        }
    }
    TLapChartSeries whole;
    whole.Reset(totals);
    EXPECT_EQ(whole.Count(), totals.size());
    EXPECT_EQ(whole.Columns(333).constLast().high, series.Columns(333).constLast().high);
    EXPECT_TRUE(TLapChartSeries().Columns(100).isEmpty());
}

struct LineCase {
    const char* name;
    int timeFormat;
    bool showDays, showHours;
    const char* expected;
};
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}
class LapStatsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LapStatsLineTest, UsesTheReadoutFormat)
{
    const LineCase& c = GetParam();
    const TLapStats s = ComputeLapStats(Totals({61234, 62345, 70000}));
    const QString line = LapStatsLine(s, {}, [&](double d) {
        return FormatElapsed(d, c.timeFormat, c.showDays, c.showHours, QStringLiteral(":"));
    });
    EXPECT_EQ(line, QString::fromUtf8(c.expected));
}

// 61.234, 62.345, 70 s: average 64.526 (rounded to the ms), median 62.345, deviation 4.773;
// the digits are cut as the readout cuts them.
INSTANTIATE_TEST_SUITE_P(
    Formats, LapStatsLineTest,
    ::testing::Values(LineCase{"Milliseconds", 0, false, false,
                               "Laps: 3 · Average 01:04.526 · Median 01:02.345 · Fastest 01:01.234 · "
                               "Slowest 01:10.000 · Spread 00:04.773"},
                      LineCase{"Hundredths", 1, false, false,
                               "Laps: 3 · Average 01:04.52 · Median 01:02.34 · Fastest 01:01.23 · "
                               "Slowest 01:10.00 · Spread 00:04.77"},
                      LineCase{"Tenths", 2, false, false,
                               "Laps: 3 · Average 01:04.5 · Median 01:02.3 · Fastest 01:01.2 · "
                               "Slowest 01:10.0 · Spread 00:04.7"},
                      LineCase{"Seconds", 3, false, false,
                               "Laps: 3 · Average 01:04 · Median 01:02 · Fastest 01:01 · Slowest "
                               "01:10 · Spread 00:04"},
                      LineCase{"WithDays", 1, true, true,
                               "Laps: 3 · Average 0d 00:01:04.52 · Median 0d 00:01:02.34 · Fastest 0d "
                               "00:01:01.23 · Slowest 0d 00:01:10.00 · Spread 0d 00:00:04.77"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LapStatsLine, NeedsTwoLapsAndUsesTheWordsGiven)
{
    const auto format = [](double d) { return QString::number(RoundToMs(d)); };
    EXPECT_TRUE(LapStatsLine(ComputeLapStats(Totals({1000})), {}, format).isEmpty());
    TLapStatsWords words{QStringLiteral("Runden"),     QStringLiteral("Mittel"),
                         QStringLiteral("Median"),     QStringLiteral("Schnellste"),
                         QStringLiteral("Langsamste"), QStringLiteral("Streuung")};
    EXPECT_EQ(LapStatsLine(ComputeLapStats(Totals({1000, 3000})), words, format),
              QStringLiteral("Runden: 2 · Mittel 2000 · Median 2000 · Schnellste 1000 · Langsamste 3000 · "
                             "Streuung 1414"));
}

// --- the spreadsheet file --------------------------------------------------------------------

TLapCsvValues CsvValues(const QString& prefix, const QList<double>& laps)
{
    return {prefix,
            laps,
            {QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Lap time"),
             QStringLiteral("Total"), QStringLiteral("Lap (s)"), QStringLiteral("Total (s)")},
            [](double d) { return FormatElapsed(d, 1, false, false, QStringLiteral(":")); }};
}

struct QuoteCase {
    const char* name;
    const char* text;
    const char* field;
};
void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}
class CsvFieldTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(CsvFieldTest, QuotesAsRfc4180Asks)
{
    EXPECT_EQ(CsvField(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTest,
                         ::testing::Values(QuoteCase{"Plain", "Lap 3", "Lap 3"},
                                           QuoteCase{"Comma", "Lap, 3", "\"Lap, 3\""},
                                           QuoteCase{"Quote", "The \"big\" 3", "\"The \"\"big\"\" 3\""},
                                           QuoteCase{"LineFeed", "a\nb", "\"a\nb\""},
                                           QuoteCase{"CarriageReturn", "a\r\nb", "\"a\r\nb\""},
                                           QuoteCase{"EdgeBlanks", " 3 ", "\" 3 \""},
                                           QuoteCase{"Empty", "", ""},
                                           QuoteCase{"NonAscii", "Runde 3 ü", "Runde 3 ü"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LapCsv, OneRowPerLapOldestFirstWithSecondsInFullStops)
{
    // A German default locale must not turn the seconds' point into a comma.
    const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const QString csv = BuildLapCsv(CsvValues(QStringLiteral("Lap "), Totals({30250, 40000, 86400000})));
    const QStringList rows = csv.split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 5); // header, three laps, and the end of the last line
    EXPECT_EQ(rows[0], QStringLiteral("No.,Name,Lap time,Total,Lap (s),Total (s)"));
    EXPECT_EQ(rows[1], QStringLiteral("1,Lap 1,00:30.25,00:30.25,30.250,30.250"));
    EXPECT_EQ(rows[2], QStringLiteral("2,Lap 2,00:40.00,01:10.25,40.000,70.250"));
    EXPECT_EQ(rows[3], QStringLiteral("3,Lap 3,00:00.00,01:10.25,86400.000,86470.250"));
    EXPECT_TRUE(rows[4].isEmpty());
    EXPECT_TRUE(EncodeLapCsv(csv).startsWith("\xEF\xBB\xBFNo.,"));
}

TEST(LapCsv, APythonCsvReaderReadsBackTheSameValues)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("laps.csv"));
    // A lap prefix with every character that needs quoting, and one that is not ASCII.
    const QString prefix = QStringLiteral("Tour \"A\", 2\nété ");
    const QList<double> laps = Totals({1234, 98765, 3600001});
    WriteBytes(path, EncodeLapCsv(BuildLapCsv(CsvValues(prefix, laps))));

    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f))))\n"),
                     path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray().size(), 6);
    double previous = 0;
    for (int k = 0; k < 3; ++k) {
        const QJsonArray row = rows[k + 1].toArray();
        ASSERT_EQ(row.size(), 6);
        EXPECT_EQ(row[0].toString(), QString::number(k + 1));
        EXPECT_EQ(row[1].toString(), prefix + QString::number(k + 1));
        EXPECT_EQ(qRound64(row[4].toString().toDouble() * 1000), RoundToMs(laps[k] - previous));
        EXPECT_EQ(qRound64(row[5].toString().toDouble() * 1000), RoundToMs(laps[k]));
        previous = laps[k];
    }
}

// --- the chart -------------------------------------------------------------------------------

TEST(LapChartColumns, FewLapsAreOneBarEachManyShareColumns)
{
    const QList<double> laps{1, 5, 2, 8, 3, 4, 9, 1};
    const QList<TLapChartColumn> own = LapChartColumns(laps, 100);
    ASSERT_EQ(own.size(), 8);
    EXPECT_EQ(own[3].high, 8);
    const QList<TLapChartColumn> shared = LapChartColumns(laps, 3);
    ASSERT_EQ(shared.size(), 3);
    // Columns [0,2) [2,5) [5,8): the bar is the slowest of its laps.
    EXPECT_EQ(shared[0].high, 5);
    EXPECT_EQ(shared[1].high, 8);
    EXPECT_EQ(shared[1].low, 2);
    EXPECT_EQ(shared[2].high, 9);
    // Every lap lands in the column that holds it.
    for (qsizetype k = 0; k < laps.size(); ++k) {
        const int c = LapChartColumnOf(k, laps.size(), 3);
        EXPECT_GE(laps[k], shared[c].low) << k;
        EXPECT_LE(laps[k], shared[c].high) << k;
    }
    EXPECT_EQ(LapChartColumnOf(7, 8, 3), 2);
    EXPECT_EQ(LapChartColumnOf(4, 8, 3), 1);
    EXPECT_EQ(LapChartColumnOf(5, 8, 3), 2);
}

int CountElements(const QString& svg, const QString& name, QString* texts = nullptr)
{
    QXmlStreamReader xml(svg);
    int count = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name) {
            ++count;
            if (texts)
                *texts += xml.readElementText() + QLatin1Char('|');
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return count;
}

TEST(LapChartSvg, MarksFastestAndSlowestAndDrawsTheAverage)
{
    const TLapChartTexts texts{QStringLiteral("Laps <chart>"), QStringLiteral("Fastest"),
                               QStringLiteral("Slowest"), QStringLiteral("Average")};
    const auto format = [](double d) { return FormatElapsed(d, 1, false, false, QStringLiteral(":")); };
    EXPECT_TRUE(BuildLapChartSvg(Totals({1000}), texts, format).isEmpty());

    const QString svg = BuildLapChartSvg(Totals({10000, 20000, 30000, 20000}), texts, format);
    QString labels;
    // One bar per lap besides the frame and the pattern's background.
    EXPECT_EQ(CountElements(svg, QStringLiteral("rect")), 1 + 1 + 4);
    EXPECT_EQ(CountElements(svg, QStringLiteral("text"), &labels), 3);
    EXPECT_EQ(labels, QStringLiteral("Slowest 00:30.00|Fastest 00:10.00|Average 00:20.00|"));
    EXPECT_TRUE(svg.contains(QStringLiteral("<title>Laps &lt;chart&gt;</title>")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke-dasharray")));

    // 100 000 laps stay a page-sized picture.
    QList<double> many;
    for (int k = 1; k <= 100000; ++k)
        many << Ms(k * 1000 + k % 7);
    const QString big = BuildLapChartSvg(many, texts, format);
    EXPECT_LE(CountElements(big, QStringLiteral("rect")), 2 + 320);
    EXPECT_LT(big.size(), 64 * 1024);
}
} // namespace
