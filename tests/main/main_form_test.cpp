/*
 * Drives the main stopwatch window through its fixture, pressing buttons, triggering actions and
 * calling handlers through Access, while Pass or the fixture clock moves time on. Each test then
 * reads back the readout text, window title, action states, lap rows, sound counts or announcer
 * messages. Find looks controls up by type and object name and throws std::logic_error when none
 * matches, so a renamed control fails the test loudly. Posted start-up commands are checked both
 * before and after the event loop runs. Layout direction is flipped for the whole application and
 * set back within the same test.
 */
#include "app/startup.h"
#include "core/command_messages.h"
#include "floating/floating_form.h"
#include "main/app_events.h"
#include "main/command_event.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "main/splitter_bar.h"
#include "platform/sound.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/wait.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
using MainFormTest = TMainFormFixture;

// A fresh form is clear: the readout is at zero, the title is the bare name, and only Start is
// enabled.
TEST_F(MainFormTest, StartsClearAtZeroWithOnlyStartEnabled)
{
    EXPECT_EQ(Readout(), QStringLiteral("00:00.00"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tickwell"));
    EXPECT_TRUE(Find<QAction>(*form, "actStart")->isEnabled());
    EXPECT_FALSE(Find<QAction>(*form, "actStop")->isEnabled());
    EXPECT_FALSE(Find<QAction>(*form, "actLap")->isEnabled());
    EXPECT_FALSE(Find<QAction>(*form, "actReset")->isEnabled());
    // isVisibleTo the form is used so the check holds whether or not the fixture has shown the
    // window; the lap readout stays hidden until a lap exists.
    EXPECT_FALSE(Find<TReadoutLabel>(*form, "lblTimeLap")->isVisibleTo(form.get()));
}

// btnStart and btnReset each do two jobs: while running they read Stop and Lap, and while stopped
// they read Start and Reset.
TEST_F(MainFormTest, TheBigButtonTogglesAndTheOtherFollowsTheState)
{
    Find<QPushButton>(*form, "btnStart")->click();
    EXPECT_EQ(Find<QPushButton>(*form, "btnStart")->text(), QStringLiteral("Stop"));
    EXPECT_EQ(Find<QPushButton>(*form, "btnReset")->text(), QStringLiteral("Lap"));
    EXPECT_TRUE(Find<QAction>(*form, "actStop")->isEnabled());
    EXPECT_FALSE(Find<QAction>(*form, "actReset")->isEnabled());
    // 1500 ms reads 00:01.50 in the default format, which shows hundredths, while the title drops
    // the fraction and reads 00:01.
    Pass(1500);
    EXPECT_EQ(Readout(), QStringLiteral("00:01.50"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("00:01 - Tickwell"));

    // Because btnReset acts as Lap while running, one lap is recorded, the lap readout appears,
    // and the newest row at index 0 is selected.
    Find<QPushButton>(*form, "btnReset")->click(); // a lap while running
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 1);
    EXPECT_TRUE(Find<TReadoutLabel>(*form, "lblTimeLap")->isVisibleTo(form.get()));
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->ItemIndex(), 0);

    Find<QPushButton>(*form, "btnStart")->click();
    EXPECT_EQ(Find<QPushButton>(*form, "btnStart")->text(), QStringLiteral("Start"));
    EXPECT_EQ(Find<QPushButton>(*form, "btnReset")->text(), QStringLiteral("Reset"));
    EXPECT_TRUE(Find<QAction>(*form, "actReset")->isEnabled());
    Find<QPushButton>(*form, "btnReset")->click(); // now a reset
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.00"));
    // Reset empties the laps model as well as the watch.
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), 0);
}

// Start and Stop have no effect when repeated: the stamps keep the values they were first given.
TEST_F(MainFormTest, StartWhileRunningAndStopWhileStoppedChangeNothing)
{
    Access(*form).actStartExecute();
    Pass(1000);
    const TDateTime start = Access(*form).Watch().StartStamp;
    Access(*form).actStartExecute();
    EXPECT_EQ(Access(*form).Watch().StartStamp, start);
    Access(*form).actStopExecute();
    const TDateTime stop = Access(*form).Watch().StopStamp;
    // The clock is moved before the second stop so that a re-stamped stop time would differ from
    // the saved one.
    clock.AdvanceMs(5000);
    Access(*form).actStopExecute();
    EXPECT_EQ(Access(*form).Watch().StopStamp, stop);
}

