// The results text on its own: building, reading fields by position, and loading fixture
// files as they come from other languages, systems and editors.
#include "core/date_time.h"
#include "core/results_text.h"
#include "core/time_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A day in milliseconds.
constexpr qint64 Day = 86400000;
// Times are held as fractions of a day. For example, 43200000 ms gives 0.5.
double Ms(qint64 ms)
{
    return ms / MsPerDay;
}
// Rounds each time back to whole milliseconds, so that lists of times compare exactly despite
// floating-point error.
QList<qint64> ToMs(const QList<double>& days)
{
    QList<qint64> out;
    for (double d : days)
        out << RoundToMs(d);
    return out;
}

// --- one field -------------------------------------------------------------------------------

struct FieldCase {
    const char* name;
    const char* text;
    qint64 ms;
};
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}
class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, ReadsByPosition)
{
    // Compares after rounding to the millisecond, so a parsed day fraction matches its
    // whole-millisecond count.
    EXPECT_EQ(RoundToMs(ReadResultsField(QString::fromUtf8(GetParam().text))), GetParam().ms);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTest,
    ::testing::Values(FieldCase{"FullTime", "01:02:03.004", 3723004},
                      FieldCase{"NineCharactersAreMinutesSecondsMs", "12:34.567", 754567},
                      FieldCase{"AnySeparatorsAtTheirPlaces", "01.02.03.004", 3723004},
                      FieldCase{"MissingMillisecondsReadAsZero", "00:00:05", 5000},
                      FieldCase{"UnreadableMillisecondsReadAsZero", "00:00:05.x1y", 5000},
                      FieldCase{"HoursOutOfRangeGiveZero", "24:00:00.000", 0},
                      FieldCase{"MinutesOutOfRangeGiveZero", "00:60:00.000", 0},
                      FieldCase{"SecondsOutOfRangeGiveZero", "00:00:60.000", 0},
                      FieldCase{"LettersGiveZero", "ab:cd:ef.ghi", 0},
                      FieldCase{"SignGivesZero", "+1:00:00.000", 0},
                      FieldCase{"TooShortGivesZero", "5:00", 0}, FieldCase{"EmptyGivesZero", "", 0},
                      FieldCase{"OneDayPrefix", "1d 00:00:05.000", Day + 5000},
                      FieldCase{"ZeroDayPrefix", "0d 00:01:00.000", 60000},
                      FieldCase{"DaysWithNineCharacterTime", "2d 00:05.250", 2 * Day + 5250},
                      FieldCase{"UnreadableDaysCountAsZero", "xd 00:00:01.000", 1000},
                      FieldCase{"NegativeDaysCountAsZero", "-3d 00:00:01.000", 1000},
                      FieldCase{"AbsurdDaysCountAsZero", "999999999d 00:00:01.000", 1000},
                      FieldCase{"SurroundingBlanksAreIgnored", " 00:00:02.500 ", 2500},
                      FieldCase{"SpaceWithoutTimeGivesDaysOnly", "3d ", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator is written only between hours, minutes and seconds; the milliseconds always follow
// a full stop.
TEST(TimeText, WritesHoursMinutesSecondsAndMillisecondsWithTheSeparator)
{
    EXPECT_EQ(TimeToText(Ms(3723004), QStringLiteral(":")), QStringLiteral("01:02:03.004"));
    EXPECT_EQ(TimeToText(Ms(3723004), QStringLiteral(".")), QStringLiteral("01.02.03.004"));
    // Hours wrap at a day; the days prefix carries the rest.
    EXPECT_EQ(TimeToText(Ms(Day + 5000), QStringLiteral(":")), QStringLiteral("00:00:05.000"));
    // Rounded, not cut: a hair under a second is that second.
    EXPECT_EQ(TimeToText(Ms(999) + 0.9 / MsPerDay, QStringLiteral(":")), QStringLiteral("00:00:01.000"));
}

// --- building --------------------------------------------------------------------------------

TEST(BuildResults, TwoLapsGiveThreeLinesNewestFirst)
{
    // The running lap becomes the newest line, numbered one past the stored laps. Each stored
    // total gives its lap as the difference from the previous total: 70250 - 30250 = 40000 ms for
    // lap 2.
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    v.lap = Ms(5120);
    v.total = Ms(75370);
    v.laps = {Ms(30250), Ms(70250)};
    const QString text = JoinResultsLines(BuildResultsLines(v, QStringLiteral(":")));
    EXPECT_EQ(text, QStringLiteral("Lap 3\t00:00:05.120\t00:01:15.370\r\n"
                                   "Lap 2\t00:00:40.000\t00:01:10.250\r\n"
                                   "Lap 1\t00:00:30.250\t00:00:30.250\r\n"));
}

TEST(BuildResults, NoLapsGiveOneLineNumberedOne)
{
    // With no stored laps and zero values, a single line is still written: the running lap,
    // numbered 1, with zero times.
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    const QStringList lines = BuildResultsLines(v, QStringLiteral(":"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Lap 1\t00:00:00.000\t00:00:00.000")});
}

TEST(BuildResults, ShowDaysPutsADaysPrefixOnEveryField)
{
    TResultsValues v;
    // The prefix is joined straight to the number, with no space added, which gives "Lap2".
    v.lapPrefix = QStringLiteral("Lap");
    v.showDays = true;
    v.lap = Ms(Day + 2000);
    v.total = Ms(Day + 5000);
    v.laps = {Ms(3000)};
    EXPECT_EQ(BuildResultsLines(v, QStringLiteral(":")),
              (QStringList{QStringLiteral("Lap2\t1d 00:00:02.000\t1d 00:00:05.000"),
                           QStringLiteral("Lap1\t0d 00:00:03.000\t0d 00:00:03.000")}));
    // Days come from the rounded value: half a millisecond under a day is a whole day.
    EXPECT_EQ(FormatExportTime(1.0 - 0.4 / MsPerDay, true, QStringLiteral(":")),
              QStringLiteral("1d 00:00:00.000"));
}

TEST(BuildResults, FileBytesAreUtf8WithMark)
{
    // The encoded bytes are a UTF-8 byte order mark, then UTF-8 text (ä as C3 A4), and a CR LF
    // after every line, the last one included.
    const QByteArray bytes = EncodeResultsFile({QStringLiteral("Runde 1\tä")});
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBFRunde 1\t\xC3\xA4\r\n"));
}

// --- loading fixture files -------------------------------------------------------------------

TLoadedResults LoadBytes(const QByteArray& bytes)
{
    // Takes the same path as a file being loaded: decode the bytes, split the text into lines,
    // then parse the lines.
    return ParseResultsLines(SplitLines(DecodeResultsFile(bytes)));
}

QByteArray Fixture(const char* name)
{
    // RESULTS_FIXTURES names the fixture directory and is given to the test at build time.
    QFile f(QStringLiteral(RESULTS_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) {
        // Only records the failure: the empty bytes are still returned, so the case goes on and
        // also fails on its values.
        ADD_FAILURE() << "missing fixture " << name;
    }
    return f.readAll();
}

// When loaded is false, lap and total are not checked, and the loaded laps must be empty whatever
// the laps field holds.
struct FileCase {
    const char* name;
    const char* file;
    bool loaded;
    qint64 lap;
    qint64 total;
    QList<qint64> laps;
    const char* firstColumn; // the decoded lap name of line 1, when it matters
};
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}
class FixtureTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FixtureTest, Loads)
{
    const FileCase& c = GetParam();
    const QByteArray bytes = Fixture(c.file);
    const TLoadedResults r = LoadBytes(bytes);
    // Stops the case when loading did not succeed as expected, since the values below would be
    // meaningless.
    ASSERT_EQ(r.loaded, c.loaded);
    if (c.loaded) {
        EXPECT_EQ(RoundToMs(r.lap), c.lap);
        EXPECT_EQ(RoundToMs(r.total), c.total);
    }
    EXPECT_EQ(ToMs(r.laps), c.loaded ? c.laps : QList<qint64>{});
    if (c.firstColumn) {
        // Checks decoding on its own, apart from parsing: the raw first column must come out as
        // the expected non-ASCII text.
        EXPECT_EQ(DecodeResultsFile(bytes).section(QLatin1Char('\t'), 0, 0),
                  QString::fromUtf8(c.firstColumn));
    }
}

// Totals of laps 1 and 2 (30.25 s and 70.25 s), the same as in the building test.
const QList<qint64> TwoLaps{30250, 70250};

// Line one holds the running lap and the total. A zero lap there, or an unreadable or missing
// total, rejects the whole file. Bad lines further down are only skipped. The files cover other
// encodings and line endings as well.
INSTANTIATE_TEST_SUITE_P(
    Files, FixtureTest,
    ::testing::Values(
        FileCase{"AnotherLanguageInColumnOne", "other_language.txt", true, 5120, 75370, TwoLaps, "ラップ3"},
        FileCase{"NineCharacterFields", "nine_characters.txt", true, 5120, 75370, {70250}, nullptr},
        FileCase{"ZeroLapOnLineOneLoadsNothing", "zero_first_lap.txt", false, 0, 0, {}, nullptr},
        FileCase{"UnreadableTotalOnLineOneLoadsNothing", "zero_first_total.txt", false, 0, 0, {}, nullptr},
        FileCase{"MissingTotalOnLineOneLoadsNothing", "missing_total_first.txt", false, 0, 0, {}, nullptr},
        FileCase{"GarbageLinesAreSkipped", "garbage_lines.txt", true, 5120, 75370, {30250}, nullptr},
        FileCase{"LinesMissingColumnsAreSkipped", "missing_columns.txt", true, 5120, 75370, {30250}, nullptr},
        FileCase{"EmptyFileLoadsNothing", "empty.txt", false, 0, 0, {}, nullptr},
        FileCase{"MarkOnlyLoadsNothing", "bom_only.txt", false, 0, 0, {}, nullptr},
        FileCase{"AnsiWithoutMark", "ansi.txt", true, 5120, 75370, TwoLaps, "Étape n°3"},
        FileCase{"Utf16LittleEndian", "utf16le.txt", true, 5120, 75370, TwoLaps, "Kierros 3"},
        FileCase{"Utf16BigEndian", "utf16be.txt", true, 5120, 75370, TwoLaps, "Круг 3"},
        FileCase{"FullStopSeparatorsAndBareLineFeeds", "dot_separator_lf.txt", true, 5120, 75370, TwoLaps,
                 nullptr},
        FileCase{"DaysPrefixesAndAZeroLapTotalDropped", "days.txt", true, 5000, Day + 5000, {Day}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadResults, AHundredThousandLapFileLoadsEveryLapInOrder)
{
    // The i % 7 term gives each lap a few extra milliseconds that vary from lap to lap. The last
    // stored total is 100000 * 1234 + 5 = 123400005 ms, and the overall total is 123400999 ms.
    constexpr int n = 100000;
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    for (int i = 1; i <= n; ++i)
        v.laps << Ms(qint64(i) * 1234 + i % 7);
    v.total = Ms(qint64(n) * 1234 + 999);
    v.lap = Ms(999);
    // 123400999 ms is past a day (86400000 ms), so the fields are written with days prefixes.
    v.showDays = true; // the total is past a day, so every field carries its days
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("many.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written with the same builder and encoder used for saving, so the test is a full round trip
    // through a file.
    f.write(EncodeResultsFile(BuildResultsLines(v, QStringLiteral(":"))));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const TLoadedResults r = LoadBytes(f.readAll());
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(RoundToMs(r.total), RoundToMs(v.total));
    EXPECT_EQ(RoundToMs(r.lap), 999);
    // Every lap must come back, in the same order, to the millisecond.
    EXPECT_EQ(ToMs(r.laps), ToMs(v.laps));
}
} // namespace
