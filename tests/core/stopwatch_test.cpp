#include "core/stopwatch.h"

#include <gtest/gtest.h>

namespace {
qint64 Ms(double days)
{
    return RoundToMs(days);
}

// A stopwatch as the main window drives it: run() = BeginRun, passes stamp the clock.
struct Fixture : ::testing::Test {
    TFakeClock clock;
    TStopwatch w{clock};
    void SetUp() override { w.Clear(); }
    void Pass(qint64 ms)
    {
        clock.AdvanceMs(ms);
        w.StampNow();
    }
};

using StopwatchTest = Fixture;

TEST_F(StopwatchTest, ResumeLeavesThePauseOutOfTotalAndLap)
{
    w.BeginRun();
    Pass(5000);
    w.EndRun();
    clock.AdvanceMs(10000); // stopped: nobody stamps
    w.BeginRun();
    EXPECT_EQ(Ms(w.Total()), 5000);
    EXPECT_EQ(Ms(w.LapTime()), 5000);
    Pass(1000);
    EXPECT_EQ(Ms(w.Total()), 6000);
}

TEST_F(StopwatchTest, StopFreezesAtTheLastStampNotTheClick)
{
    w.BeginRun();
    Pass(2000);
    clock.AdvanceMs(20); // the click comes between two passes
    w.EndRun();
    EXPECT_EQ(Ms(w.StopStamp - w.StartStamp), 2000);
    EXPECT_EQ(Ms(w.Total()), 2000);
}

TEST_F(StopwatchTest, LapsKeepTheirRelations)
{
    w.BeginRun();
    Pass(3000);
    w.AddLap();
    EXPECT_EQ(Ms(w.Laps[0]), 3000);
    EXPECT_EQ(Ms(w.LapTime()), 0);
    Pass(2000);
    w.AddLap();
    EXPECT_EQ(Ms(w.Laps[1] - w.Laps[0]), 2000);
    // After a lap, the lap start is the start plus the newest total, also across a pause.
    w.EndRun();
    clock.AdvanceMs(7000);
    w.BeginRun();
    EXPECT_EQ(Ms(w.LapStartStamp - (w.StartStamp + w.Laps.last())), 0);
}

TEST_F(StopwatchTest, ClearShowsZeroButKeepsTheOldStamps)
{
    w.BeginRun();
    Pass(4000);
    w.EndRun();
    const TDateTime start = w.StartStamp, stop = w.StopStamp;
    w.Clear();
    EXPECT_EQ(w.Total(), 0.0);
    EXPECT_TRUE(w.Laps.isEmpty());
    EXPECT_EQ(w.StartStamp, start);
    EXPECT_EQ(w.StopStamp, stop);
    clock.AdvanceMs(9000);
    w.BeginRun(); // a start from clear begins at zero
    EXPECT_EQ(Ms(w.Total()), 0);
}

TEST_F(StopwatchTest, LayoutFlagsFollowTheTotal)
{
    w.BeginRun();
    Pass(3599'999);
    w.UpdateLayoutFlags();
    EXPECT_FALSE(w.ShowHours);
    Pass(1);
    w.UpdateLayoutFlags();
    EXPECT_TRUE(w.ShowHours);
    EXPECT_FALSE(w.ShowDays);
    Pass(86'400'000 - 3'600'000);
    w.UpdateLayoutFlags();
    EXPECT_TRUE(w.ShowDays);
}

// The metronome rule: one tick per change of the seconds field.
TEST_F(StopwatchTest, TicksOncePerSecondsFieldChange)
{
    w.BeginRun();
    int ticks = 0;
    for (int i = 0; i < 33; ++i) { // about one second of 33 ms passes
        Pass(33);
        ticks += w.TakeTick();
    }
    EXPECT_EQ(ticks, 1) << "first tick when the total reaches 1 s";

    Pass(58'000 - 1089); // total 58.000 s
    ticks = w.TakeTick();
    Pass(1000); // 59
    ticks += w.TakeTick();
    Pass(1000); // 0 of the next minute
    ticks += w.TakeTick();
    EXPECT_EQ(ticks, 3) << "59 to 0 is a change too";

    Pass(2500); // a late update skips a whole second
    EXPECT_TRUE(w.TakeTick());
    EXPECT_FALSE(w.TakeTick()) << "a skipped second gives one tick, not two";
}

TEST_F(StopwatchTest, SwitchingTheMetronomeOnDoesNotTickAtOnce)
{
    w.BeginRun();
    Pass(4700);
    w.LastTickSecond = static_cast<quint16>(w.CurrentSecond()); // what the menu does
    EXPECT_FALSE(w.TakeTick());
    Pass(300);
    EXPECT_TRUE(w.TakeTick());
}

TEST_F(StopwatchTest, ResumeDoesNotTickForTheSecondAlreadyShown)
{
    w.BeginRun();
    Pass(3400);
    w.EndRun();
    clock.AdvanceMs(60'000);
    w.BeginRun();
    Pass(33);
    EXPECT_FALSE(w.TakeTick());
}

TEST_F(StopwatchTest, RestoringAStoppedWatchLeavesTheClosedTimeOut)
{
    w.BeginRun();
    Pass(83'450);
    w.EndRun();
    clock.AdvanceMs(3'600'000);
    w.StampNow();
    w.RestoreStopped();
    EXPECT_EQ(Ms(w.Total()), 83'450);
}

// The clock is wall-clock UTC: a manual jump moves a running total, a zone change does not.
TEST(StopwatchClock, AClockJumpMovesTheTotal)
{
    TFakeClock clock;
    TStopwatch w{clock};
    w.Clear();
    w.BeginRun();
    clock.AdvanceMs(3'600'000);
    w.StampNow();
    EXPECT_EQ(RoundToMs(w.Total()), 3'600'000);
}

TEST(StopwatchClock, ADaylightSavingChangeDoesNotMoveTheTotal)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // 2026-10-25 00:30 UTC is 02:30 summer time; one hour later the wall clock reads 02:30 again.
    const qint64 before = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch();
    TFakeClock clock(before);
    TStopwatch w{clock};
    w.Clear();
    w.BeginRun();
    clock.AdvanceMs(3'600'000);
    w.StampNow();
    const TDateTime localBefore = LocalFromUtcStamp(w.StartStamp);
    const TDateTime localAfter = LocalFromUtcStamp(w.NowStamp.load());
    EXPECT_EQ(RoundToMs(localAfter - localBefore), 0) << "the wall clock went back an hour";
    EXPECT_EQ(RoundToMs(w.Total()), 3'600'000) << "the stopwatch did not";
    // And the local form comes back to the same UTC stamp.
    EXPECT_EQ(RoundToMs(UtcFromLocalStamp(LocalFromUtcStamp(w.StartStamp)) - w.StartStamp), 0);
    qunsetenv("TZ");
    tzset();
}
} // namespace
