/*
 * Drives the main form through its buttons, actions, menu items and command messages and checks
 * the readout, window title, enabled actions, lap views and the fixture's counted sound calls.
 * Each test gets a fresh form from the fixture, whose clock is moved by hand through Pass or
 * AdvanceMs, so every expected readout follows from the milliseconds passed. The posted-command
 * cases first build a stopped watch at 5 s and then check the state only after the event loop has
 * run.
 */
#include "app/startup.h"
#include "core/command_messages.h"
#include "main/command_event.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "main_form_fixture.h"
#include "platform/sound.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using MainFormTest = TMainFormFixture;

TEST_F(MainFormTest, StartsClearAtZeroWithOnlyStartEnabled)
{
    EXPECT_EQ(Readout(), QStringLiteral("00:00.00"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tickwell"));
    EXPECT_TRUE(form->actStart->isEnabled());
    EXPECT_FALSE(form->actStop->isEnabled());
    EXPECT_FALSE(form->actLap->isEnabled());
    EXPECT_FALSE(form->actReset->isEnabled());
    EXPECT_FALSE(form->lblTimeLap->isVisibleTo(form.get()));
}

// The reset button doubles as Lap while running, so the same click adds a lap here and clears the
// watch once stopped.
TEST_F(MainFormTest, TheBigButtonTogglesAndTheOtherFollowsTheState)
{
    form->btnStart->click();
    EXPECT_EQ(form->btnStart->text(), QStringLiteral("Stop"));
    EXPECT_EQ(form->btnReset->text(), QStringLiteral("Lap"));
    EXPECT_TRUE(form->actStop->isEnabled());
    EXPECT_FALSE(form->actReset->isEnabled());
    Pass(1500);
    // 1500 ms reads 00:01.50 in the readout, while the title keeps whole seconds only.
    EXPECT_EQ(Readout(), QStringLiteral("00:01.50"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("00:01 - Tickwell"));

    form->btnReset->click(); // a lap while running
    EXPECT_EQ(form->Watch.Laps.size(), 1);
    EXPECT_TRUE(form->lblTimeLap->isVisibleTo(form.get()));
    // A new lap selects row 0 of the list, since the newest lap sits on top.
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 0);

    form->btnStart->click();
    EXPECT_EQ(form->btnStart->text(), QStringLiteral("Start"));
    EXPECT_EQ(form->btnReset->text(), QStringLiteral("Reset"));
    EXPECT_TRUE(form->actReset->isEnabled());
    form->btnReset->click(); // now a reset
    EXPECT_TRUE(form->Watch.IsClear);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.00"));
    EXPECT_EQ(form->lbAlarmView->Model()->rowCount(), 0);
}

TEST_F(MainFormTest, StartWhileRunningAndStopWhileStoppedChangeNothing)
{
    form->actStartExecute();
    Pass(1000);
    const TDateTime start = form->Watch.StartStamp;
    form->actStartExecute();
    // Starting again leaves the start stamp alone; likewise a second stop after 5 s more keeps the
    // first stop stamp.
    EXPECT_EQ(form->Watch.StartStamp, start);
    form->actStopExecute();
    const TDateTime stop = form->Watch.StopStamp;
    clock.AdvanceMs(5000);
    form->actStopExecute();
    EXPECT_EQ(form->Watch.StopStamp, stop);
}

TEST_F(MainFormTest, LapRowsShowNameLapTimeAndTotalNewestFirst)
{
    form->actStartExecute();
    Pass(3000);
    form->actLapExecute();
    Pass(2000);
    form->actLapExecute();
    // Row 0 is the second lap: 2000 ms since the first lap, 3000 + 2000 = 5000 ms in total.
    const TLapRowTexts newest = form->LapsList.RowTexts(0);
    EXPECT_EQ(newest.name, QStringLiteral("Lap 2"));
    EXPECT_EQ(newest.time, QStringLiteral("00:02.00"));
    EXPECT_EQ(newest.total, QStringLiteral("00:05.00"));
    EXPECT_EQ(form->LapsList.RowTexts(1).name, QStringLiteral("Lap 1"));
}

TEST_F(MainFormTest, ATimeFormatChangeRedrawsWithoutATick)
{
    form->miMetronomeOn->trigger();
    form->actStartExecute();
    Pass(1234);
    const int ticks = sound.metronomeCount;
    form->miTimeFormatItems[0]->trigger();
    EXPECT_EQ(form->TimeFormat, 0);
    // Format 0 shows milliseconds, 1234 ms as 00:01.234; the unchanged metronome count shows the
    // redraw came without a tick.
    EXPECT_EQ(Readout(), QStringLiteral("00:01.234"));
    EXPECT_EQ(sound.metronomeCount, ticks);
    // After a reset, a format change still shows zero.
    form->actResetExecute();
    form->miTimeFormatItems[3]->trigger();
    EXPECT_EQ(Readout(), QStringLiteral("00:00"));
}

TEST_F(MainFormTest, TheMetronomePlaysSilenceOnStartThenTicksEachSecond)
{
    form->miMetronomeOn->trigger();
    EXPECT_TRUE(form->miMetronomeOn->isChecked());
    form->actStartExecute();
    EXPECT_EQ(sound.silenceCount, 1);
    // 90 × 33 ms is 2970 ms, so only the marks at 1 s and 2 s tick, giving two metronome calls.
    for (int i = 0; i < 90; ++i)
        Pass(33); // 2.97 s
    EXPECT_EQ(sound.metronomeCount, 2);
    form->miMetronomeOn->trigger();
    EXPECT_FALSE(form->miMetronomeOn->isChecked());
    Pass(1000);
    EXPECT_EQ(sound.metronomeCount, 2);
}

TEST_F(MainFormTest, CommandMessagesNeedBothGuards)
{
    // Each of these two calls has one guard off by one, so neither may start the watch.
    form->aeMainMessage(CmdStart, CommandGuardW, CommandGuardL + 1);
    form->aeMainMessage(CmdStart, CommandGuardW + 1, CommandGuardL);
    EXPECT_FALSE(form->Watch.Running);
    form->aeMainMessage(CmdStart, CommandGuardW, CommandGuardL);
    EXPECT_TRUE(form->Watch.Running);
    Pass(2000);
    form->aeMainMessage(CmdReset, CommandGuardW, CommandGuardL); // stops and clears at once
    EXPECT_FALSE(form->Watch.Running);
    EXPECT_TRUE(form->Watch.IsClear);
    form->actStartExecute();
    Pass(10);
    // 10 ms after the message reset and a new start reads 00:00.01, so the reset really cleared
    // the earlier 2 s.
    EXPECT_EQ(Readout(), QStringLiteral("00:00.01"));
}

// The three switches are handed to PostStartupCommands; running and clear are the state expected
// once the posted commands have run.
struct PostedCase {
    const char* name;
    bool stop, reset, start;
    bool running, clear;
};
// Prints only the case name, so failure messages and the test names built below match.
void PrintTo(const PostedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PostedCommands : public MainFormTest, public ::testing::WithParamInterface<PostedCase> {};

TEST_P(PostedCommands, AreObeyedInPostingOrderOnceTheLoopRuns)
{
    const PostedCase& c = GetParam();
    // A stopped watch at 5 s stands for a saved state.
    form->actStartExecute();
    Pass(5000);
    form->actStopExecute();
    PostStartupCommands(form.get(), c.stop, c.reset, c.start);
    EXPECT_FALSE(form->Watch.Running) << "posting does not run anything yet";
    // Only now are the posted commands run, in the order posted; for instance reset then start
    // clears the 5 s and leaves the watch running.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Watch.Running, c.running);
    EXPECT_EQ(form->Watch.IsClear, c.clear);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PostedCommands,
    ::testing::Values(PostedCase{"stop_then_start_ends_running", true, false, true, true, false},
                      PostedCase{"reset_then_start_begins_at_zero", false, true, true, true, false},
                      PostedCase{"reset_alone_clears", false, true, false, false, true},
                      PostedCase{"start_alone_continues", false, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, ResetThenStartFromThePostedCommandsBeginsAtZero)
{
    form->actStartExecute();
    Pass(5000);
    form->actStopExecute();
    PostStartupCommands(form.get(), false, true, true);
    QCoreApplication::processEvents();
    Pass(250);
    // 250 ms after the posted reset and start reads 00:00.25, not 00:05.25.
    EXPECT_EQ(Readout(), QStringLiteral("00:00.25"));
}

TEST_F(MainFormTest, ReadoutGainsHoursAndDaysAsTheTotalGrows)
{
    form->actStartExecute();
    Pass(3'599'990);
    // 3,599,990 ms is one hundredth short of an hour; 10 ms more makes 3,600,000 and adds the
    // hours field.
    EXPECT_EQ(Readout(), QStringLiteral("59:59.99"));
    Pass(10);
    EXPECT_EQ(Readout(), QStringLiteral("01:00:00.00"));
    // 86,400,000 ms in total is exactly one day, shown as the "1d" prefix.
    Pass(86'400'000 - 3'600'000);
    EXPECT_EQ(Readout(), QStringLiteral("1d 00:00:00.00"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("1d 00:00:00 - Tickwell"));
}

TEST_F(MainFormTest, TheRefreshThreadDrivesTheReadoutWhileRunning)
{
    // With the real thread: start, let the loop run, and the readout moves on its own.
    form->actStartExecute();
    clock.AdvanceMs(700);
    // The clock was moved by 700 ms while this wait lets the real refresh thread update the
    // readout, which must show the clock's 700 ms and not the 200 ms of real waiting.
    QTest::qWait(200);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.70"));
    form->actStopExecute();
    EXPECT_TRUE(form->RefreshThread->IsPaused());
}
} // namespace