// Laps are listed newest first, each with its own split and the running total. Running 3 s and
// then 2 s gives Lap 2 at 00:02.00 with a total of 00:05.00.
TEST_F(MainFormTest, LapRowsShowNameLapTimeAndTotalNewestFirst)
{
    Access(*form).actStartExecute();
    Pass(3000);
    Access(*form).actLapExecute();
    Pass(2000);
    Access(*form).actLapExecute();
    const TLapRowTexts newest = Access(*form).LapsList().RowTexts(0);
    EXPECT_EQ(newest.name, QStringLiteral("Lap 2"));
    EXPECT_EQ(newest.time, QStringLiteral("00:02.00"));
    EXPECT_EQ(newest.total, QStringLiteral("00:05.00"));
    EXPECT_EQ(Access(*form).LapsList().RowTexts(1).name, QStringLiteral("Lap 1"));
}

// A format switch re-renders the current time at once, and the unchanged metronome count shows
// that no tick was played to do it. Format 0 shows thousandths (00:01.234) and format 3 shows no
// fraction (00:00).
TEST_F(MainFormTest, ATimeFormatChangeRedrawsWithoutATick)
{
    Find<QAction>(*form, "miMetronomeOn")->trigger();
    Access(*form).actStartExecute();
    Pass(1234);
    // The count is taken just before the switch, so only a tick caused by the switch would change
    // it.
    const int ticks = sound.metronomeCount;
    Find<QAction>(*form, "miTimeFormat0")->trigger();
    EXPECT_EQ(Access(*form).TimeFormat(), 0);
    EXPECT_EQ(Readout(), QStringLiteral("00:01.234"));
    EXPECT_EQ(sound.metronomeCount, ticks);
    // After a reset, a format change still shows zero.
    Access(*form).actResetExecute();
    Find<QAction>(*form, "miTimeFormat3")->trigger();
    EXPECT_EQ(Readout(), QStringLiteral("00:00"));
}

// Starting plays one silence, then one tick for each whole second. 90 passes of 33 ms make 2970
// ms, which crosses 1 s and 2 s but not 3 s, so the count is two. Turning the option off stops
// further ticks.
TEST_F(MainFormTest, TheMetronomePlaysSilenceOnStartThenTicksEachSecond)
{
    Find<QAction>(*form, "miMetronomeOn")->trigger();
    EXPECT_TRUE(Find<QAction>(*form, "miMetronomeOn")->isChecked());
    Access(*form).actStartExecute();
    EXPECT_EQ(sound.silenceCount, 1);
    for (int i = 0; i < 90; ++i)
        Pass(33); // 2.97 s
    EXPECT_EQ(sound.metronomeCount, 2);
    Find<QAction>(*form, "miMetronomeOn")->trigger();
    EXPECT_FALSE(Find<QAction>(*form, "miMetronomeOn")->isChecked());
    Pass(1000);
    EXPECT_EQ(sound.metronomeCount, 2);
}

// A command message acts only when both guard values match exactly; being off by one in either one
// is ignored.
TEST_F(MainFormTest, CommandMessagesNeedBothGuards)
{
    Access(*form).aeMainMessage(CmdStart, CommandGuardW, CommandGuardL + 1);
    Access(*form).aeMainMessage(CmdStart, CommandGuardW + 1, CommandGuardL);
    EXPECT_FALSE(Access(*form).Watch().Running);
    Access(*form).aeMainMessage(CmdStart, CommandGuardW, CommandGuardL);
    EXPECT_TRUE(Access(*form).Watch().Running);
    Pass(2000);
    Access(*form).aeMainMessage(CmdReset, CommandGuardW, CommandGuardL); // stops and clears at once
    EXPECT_FALSE(Access(*form).Watch().Running);
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    // After the reset the watch counts from zero: 10 ms reads 00:00.01, so nothing of the earlier
    // 2 s remains.
    Access(*form).actStartExecute();
    Pass(10);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.01"));
}

// One set of start-up switches, given in the order stop, reset, start, with the running and clear
// state expected once the posted commands have run.
struct PostedCase {
    const char* name;
    bool stop, reset, start;
    bool running, clear;
};
// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const PostedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PostedCommands : public MainFormTest, public ::testing::WithParamInterface<PostedCase> {};

// PostStartupCommands only queues the commands, so the watch is still stopped until processEvents
// delivers them.
TEST_P(PostedCommands, AreObeyedInPostingOrderOnceTheLoopRuns)
{
    const PostedCase& c = GetParam();
    // A stopped watch at 5 s stands for a saved state.
    Access(*form).actStartExecute();
    Pass(5000);
    Access(*form).actStopExecute();
    // The three switches are passed in the same stop, reset, start order as PostedCase.
    PostStartupCommands(form.get(), c.stop, c.reset, c.start);
    EXPECT_FALSE(Access(*form).Watch().Running) << "posting does not run anything yet";
    QCoreApplication::processEvents();
    EXPECT_EQ(Access(*form).Watch().Running, c.running);
    EXPECT_EQ(Access(*form).Watch().IsClear, c.clear);
}

