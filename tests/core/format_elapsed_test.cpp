/*
 * Checks the text FormatElapsed makes from a duration in days for each format number. Cases cover
 * the days and hours fields shown or hidden and a separator other than a colon. It also checks
 * RoundToMs, SecondsField and reading the time separator from a locale's short time format.
 */
#include "core/date_time.h"
#include "core/format_elapsed.h"

#include <gtest/gtest.h>

namespace {
// One second in days, the unit every function here takes.
constexpr double Sec = 1.0 / 86400.0;

struct FormatCase {
    const char* name;
    double seconds;
    int format;
    bool showDays;
    bool showHours;
    const char* separator;
    const char* expected;
};
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatElapsedTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatElapsedTable, Text)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(
        FormatElapsed(c.seconds * Sec, c.format, c.showDays, c.showHours, QString::fromUtf8(c.separator))
            .toStdString(),
        c.expected);
}

// Formats 0 to 3 give milliseconds, hundredths, tenths and whole seconds, and any other number
// gives whole seconds. Digits are cut only after rounding to a millisecond, so 1.2349 s becomes
// 1.235 s and then 1.235, 1.23 or 1.2, while 0.9996 s becomes 1.000 s. With a dot separator the
// hours show even under an hour, and a negative duration shows its magnitude.
const FormatCase cases[] = {
    {"zero_in_format_0_has_milliseconds", 0, 0, false, false, ":", "00:00.000"},
    {"zero_in_format_1_has_hundredths", 0, 1, false, false, ":", "00:00.00"},
    {"zero_in_format_2_has_tenths", 0, 2, false, false, ":", "00:00.0"},
    {"zero_in_format_3_has_whole_seconds", 0, 3, false, false, ":", "00:00"},
    {"just_below_an_hour_drops_the_hours", 3599.99, 1, false, false, ":", "59:59.99"},
    {"one_hour_shows_hours", 3600, 1, false, true, ":", "01:00:00.00"},
    {"a_day_and_an_hour_has_a_days_prefix", 25 * 3600 + 3 * 60 + 4.5, 2, true, true, ":", "1d 01:03:04.5"},
    {"a_lap_under_a_day_long_total_keeps_the_days_prefix", 12 * 60 + 3.45, 1, true, true, ":",
     "0d 00:12:03.45"},
    {"a_lap_under_an_hour_long_total_keeps_the_hours", 12 * 60 + 3.45, 1, false, true, ":", "00:12:03.45"},
    {"rounding_to_ms_carries_into_the_seconds", 0.9996, 3, false, false, ":", "00:01"},
    {"digits_are_cut_not_rounded_in_format_0", 1.2349, 0, false, false, ":", "00:01.235"},
    {"digits_are_cut_not_rounded_in_format_1", 1.2349, 1, false, false, ":", "00:01.23"},
    {"digits_are_cut_not_rounded_in_format_2", 1.2349, 2, false, false, ":", "00:01.2"},
    {"another_separator_keeps_the_hours_and_the_full_stop", 62.5, 1, false, false, ".", "00.01.02.50"},
    {"a_negative_duration_shows_its_magnitude", -62.5, 1, false, false, ":", "01:02.50"},
    {"a_format_outside_the_range_shows_whole_seconds", 62.5, 7, false, false, ":", "01:02"},
    {"ten_days_widen_the_prefix", 10 * 86400 + 1, 3, true, true, ":", "10d 00:00:01"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FormatElapsedTable, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Halfway cases go to the even millisecond: 0.5 ms gives 0, and both 1.5 and 2.5 give 2.
TEST(RoundToMs, HalfwayGoesToTheEvenNeighbour)
{
    EXPECT_EQ(RoundToMs(0.5 / MsPerDay), 0);
    EXPECT_EQ(RoundToMs(1.5 / MsPerDay), 2);
    EXPECT_EQ(RoundToMs(2.5 / MsPerDay), 2);
}

// Rounds to a millisecond before taking the seconds: 59.9996 s becomes 60.000 s and wraps to 0,
// and one day plus 5 s gives 5.
TEST(SecondsField, WrapsAtTheMinuteAndIgnoresTheSign)
{
    EXPECT_EQ(SecondsField(59.9994 * Sec), 59);
    EXPECT_EQ(SecondsField(59.9996 * Sec), 0);
    EXPECT_EQ(SecondsField(61 * Sec), 1);
    EXPECT_EQ(SecondsField(-61 * Sec), 1);
    EXPECT_EQ(SecondsField(1 + 5 * Sec), 5);
}

TEST(LocaleTimeSeparator, ComesFromTheShortTimeFormat)
{
    EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral(":"));
    EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::Finnish, QLocale::Finland)), QStringLiteral("."));
}
} // namespace
