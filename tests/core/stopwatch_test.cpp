/*
 * Drives TStopwatch with a fake clock the way the main window does: BeginRun and EndRun open and
 * close runs, StampNow records the clock, and totals, lap times and laps are read from the stamps
 * in between. Later groups restore a watch from saved stamps, whose bad or out-of-order values
 * must end up as start ≤ lap start ≤ now, and from parsed results lines; then they check that a
 * start carries on from the restored total. The last tests show that the count follows UTC, so a
 * manual clock jump moves it and a daylight-saving change does not.
 */
#include "core/stopwatch.h"

#include "core/results_text.h"
#include "support/fakes/fake_clock.h"

#include <limits>

#include <gtest/gtest.h>

namespace {
// Stamps are day fractions; rounding to whole milliseconds lets durations be compared exactly.
qint64 Ms(double days)
{
    return RoundToMs(days);
}

// A stopwatch as the main window drives it: run() = BeginRun, passes stamp the clock.
struct Fixture : ::testing::Test {
    // Advancing this clock alone does not change what the watch shows; only a stamp or a run
    // change takes in the new time.
    TFakeClock clock;
    TStopwatch w{clock};
    // Each test starts from a cleared watch.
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
    // After 5 s of running and a 10 s pause, both the total and the lap time are 5000 ms: no lap
    // was taken, so the lap started with the run, and the pause is left out.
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
    // The 20 ms between the last pass and EndRun are not counted: the stop is the stamp taken 2000
    // ms after the start.
    EXPECT_EQ(Ms(w.StopStamp - w.StartStamp), 2000);
    EXPECT_EQ(Ms(w.Total()), 2000);
}

TEST_F(StopwatchTest, LapsKeepTheirRelations)
{
    w.BeginRun();
    Pass(3000);
    w.AddLap();
    // A lap stores the running total at that moment, and the lap time restarts at zero.
    EXPECT_EQ(Ms(w.Laps[0]), 3000);
    EXPECT_EQ(Ms(w.LapTime()), 0);
    Pass(2000);
    w.AddLap();
    // Laps hold running totals, 3000 and then 5000, so the second lap's own length is their
    // difference.
    EXPECT_EQ(Ms(w.Laps[1] - w.Laps[0]), 2000);
    // After a lap, the lap start is the start plus the newest total, also across a pause.
    w.EndRun();
    clock.AdvanceMs(7000);
    w.BeginRun();
    // The 7 s pause moves start and lap start alike, so their gap stays the newest lap total of
    // 5000 ms.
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
    // Clear resets what is shown but leaves StartStamp and StopStamp as they were.
    EXPECT_EQ(w.StartStamp, start);
    EXPECT_EQ(w.StopStamp, stop);
    clock.AdvanceMs(9000);
    w.BeginRun(); // a start from clear begins at zero
    // Although the kept stamps are over 9 s old, a start from clear counts from zero.
    EXPECT_EQ(Ms(w.Total()), 0);
}

TEST_F(StopwatchTest, LayoutFlagsFollowTheTotal)
{
    w.BeginRun();
    // One millisecond short of an hour there is no hours field; it appears at exactly 3,600,000
    // ms.
    Pass(3599'999);
    w.UpdateLayoutFlags();
    EXPECT_FALSE(w.ShowHours);
    Pass(1);
    w.UpdateLayoutFlags();
    EXPECT_TRUE(w.ShowHours);
    EXPECT_FALSE(w.ShowDays);
    // This brings the total to exactly 86,400,000 ms, one day, where the days field appears.
    Pass(86'400'000 - 3'600'000);
    w.UpdateLayoutFlags();
    EXPECT_TRUE(w.ShowDays);
}

// The metronome rule: one tick per change of the seconds field.
TEST_F(StopwatchTest, TicksOncePerSecondsFieldChange)
{
    w.BeginRun();
    int ticks = 0;
    // 33 passes of 33 ms reach 1089 ms; the seconds field changes once, at the pass that crosses
    // 1000 ms.
    for (int i = 0; i < 33; ++i) { // about one second of 33 ms passes
        Pass(33);
        ticks += w.TakeTick();
    }
    EXPECT_EQ(ticks, 1) << "first tick when the total reaches 1 s";

    // From 1.089 s to 58.000 s the field jumps from 1 to 58, which is one change and so one tick.
    Pass(58'000 - 1089); // total 58.000 s
    ticks = w.TakeTick();
    Pass(1000); // 59
    ticks += w.TakeTick();
    Pass(1000); // 0 of the next minute
    ticks += w.TakeTick();
    EXPECT_EQ(ticks, 3) << "59 to 0 is a change too";

    // From 0 to 2 skips second 1; TakeTick reports the change once and then holds the new second,
    // so the next call returns false.
    Pass(2500); // a late update skips a whole second
    EXPECT_TRUE(w.TakeTick());
    EXPECT_FALSE(w.TakeTick()) << "a skipped second gives one tick, not two";
}

TEST_F(StopwatchTest, SwitchingTheMetronomeOnDoesNotTickAtOnce)
{
    w.BeginRun();
    Pass(4700);
    // At 4.7 s the field shows 4; storing it stops an immediate tick, and the next one waits for 5
    // at 5.0 s.
    w.LastTickSecond = static_cast<quint16>(w.CurrentSecond()); // what the menu does
    EXPECT_FALSE(w.TakeTick());
    Pass(300);
    EXPECT_TRUE(w.TakeTick());
}

TEST_F(StopwatchTest, ResumeDoesNotTickForTheSecondAlreadyShown)
{
    w.BeginRun();
    // No TakeTick runs during these 3.4 s, so the false result after the resume, at 3.433 s, shows
    // that the resume itself lines the tick state up with second 3.
    Pass(3400);
    w.EndRun();
    clock.AdvanceMs(60'000);
    w.BeginRun();
    Pass(33);
    EXPECT_FALSE(w.TakeTick());
}

// A saved stamp as the program writes it: the local stamp and the UTC one beside it.
TSavedStamp Saved(TDateTime utc)
{
    // Both halves come from one UTC stamp, so they agree.
    return {LocalFromUtcStamp(utc), utc};
}

TEST_F(StopwatchTest, RestoringAStoppedWatchLeavesTheClosedTimeOut)
{
    w.BeginRun();
    Pass(60'000);
    w.AddLap();
    Pass(23'450);
    w.EndRun();
    // Fields in order: the start, lap start and stop stamps, the clear flag, the stopped flag, the
    // laps.
    const TSavedStopwatch saved{
        Saved(w.StartStamp), Saved(w.LapStartStamp), Saved(w.StopStamp), false, true, w.Laps};
    clock.AdvanceMs(3'600'000);
    TStopwatch next{clock};
    // LoadSaved returns whether the watch was running, so a stopped one gives false.
    EXPECT_FALSE(next.LoadSaved(saved));
    // The hour between save and load is not counted: the total is stop minus start, 60,000 +
    // 23,450 ms, and the lap time is stop minus lap start.
    EXPECT_EQ(Ms(next.Total()), 83'450);
    EXPECT_EQ(Ms(next.LapTime()), 23'450);
    EXPECT_EQ(next.Laps, w.Laps);
    next.BeginRun();
    clock.AdvanceMs(1000);
    next.StampNow();
    EXPECT_EQ(Ms(next.Total()), 84'450) << "a start continues from the frozen total";
}

// --- loading a saved state ----------------------------------------------------------------------

constexpr qint64 StartUpMs = 300; // from the saved state's load to the start of a running watch
constexpr qint64 Hour = 3'600'000;
// Marks an absent stamp; the test turns it into a default TSavedStamp.
constexpr qint64 Missing = std::numeric_limits<qint64>::min();

struct SavedCase {
    const char* name;
    bool clear;
    bool stopped;
    qint64 start, lapStart, stop; // ms from the load's NowStamp; Missing: no value
    QList<double> lapsMs;         // as read (NaN: did not read)
    qint64 total, lap;            // expected after the start-up (a running watch has run on)
    QList<qint64> laps;
};
void PrintTo(const SavedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadSaved : public Fixture, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(LoadSaved, ComesBackAsSavedWithItsStampsInOrder)
{
    const SavedCase& c = GetParam();
    // Every saved stamp in a case is placed relative to the stamp the watch holds when the load
    // begins.
    const TDateTime now = w.NowStamp.load();
    // Milliseconds become day fractions by dividing by MsPerDay.
    auto stamp = [&](qint64 ms) { return ms == Missing ? TSavedStamp{} : Saved(now + ms / MsPerDay); };
    TSavedStopwatch saved{stamp(c.start), stamp(c.lapStart), stamp(c.stop), c.clear, c.stopped, {}};
    for (const double ms : c.lapsMs)
        saved.Laps << ms / MsPerDay;

    const bool running = w.LoadSaved(saved);
    EXPECT_EQ(running, !c.stopped);
    clock.AdvanceMs(StartUpMs);
    // A running watch is restored without counting on; the caller's start brings in the StartUpMs
    // passed since the load.
    if (running)
        w.BeginRun(); // what the window's start does
    EXPECT_EQ(Ms(w.Total()), c.total);
    EXPECT_EQ(Ms(w.LapTime()), c.lap);
    QList<qint64> laps;
    for (const double l : std::as_const(w.Laps))
        laps << Ms(l);
    EXPECT_EQ(laps, c.laps);
    // A clear but running watch is no longer clear once it has started.
    EXPECT_EQ(w.IsClear, c.clear && c.stopped);
    // Whatever was read, the stamps end in order.
    EXPECT_LE(Ms(w.StartStamp - w.LapStartStamp), 0);
    EXPECT_LE(Ms(w.LapStartStamp - w.NowStamp.load()), 0);
    if (!running) {
        EXPECT_EQ(Ms(w.StopStamp - w.NowStamp.load()), 0) << "a stopped watch is stopped at the load";
    }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Stopped cases: total is stop minus start, lap time is stop minus lap start. In the running case
// the saved stop, two hours back and older than the start, is ignored and counting runs from the
// start. A stop before the start freezes at zero; a lap start after the stop or before the start
// is pulled back to it; a start or lap start ahead of the clock becomes the load. NaN, negative
// and huge laps are dropped and the rest sorted.
INSTANTIATE_TEST_SUITE_P(
    Stopwatch, LoadSaved,
    ::testing::Values(
        SavedCase{"stopped_an_hour_ago_keeps_its_frozen_total_and_lap",
                  false,
                  true,
                  -Hour - 83'450,
                  -Hour - 23'450,
                  -Hour,
                  {60'000},
                  83'450,
                  23'450,
                  {60'000}},
        SavedCase{"running_counts_the_closed_time_and_the_start_up",
                  false,
                  false,
                  -Hour - 83'450,
                  -Hour - 23'450,
                  -2 * Hour,
                  {60'000},
                  Hour + 83'450 + StartUpMs,
                  Hour + 23'450 + StartUpMs,
                  {60'000}},
        SavedCase{"clear_comes_back_at_zero", true, true, -5000, -5000, -1000, {}, 0, 0, {}},
        SavedCase{"clear_but_running_starts_from_zero", true, false, -5000, -5000, -1000, {}, 0, 0, {}},
        SavedCase{"missing_stamps_read_as_the_load", false, true, Missing, Missing, Missing, {}, 0, 0, {}},
        SavedCase{
            "stopped_before_its_start_freezes_at_zero", false, true, -10'000, -10'000, -20'000, {}, 0, 0, {}},
        SavedCase{"lap_start_after_the_stop_keeps_the_lap_within_the_total",
                  false,
                  true,
                  -60'000,
                  -5'000,
                  -30'000,
                  {},
                  30'000,
                  0,
                  {}},
        SavedCase{"lap_start_before_the_start_is_the_whole_total",
                  false,
                  true,
                  -60'000,
                  -90'000,
                  -30'000,
                  {},
                  30'000,
                  30'000,
                  {}},
        SavedCase{"running_from_a_start_ahead_of_the_clock_counts_from_the_load",
                  false,
                  false,
                  Hour,
                  Hour,
                  Hour,
                  {},
                  StartUpMs,
                  StartUpMs,
                  {}},
        SavedCase{"running_with_a_lap_start_ahead_of_the_clock_starts_the_lap_at_the_load",
                  false,
                  false,
                  -60'000,
                  10'000,
                  -90'000,
                  {},
                  60'000 + StartUpMs,
                  StartUpMs,
                  {}},
        SavedCase{"laps_are_put_in_order_and_damaged_ones_left_out",
                  false,
                  true,
                  -10'000,
                  -10'000,
                  0,
                  {3000, NaN, 1000, -500, 1e300, 0},
                  10'000,
                  10'000,
                  {0, 1000, 3000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopwatchTest, AStampThatIsNoDateReadsAsTheLoad)
{
    const TDateTime now = w.NowStamp.load();
    // The start is 1e300 days, far beyond any date, and the lap start is NaN; only the stop, a day
    // before the load, is a real stamp.
    TSavedStopwatch saved{{1e300, 1e300}, {NaN, NaN}, Saved(now - 1.0), false, true, {}};
    EXPECT_FALSE(w.LoadSaved(saved));
    // Start and lap start are the load, the stop a day back: frozen at zero, not a day.
    EXPECT_EQ(Ms(w.Total()), 0);
    EXPECT_EQ(Ms(w.LapTime()), 0);
}

TEST_F(StopwatchTest, AResumedSavedWatchPausesAsUsualAfterwards)
{
    const TDateTime now = w.NowStamp.load();
    // Running since 5 s before the load; starting at once gives 5000 ms, and the 1 s pass adds to
    // it.
    ASSERT_TRUE(w.LoadSaved(
        {Saved(now - 5000 / MsPerDay), Saved(now - 5000 / MsPerDay), Saved(now), false, false, {}}));
    w.BeginRun();
    Pass(1000);
    w.EndRun();
    clock.AdvanceMs(10'000);
    w.BeginRun(); // this start leaves the pause out again
    // The 10 s pause is left out: 5000 + 1000 = 6000 ms.
    EXPECT_EQ(Ms(w.Total()), 6000);
}

// --- loading results ----------------------------------------------------------------------------

struct ResultsCase {
    const char* name;
    QStringList lines;
    bool loaded;
    qint64 total, lap;
    QList<qint64> laps;
};
void PrintTo(const ResultsCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadResults : public Fixture, public ::testing::WithParamInterface<ResultsCase> {};

TEST_P(LoadResults, ReplacesTheRunAndStaysStopped)
{
    const ResultsCase& c = GetParam();
    // A run with laps of its own, stopped: the load replaces all of it.
    w.BeginRun();
    Pass(4000);
    w.AddLap();
    Pass(4000);
    w.EndRun();

    // Each line is "Lap N", the lap time and the total, separated by tabs, newest first;
    // ParseResultsLines turns them into what LoadResults takes.
    EXPECT_EQ(w.LoadResults(ParseResultsLines(c.lines)), c.loaded);
    // A refused load still wipes the earlier run, so IsClear is the opposite of the result.
    EXPECT_EQ(w.IsClear, !c.loaded);
    EXPECT_EQ(Ms(w.Total()), c.total);
    QList<qint64> laps;
    for (const double l : std::as_const(w.Laps))
        laps << Ms(l);
    EXPECT_EQ(laps, c.laps);
    if (!c.loaded)
        return;
    EXPECT_EQ(Ms(w.LapTime()), c.lap);
    // A loaded watch is stopped at the load's stamp.
    EXPECT_EQ(Ms(w.StopStamp - w.NowStamp.load()), 0);
    clock.AdvanceMs(30'000); // stopped: nobody stamps until the start
    w.BeginRun();
    Pass(1000);
    EXPECT_EQ(Ms(w.Total()), c.total + 1000) << "a start continues from the loaded total";
    EXPECT_EQ(Ms(w.LapTime()), c.lap + 1000);
}

// In the first case the newest line's 75.370 s and 5.120 s become the total and the lap time, and
// the older lines' totals of 30.250 s and 70.250 s become the laps. A zero lap or a zero total
// refuses the load, a lap longer than the total is cut to it, and laps are sorted by their totals,
// not by their numbers.
INSTANTIATE_TEST_SUITE_P(
    Stopwatch, LoadResults,
    ::testing::Values(
        ResultsCase{"total_lap_and_laps",
                    {"Lap 3\t00:00:05.120\t00:01:15.370", "Lap 2\t00:00:40.000\t00:01:10.250",
                     "Lap 1\t00:00:30.250\t00:00:30.250"},
                    true,
                    75'370,
                    5'120,
                    {30'250, 70'250}},
        ResultsCase{"days_on_every_field",
                    {"Lap 1\t1d 00:00:05.000\t1d 00:00:05.000"},
                    true,
                    86'405'000,
                    86'405'000,
                    {}},
        ResultsCase{"no_lines_leave_it_clear", {}, false, 0, 0, {}},
        ResultsCase{"a_zero_lap_leaves_it_clear_whatever_the_laps",
                    {"Lap 2\t00:00:00.000\t00:00:09.000", "Lap 1\t00:00:09.000\t00:00:09.000"},
                    false,
                    0,
                    0,
                    {}},
        ResultsCase{"a_zero_total_leaves_it_clear", {"Lap 1\t00:00:03.000\t00:00:00.000"}, false, 0, 0, {}},
        ResultsCase{"a_lap_longer_than_the_total_is_cut_to_it",
                    {"Lap 1\t00:01:00.000\t00:00:30.000"},
                    true,
                    30'000,
                    30'000,
                    {}},
        ResultsCase{"laps_out_of_order_are_put_in_order",
                    {"Lap 4\t00:00:01.000\t00:00:31.000", "Lap 3\t00:00:10.000\t00:00:10.000",
                     "Lap 2\t00:00:10.000\t00:00:30.000", "Lap 1\t00:00:20.000\t00:00:20.000"},
                    true,
                    31'000,
                    1'000,
                    {10'000, 20'000, 30'000}}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock is wall-clock UTC: a manual jump moves a running total, a zone change does not.
TEST(StopwatchClock, AClockJumpMovesTheTotal)
{
    TFakeClock clock;
    TStopwatch w{clock};
    w.Clear();
    w.BeginRun();
    clock.AdvanceMs(3'600'000);
    w.StampNow();
    // Moving the fake clock on by an hour, as a manual change would, adds the full hour to a
    // running total.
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
    // The local readings of start and now are equal, though an hour passed in UTC.
    const TDateTime localBefore = LocalFromUtcStamp(w.StartStamp);
    const TDateTime localAfter = LocalFromUtcStamp(w.NowStamp.load());
    EXPECT_EQ(RoundToMs(localAfter - localBefore), 0) << "the wall clock went back an hour";
    EXPECT_EQ(RoundToMs(w.Total()), 3'600'000) << "the stopwatch did not";
    // And the local form comes back to the same UTC stamp.
    EXPECT_EQ(RoundToMs(UtcFromLocalStamp(LocalFromUtcStamp(w.StartStamp)) - w.StartStamp), 0);
    // The checks above are EXPECT, not ASSERT, so the test reaches this reset even when one fails,
    // and later tests do not run in Berlin's zone.
    qunsetenv("TZ");
    tzset();
}
} // namespace