// Each case starts from a watch stopped at 5 s. Start alone resumes it, so it is not clear; reset
// alone leaves it stopped and clear; reset then start runs from a cleared watch.
INSTANTIATE_TEST_SUITE_P(
    Switches, PostedCommands,
    ::testing::Values(PostedCase{"stop_then_start_ends_running", true, false, true, true, false},
                      PostedCase{"reset_then_start_begins_at_zero", false, true, true, true, false},
                      PostedCase{"reset_alone_clears", false, true, false, false, true},
                      PostedCase{"start_alone_continues", false, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows that the reset ran before the start: 250 ms later the readout is 00:00.25, not 00:05.25.
TEST_F(MainFormTest, ResetThenStartFromThePostedCommandsBeginsAtZero)
{
    Access(*form).actStartExecute();
    Pass(5000);
    Access(*form).actStopExecute();
    PostStartupCommands(form.get(), false, true, true);
    QCoreApplication::processEvents();
    Pass(250);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.25"));
}

// The readout grows with the total. Below an hour it reads mm:ss.hh; at 3 600 000 ms it gains
// hours; at 86 400 000 ms (3 600 000 plus 82 800 000) it gains a day prefix. The title shows the
// same time without hundredths.
TEST_F(MainFormTest, ReadoutGainsHoursAndDaysAsTheTotalGrows)
{
    Access(*form).actStartExecute();
    Pass(3'599'990);
    EXPECT_EQ(Readout(), QStringLiteral("59:59.99"));
    Pass(10);
    EXPECT_EQ(Readout(), QStringLiteral("01:00:00.00"));
    Pass(86'400'000 - 3'600'000);
    EXPECT_EQ(Readout(), QStringLiteral("1d 00:00:00.00"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("1d 00:00:00 - Tickwell"));
}

// The readout is advanced here only by the form's refresh thread, not by the test.
TEST_F(MainFormTest, TheRefreshThreadDrivesTheReadoutWhileRunning)
{
    // With the real thread: start, let the loop run, and the readout moves on its own.
    Access(*form).actStartExecute();
    // AdvanceMs only moves the clock, so the readout reaching 00:00.70 shows the thread redrew it.
    clock.AdvanceMs(700);
    // Waits on the readout, not a fixed time: a loaded machine may run the thread late.
    EXPECT_TRUE(WaitUntil([&] { return Readout() == QStringLiteral("00:00.70"); }))
        << Readout().toStdString();
    Access(*form).actStopExecute();
    // After Stop the refresh thread reports itself paused.
    EXPECT_TRUE(Access(*form).RefreshThread()->IsPaused());
}

// names: blank-separated.
template <class T> void ExpectEachFoundOnce(const QObject& root, const QString& names)
{
    // Names are split on single spaces. A missing or mistyped name makes Find throw, and the
    // failure is reported with that name.
    for (const QString& name : names.split(QLatin1Char(' ')))
        EXPECT_NO_THROW(Find<T>(root, name)) << name.toStdString();
}

// Tests reach the window's controls by object name: each member's name leads to exactly that
// control, and a name that does not stops the test instead of handing back nothing.
TEST_F(MainFormTest, EveryControlIsFoundOnceByItsMemberName)
{
    ExpectEachFoundOnce<QAction>(
        *form, QStringLiteral("actCopy actSave actLoad actPrint actExit actStart actStop "
                              "actLap actReset actDelete actOpenWebsite actHomePage actHelp "
                              "actDonate actRate actBellrise actAutostart actFullscreen "
                              "actChangeTheme actCreateScreenshots miMetronomeOn "
                              "miShowFloatingWindow miStayOnTop miTimeFormat0 miTimeFormat3 "
                              "tbSepr1 tbSeprBellrise tbBellriseItem"));
    ExpectEachFoundOnce<QMenu>(
        *form, QStringLiteral("miFile miStopwatch miOptions miTimeFormat miLanguage miHelps pmMain"));
    ExpectEachFoundOnce<QActionGroup>(*form, QStringLiteral("TimeFormatGroup"));
    ExpectEachFoundOnce<QToolBar>(*form, QStringLiteral("tbrMain"));
    ExpectEachFoundOnce<QToolButton>(
        *form, QStringLiteral("tbCopy tbSave tbOpenWebsite tbPrint tbChangeTheme "
                              "tbFullscreen tbAdd tbHomePage tbDonate tbRate tbHelp tbBellrise"));
    ExpectEachFoundOnce<QPushButton>(*form, QStringLiteral("btnStart btnReset btnExitFullScreen"));
    ExpectEachFoundOnce<TReadoutLabel>(*form, QStringLiteral("lblTime lblTimeLap"));
    ExpectEachFoundOnce<QWidget>(*form, QStringLiteral("pnlTop pnlLaps"));
    ExpectEachFoundOnce<TSplitterBar>(*form, QStringLiteral("spltMain"));
    ExpectEachFoundOnce<TLapsView>(*form, QStringLiteral("lbAlarmView"));
    ExpectEachFoundOnce<QTimer>(*form,
                                QStringLiteral("tmrSaveResults tmrLazySaveSettings tmrRecheckAfterShow"));
    ExpectEachFoundOnce<TAppEvents>(*form, QStringLiteral("aeMain"));

    EXPECT_THROW(Find<QAction>(*form, "actMissing"), std::logic_error);
    // A name that exists under another type still throws, because the lookup must match both the
    // type and the name.
    EXPECT_THROW(Find<QPushButton>(*form, "actStart"), std::logic_error) << "found only as the type it is";
}
} // namespace

// Right to left (Arabic) the hand-placed parts mirror themselves; back left to right every
// rectangle is the designed one again.
TEST_F(MainFormTest, RightToLeftMirrorsTheButtonsTheRowsAndTheFloatingWindow)
{
    // The form is shown first so its widgets have laid-out geometry to compare.
    ShowForm();
    auto* reset = Find<QPushButton>(*form, "btnReset");
    auto* start = Find<QPushButton>(*form, "btnStart");
    auto* exitFull = Find<QPushButton>(*form, "btnExitFullScreen");
    TFloatingForm* floating = Access(*form).FloatingForm();
    // A fixed 320-pixel width gives the floating window's buttons a known width to mirror within.
    floating->resize(320, 100);
    floating->ArrangeButtons();
    TLapsList& laps = Access(*form).LapsList();
    // A sample 400-pixel row lets the delete button's rectangle be computed without a painted row.
    const QRect row(0, 0, 400, 36);
    const QRect designedReset = reset->geometry();
    const QRect designedStart = start->geometry();
    const QRect designedExit = exitFull->geometry();
    const QPoint designedStartStop = floating->btnStartStop->pos();
    const QRect designedDelete = laps.DeleteButtonRect(row);
    // Mirrored positions are measured against the parent's width: a button spanning x 10 to 109 in
    // a 400-wide panel moves to x 400 - 109 - 1 = 290.
    const int panel = reset->parentWidget()->width();

    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(reset->geometry().x(), panel - designedReset.right() - 1) << "Reset on the right";
    EXPECT_EQ(start->geometry().x(), panel - designedStart.right() - 1) << "Start on the left";
    EXPECT_EQ(exitFull->geometry().x(), 0);
    EXPECT_EQ(laps.DeleteButtonRect(row).x(), row.width() - designedDelete.right() - 1);
    EXPECT_EQ(floating->btnStartStop->x(), 320 - designedStartStop.x() - floating->btnStartStop->width());

    // Setting the direction back to left to right must give every rectangle its designed value
    // again, not leave it mirrored.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_EQ(reset->geometry(), designedReset);
    EXPECT_EQ(start->geometry(), designedStart);
    EXPECT_EQ(exitFull->geometry(), designedExit);
    EXPECT_EQ(laps.DeleteButtonRect(row), designedDelete);
    EXPECT_EQ(floating->btnStartStop->pos(), designedStartStop);
}

// What a screen reader is told: each command once, in the words of the window, and nothing
// while the time runs.
TEST_F(MainFormTest, EachCommandIsAnnouncedOnceAndTheRunningTimeNever)
{
    // listen records the announcer's last message whenever its count has risen since the previous
    // call. The final count of 6, equal to the six entries heard, proves that no two announcements
    // fell between calls.
    const TAnnouncer& said = Access(*form).Announcer();
    QStringList heard;
    auto listen = [&] {
        if (said.Count() > heard.size())
            heard << said.Message();
    };
    Access(*form).actStartExecute();
    listen();
    // 15 s of running between two listens adds nothing, because the running time is never
    // announced.
    Pass(10000);
    Pass(5000);
    listen();
    Access(*form).actLapExecute();
    listen();
    Pass(2500);
    // The stop message carries the total: 15 s before the lap plus 2.5 s after it gives 00:17.50.
    Access(*form).actStopExecute();
    listen();
    Access(*form).actResetExecute(); // stopped: the reset alone
    listen();
    Access(*form).actStartExecute();
    listen();
    Pass(1000);
    Access(*form).actResetExecute(); // running: the stop on its way is not news
    listen();
    EXPECT_EQ(heard, (QStringList{"Start", "Lap 1, 00:15.00, total 00:15.00", "Stop, 00:17.50", "Reset",
                                  "Start", "Reset"}));
    EXPECT_EQ(said.Count(), 6);
}
