// Commands that arrive while another is being obeyed: the waits inside stop and reset service
// the event queue, and what comes out of it there must wait its turn.
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include "app/startup.h"
#include "core/command_messages.h"
#include "floating/floating_form.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "support/fakes/fake_clock.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {
struct CommandRoad : TMainFormFixture {
    // Starts the watch and returns once the refresh thread has stamped and waits for this
    // thread to take its update (no events run here), so a stop now has to service the queue.
    void StartWithTheThreadInHandOver()
    {
        Access(*form).RefreshInterval() = 0;
        const quint64 passes = Access(*form).RefreshThread()->Passes();
        Access(*form).actStartExecute();
        while (Access(*form).RefreshThread()->Passes() == passes)
            std::this_thread::yield();
    }
};

TEST_F(CommandRoad, AStartPostedBeforeAResetIsObeyedAfterItFromZero)
{
    Access(*form).actStartExecute();
    Pass(5000);
    Access(*form).actLapExecute();
    // The start is taken from the queue by the reset's own wait.
    PostStartupCommands(form.get(), false, false, true);
    Access(*form).aeMainMessage(CmdReset, CommandGuardW, CommandGuardL);
    EXPECT_TRUE(Access(*form).Watch().Running);
    EXPECT_FALSE(Access(*form).Watch().IsClear);
    EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
    EXPECT_TRUE(Find<QAction>(*form, "actStop")->isEnabled());
    EXPECT_EQ(Find<QPushButton>(*form, "btnStart")->text(), Find<QAction>(*form, "actStop")->text());
    Pass(250);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.25"));
}

TEST_F(CommandRoad, AStartPostedWhileAStopWaitsForTheRefreshThreadRunsAfterTheStop)
{
    for (int round = 0; round < 20; ++round) {
        StartWithTheThreadInHandOver();
        PostStartupCommands(form.get(), false, false, true);
        Find<QAction>(*form, "actStop")->trigger();
        ASSERT_TRUE(Access(*form).Watch().Running) << "round " << round;
        ASSERT_TRUE(Find<QAction>(*form, "actStop")->isEnabled()) << "round " << round;
        ASSERT_FALSE(Find<QAction>(*form, "actStart")->isEnabled()) << "round " << round;
        ASSERT_EQ(Find<QPushButton>(*form, "btnStart")->text(), Find<QAction>(*form, "actStop")->text())
            << "round " << round;
        // The resumed thread keeps the readout moving.
        const quint64 resumed = Access(*form).RefreshThread()->Passes();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Access(*form).RefreshThread()->Passes() > resumed + 2; }, 5000))
            << "round " << round;
        Access(*form).RefreshInterval() = 33;
        Access(*form).actStopExecute();
        ASSERT_TRUE(Access(*form).RefreshThread()->IsPaused());
    }
}

TEST_F(CommandRoad, AQueuedCommandActsOnTheStateOfItsTurn)
{
    // Lap, still enabled while the stop waits, comes after the stop: a stopped watch takes none.
    StartWithTheThreadInHandOver();
    QTimer::singleShot(0, form.get(), [this] { Find<QAction>(*form, "actLap")->trigger(); });
    Find<QAction>(*form, "actStop")->trigger();
    Access(*form).RefreshInterval() = 33;
    EXPECT_FALSE(Access(*form).Watch().Running);
    EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
}

// Each way of ending the program, with the floating window shown.
struct QuitCase {
    const char* name;
    std::function<void(TMainForm&)> end;
    bool floatingShownNextTime;
};
void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitKeepsTheFloatingWindow : public ::testing::TestWithParam<QuitCase> {
protected:
    TFakeClock clock;
    TNullSoundService sound;
    TAppIni store;
    void SetUp() override
    {
        AppIni = &store;
        SetSoundService(&sound);
        SetInstanceNumber(1);
        store.WriteBool(QStringLiteral("ShowFloatingWindow"), true);
    }
    void TearDown() override
    {
        SetSoundService(nullptr);
        AppIni = nullptr;
    }
};

TEST_P(QuitKeepsTheFloatingWindow, OnTheNextStart)
{
    {
        TMainForm form(clock);
        form.ApplySettings();
        form.show();
        ASSERT_TRUE(Access(form).FloatingForm()->isVisible());
        QTimer::singleShot(0, &form, [&form] { GetParam().end(form); });
        // A way that fails to end the loop is seen as exit code 1.
        QTimer::singleShot(5000, &form, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
    EXPECT_EQ(store.ReadBool(QStringLiteral("ShowFloatingWindow"), false), GetParam().floatingShownNextTime);
    TMainForm next(clock);
    next.ApplySettings();
    EXPECT_EQ(Access(next).FloatingForm()->isVisible(), GetParam().floatingShownNextTime);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitKeepsTheFloatingWindow,
    ::testing::Values(
        QuitCase{"exit_action", [](TMainForm& f) { Find<QAction>(f, "actExit")->trigger(); }, true},
        QuitCase{"main_window_close_box", [](TMainForm& f) { f.close(); }, true},
        QuitCase{"close_command",
                 [](TMainForm& f) { Access(f).aeMainMessage(CmdClose, CommandGuardW, CommandGuardL); }, true},
        // Qt's own quit (a session ending) closes every window first.
        QuitCase{"application_quit", [](TMainForm&) { QCoreApplication::quit(); }, true},
        QuitCase{"its_own_menu_item_then_exit",
                 [](TMainForm& f) {
                     Access(f).FloatingForm()->pmiClose->trigger();
                     f.actExitExecute();
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
