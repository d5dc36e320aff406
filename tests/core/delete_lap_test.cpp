/*
 * Checks that deleting a lap keeps the total and the remaining lap totals. The lap in progress
 * then runs from the newest remaining lap, or from the start when none are left. An index out of
 * range returns false and changes nothing.
 */
#include "core/stopwatch.h"
#include "support/fakes/fake_clock.h"

#include <gtest/gtest.h>

namespace {
// Laps at totals 10 s, 25 s and 40 s taken on a running watch.
struct DeleteLap : ::testing::Test {
    TFakeClock clock;
    TStopwatch watch{clock};
    void SetUp() override
    {
        watch.IsClear = true;
        watch.BeginRun();
        for (int s : {10, 15, 15}) {
            clock.AdvanceMs(s * 1000);
            watch.AddLap();
        }
        clock.AdvanceMs(5000);
        watch.StampNow();
    }
    // Both round days to whole milliseconds, so the checks do not depend on floating-point error.
    qint64 LapMs() const { return RoundToMs(watch.LapTime()); }
    qint64 Ms(double days) const { return RoundToMs(days); }
};

TEST_F(DeleteLap, TheNewestLapGoneTheLapInProgressRunsFromThePreviousTotal)
{
    EXPECT_EQ(LapMs(), 5000);
    ASSERT_TRUE(watch.DeleteLap(2));
    // With the 40 s lap gone, the lap in progress runs from 25 s to the 45 s total: 20000 ms.
    EXPECT_EQ(LapMs(), 20000);
    EXPECT_EQ(Ms(watch.Total()), 45000) << "the total is untouched";
}

TEST_F(DeleteLap, AMiddleLapGoneKeepsTheOtherTotalsAndTheLapInProgress)
{
    ASSERT_TRUE(watch.DeleteLap(1));
    ASSERT_EQ(watch.Laps.size(), 2);
    EXPECT_EQ(Ms(watch.Laps[0]), 10000);
    EXPECT_EQ(Ms(watch.Laps[1]), 40000);
    EXPECT_EQ(LapMs(), 5000);
}

TEST_F(DeleteLap, TheLastLapGoneRunsTheLapFromTheStart)
{
    // Index 0 three times empties the list, since each deletion moves the later laps down.
    for (int k : {0, 0, 0})
        ASSERT_TRUE(watch.DeleteLap(k));
    EXPECT_TRUE(watch.Laps.isEmpty());
    EXPECT_EQ(LapMs(), 45000);
}

TEST_F(DeleteLap, OutOfRangeChangesNothing)
{
    const TDateTime lapStart = watch.LapStartStamp;
    EXPECT_FALSE(watch.DeleteLap(3));
    EXPECT_FALSE(watch.DeleteLap(-1));
    EXPECT_EQ(watch.Laps.size(), 3);
    EXPECT_EQ(watch.LapStartStamp, lapStart);
}
} // namespace
