#include "core/timer_thread.h"

#include "core_app.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct Counters {
    std::atomic<int> stamps{0};
    int updates = 0; // main thread only
};

std::unique_ptr<TTimerThread> MakeThread(QObject* context, Counters& c, int interval)
{
    return std::make_unique<TTimerThread>(
        context,
        TTimerThread::Hooks{[&c] { ++c.stamps; }, [&c] { ++c.updates; }, [interval] { return interval; }});
}

void RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Resumes a paused thread and waits, without servicing events, for its next stamp: the thread
// then hands over an update and waits for this thread. The count is read before the resume; a
// thread that stamps first would otherwise leave us waiting for a stamp that can never come.
bool ResumeUntilHandedOver(TTimerThread& thread, const Counters& c)
{
    const int before = c.stamps.load();
    thread.Resume();
    QDeadlineTimer deadline(5000);
    while (c.stamps.load() == before && !deadline.hasExpired())
        std::this_thread::yield();
    return c.stamps.load() != before;
}

TEST(TimerThread, StoppingWhileAnUpdateIsHandedOverNeverDeadlocks)
{
    App();
    QObject context;
    Counters c;
    auto thread = MakeThread(&context, c, 0); // no sleep: the thread is nearly always handing over
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(ResumeUntilHandedOver(*thread, c)) << "round " << i;
        thread->Pause(); // must service the pending hand-over to get the thread paused
        ASSERT_TRUE(thread->IsPaused()) << "round " << i;
    }
    EXPECT_EQ(c.updates, 100) << "every hand-over ran exactly once";
    // A paused thread hands over nothing more.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.updates, 100);
    // Ending it with an update handed over, as the destructor does, lets the update through.
    ASSERT_TRUE(ResumeUntilHandedOver(*thread, c));
    thread->StopThread();
    EXPECT_TRUE(thread->WaitFinished(5000));
    EXPECT_EQ(c.updates, 101);
}

TEST(TimerThread, APauseSupersededByAResumeReturnsAtOnceAndTheThreadRunsOn)
{
    App();
    QObject context;
    Counters c;
    auto thread = MakeThread(&context, c, 0);
    // The thread now waits for this thread to run an update, so the pause must service events.
    ASSERT_TRUE(ResumeUntilHandedOver(*thread, c));
    QTimer::singleShot(0, &context, [&thread] { thread->Resume(); });
    bool rescued = false;
    QTimer::singleShot(3000, &context, [&] {
        rescued = true;
        thread->StopThread();
    });
    thread->Pause();
    ASSERT_FALSE(rescued) << "the pause waited for a pause that nobody wanted any more";
    const int updates = c.updates;
    RunEventsUntil([&] { return c.updates > updates + 3; });
    EXPECT_GT(c.updates, updates + 3);
    thread->Pause();
    EXPECT_TRUE(thread->IsPaused());
}

TEST(TimerThread, APausedThreadCausesNoWakeUps)
{
    App();
    QObject context;
    Counters c;
    auto thread = MakeThread(&context, c, 5);
    EXPECT_EQ(thread->Passes(), 0u) << "created paused";
    thread->Resume();
    RunEventsUntil([&] { return c.updates >= 3; });
    thread->Pause();
    const quint64 passes = thread->Passes();
    const int stamps = c.stamps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QCoreApplication::processEvents();
    EXPECT_EQ(thread->Passes(), passes);
    EXPECT_EQ(c.stamps.load(), stamps);
}

TEST(TimerThread, RunsPassesAtTheIntervalReadAfresh)
{
    App();
    QObject context;
    Counters c;
    std::atomic<int> interval{1000};
    TTimerThread thread(
        &context, {[&c] { ++c.stamps; }, [&c] { ++c.updates; }, [&interval] { return interval.load(); }});
    thread.Resume();
    RunEventsUntil([&] { return c.updates >= 1; });
    EXPECT_EQ(c.updates, 1) << "the first pass updates at once";
    interval = 1;
    // The 1000 ms sleep in progress is not cut short by the change; the next one is short.
    RunEventsUntil([&] { return c.updates >= 20; }, 5000);
    EXPECT_GE(c.updates, 20);
    thread.Pause();
}

TEST(TimerThread, AnErrorInAnUpdateDoesNotStopTheLoop)
{
    App();
    QObject context;
    int updates = 0;
    TTimerThread thread(&context, {[] {},
                                   [&updates] {
                                       ++updates;
                                       throw std::runtime_error("display failed");
                                   },
                                   [] { return 1; }});
    thread.Resume();
    RunEventsUntil([&] { return updates >= 5; });
    EXPECT_GE(updates, 5);
    thread.Pause();
}

TEST(TimerThread, StopThreadEndsAPausedThread)
{
    App();
    QObject context;
    Counters c;
    auto thread = MakeThread(&context, c, 33);
    thread->Resume();
    RunEventsUntil([&] { return c.updates >= 1; });
    thread->Pause();
    thread->StopThread();
    EXPECT_TRUE(thread->WaitFinished(2000));
}
} // namespace
