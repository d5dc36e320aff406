// Which remote calls apply in which state (the keys' guards), and that a call's reply comes
// once its command had its turn on the window's road, judged by the state of that turn.
#include "main/remote_control.h"

#include <gtest/gtest.h>

namespace {
// A value-initialised state, used by the guard table as the clear state: Start applies there,
// while Lap and Reset are refused.
TRemoteState Clear()
{
    return {};
}
// Sets Running and unsets Clear but keeps the given lap count, so the Start hook below can carry
// laps over a restart.
TRemoteState Running(quint32 laps = 0)
{
    TRemoteState s;
    s.Running = true;
    s.Clear = false;
    s.LapCount = laps;
    return s;
}
// Built from Running, so a stopped state is not clear either; that is why Reset applies to
// Stopped() but is refused on Clear().
TRemoteState Stopped(quint32 laps = 0)
{
    TRemoteState s = Running(laps);
    s.Running = false;
    return s;
}

// One row of the guard table; name also becomes the test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct GuardCase {
    const char* name;
    const char* method;
    TRemoteState state;
    const char* refusal; // empty: the call applies
};

class RemoteGuards : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RemoteGuards, ACallAppliesWhereItsKeyWould)
{
    // Refusal must return an empty string exactly when the call applies, since an empty refusal
    // column compares equal only to an empty result.
    EXPECT_EQ(TRemoteControl::Refusal(QLatin1String(GetParam().method), GetParam().state),
              QLatin1String(GetParam().refusal));
}

// DeleteLastLap is judged by the lap count rather than by running: Stopped(1) applies and
// Running() with zero laps is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteGuards,
    ::testing::Values(GuardCase{"start_while_clear", "Start", Clear(), ""},
                      GuardCase{"start_while_running", "Start", Running(), "already running"},
                      GuardCase{"stop_while_running", "Stop", Running(), ""},
                      GuardCase{"stop_while_stopped", "Stop", Stopped(), "not running"},
                      GuardCase{"lap_while_running", "Lap", Running(), ""},
                      GuardCase{"lap_while_stopped", "Lap", Stopped(2), "not running"},
                      GuardCase{"lap_while_clear", "Lap", Clear(), "not running"},
                      GuardCase{"reset_while_stopped", "Reset", Stopped(), ""},
                      GuardCase{"reset_while_running", "Reset", Running(), "running; stop first"},
                      GuardCase{"reset_while_clear", "Reset", Clear(), "already clear"},
                      GuardCase{"delete_last_lap_with_laps", "DeleteLastLap", Stopped(1), ""},
                      GuardCase{"delete_last_lap_without_laps", "DeleteLastLap", Running(), "no laps"},
                      GuardCase{"toggle_always", "Toggle", Running(), ""},
                      GuardCase{"show_window_always", "ShowWindow", Clear(), ""},
                      GuardCase{"floating_window_always", "ToggleFloatingWindow", Clear(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A window's road written down: commands wait in a queue until the test lets them run.
struct RemoteRoad : ::testing::Test {
    // What the State hook reports; the Start, Stop and Lap hooks change it the way the real window
    // would, keeping LapCount.
    TRemoteState state = Clear();
    // Everything handed to Obey waits here; no hook runs and no reply is sent until RunQueue.
    std::vector<std::function<void()>> queue;
    QStringList ran;
    QStringList replies;
    // Declared after the members its hooks capture through this; the hooks are only stored here
    // and called later.
    TRemoteControl remote{QStringLiteral("app.tickwell.Test"), Hooks()};

    TRemoteControl::THooks Hooks()
    {
        TRemoteControl::THooks h;
        // Only stores the command, so the test decides when each command has its turn.
        h.Obey = [this](std::function<void()> c) { queue.push_back(c); };
        h.State = [this] { return state; };
        h.Start = [this] {
            ran << QStringLiteral("Start");
            state = Running(state.LapCount);
        };
        h.Stop = [this] {
            ran << QStringLiteral("Stop");
            state = Stopped(state.LapCount);
        };
        h.Lap = [this] {
            ran << QStringLiteral("Lap");
            ++state.LapCount;
        };
        return h;
    }
    void Call(const char* method)
    {
        // Each reply is kept as "method done|refused note", for example "Lap done lap 1", so one
        // list shows both order and outcome.
        remote.Call(QLatin1String(method), [this, method](bool done, const QString& note) {
            replies << QStringLiteral("%1 %2 %3").arg(QLatin1String(method), done ? "done" : "refused", note);
        });
    }
    void RunQueue()
    {
        // Indexing by position keeps the loop valid if a running command appends to queue; such
        // appended commands run in the same pass.
        for (std::size_t i = 0; i < queue.size(); ++i)
            queue[i]();
        queue.clear();
    }
};

TEST_F(RemoteRoad, RepliesComeAfterTheirTurnAndEachIsJudgedByItsTurnsState)
{
    // Traced: Stop makes the state Stopped(0), so the first Lap is judged not running and refused,
    // Start runs, and the second Lap counts lap 1.
    state = Running();
    Call("Stop");
    Call("Lap"); // came while running, its turn comes after the stop
    Call("Start");
    Call("Lap");
    EXPECT_TRUE(replies.isEmpty()) << "no reply before the command's turn";
    RunQueue();
    EXPECT_EQ(ran, (QStringList{"Stop", "Start", "Lap"}));
    EXPECT_EQ(replies, (QStringList{"Stop done stopped", "Lap refused not running", "Start done running",
                                    "Lap done lap 1"}));
}

// Two commands are queued because the unknown name queues nothing, while start-stop is queued even
// though it runs no hook.
TEST_F(RemoteRoad, GlobalShortcutsTakeTheRoadOfACall)
{
    state = Running();
    remote.Shortcut(QStringLiteral("lap"));
    remote.Shortcut(QStringLiteral("start-stop")); // a toggle: unset here, so nothing runs
    remote.Shortcut(QStringLiteral("unknown"));
    EXPECT_EQ(queue.size(), 2u);
    RunQueue();
    EXPECT_EQ(ran, QStringList{"Lap"});
}
} // namespace
