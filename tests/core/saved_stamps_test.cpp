// Local stamps read back as UTC-based stamps in Berlin's zone, across both changes of 2026:
// 29 March 02:00 -> 03:00 (skipped hour) and 25 October 03:00 -> 02:00 (repeated hour).
#include "core/saved_stamps.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

namespace {
TDateTime Utc(int month, int day, int hour, int minute)
{
    return StampFromMSecsSinceEpoch(
        QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch());
}

// A wall-clock reading as the file keeps it.
TDateTime Wall(int month, int day, int hour, int minute)
{
    return Utc(month, day, hour, minute);
}

struct Berlin : ::testing::Test {
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        qunsetenv("TZ");
        tzset();
    }
};

struct ReadingCase {
    const char* name;
    TDateTime local;
    QList<TDateTime> expected;
};
void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocalReadings : public Berlin, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(LocalReadings, AreEveryMomentTheWallClockShowedThat)
{
    const QList<TDateTime> got = UtcReadingsOfLocalStamp(GetParam().local);
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(RoundToMs(got[i] - GetParam().expected[i]), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, LocalReadings,
    ::testing::Values(
        ReadingCase{"summer_noon", Wall(7, 1, 12, 0), {Utc(7, 1, 10, 0)}},
        ReadingCase{"winter_noon", Wall(1, 10, 12, 0), {Utc(1, 10, 11, 0)}},
        ReadingCase{"repeated_hour_has_two", Wall(10, 25, 2, 10), {Utc(10, 25, 0, 10), Utc(10, 25, 1, 10)}},
        ReadingCase{"just_before_the_repeat", Wall(10, 25, 1, 50), {Utc(10, 24, 23, 50)}},
        ReadingCase{"skipped_hour_reads_as_before", Wall(3, 29, 2, 30), {Utc(3, 29, 1, 30)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Berlin, AStoredUtcStampDecidesOnlyWhenItAgreesWithTheLocalOne)
{
    const TDateTime secondPass = Utc(10, 25, 1, 10);
    const QList<TDateTime> decided = SavedStampReadings(Wall(10, 25, 2, 10), secondPass);
    ASSERT_EQ(decided.size(), 1);
    EXPECT_EQ(RoundToMs(decided[0] - secondPass), 0);
    // Left by a version that rewrote only the local stamp: ignored.
    EXPECT_EQ(SavedStampReadings(Wall(10, 25, 2, 10), Utc(10, 20, 9, 0)).size(), 2);
    EXPECT_EQ(SavedStampReadings(Wall(10, 25, 2, 10), std::nullopt).size(), 2);
}

struct ChoiceCase {
    const char* name;
    TDateTime start, lapStart, stop;
    bool running;
    TDateTime expectedStart, expectedStop;
};
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class StampChoice : public Berlin, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(StampChoice, KeepsStartBeforeStopBeforeNow)
{
    const auto& c = GetParam();
    const TDateTime now = Utc(10, 26, 12, 0);
    const TRestoredStamps got =
        ChooseStampReadings(UtcReadingsOfLocalStamp(c.start), UtcReadingsOfLocalStamp(c.lapStart),
                            UtcReadingsOfLocalStamp(c.stop), now, c.running);
    EXPECT_EQ(RoundToMs(got.start - c.expectedStart), 0);
    EXPECT_EQ(RoundToMs(got.stop - c.expectedStop), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OlderFiles, StampChoice,
    ::testing::Values(
        // 02:50 summer time, then 02:10 winter time: only the second pass of the stop follows.
        ChoiceCase{"stop_after_start_needs_second_pass", Wall(10, 25, 2, 50), Wall(10, 25, 2, 50),
                   Wall(10, 25, 2, 10), false, Utc(10, 25, 0, 50), Utc(10, 25, 1, 10)},
        // Both passes keep the order: without a UTC stamp the first is as good a guess as any.
        ChoiceCase{"either_pass_would_do_takes_the_first", Wall(10, 25, 1, 50), Wall(10, 25, 1, 50),
                   Wall(10, 25, 2, 10), false, Utc(10, 24, 23, 50), Utc(10, 25, 0, 10)},
        ChoiceCase{"plain_day", Wall(7, 1, 9, 0), Wall(7, 1, 9, 30), Wall(7, 1, 10, 0), false,
                   Utc(7, 1, 7, 0), Utc(7, 1, 8, 0)},
        // A running watch's stop is older than its start.
        ChoiceCase{"running_with_an_older_stop", Wall(10, 25, 2, 40), Wall(10, 25, 2, 40),
                   Wall(10, 25, 2, 30), true, Utc(10, 25, 0, 40), Utc(10, 25, 0, 30)}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
