#pragma once
// Paces the display updates while the stopwatch runs. It never touches a control: each pass
// stamps the clock, hands the update to the main thread and blocks until it ran, then sleeps.
// While paused it waits on a condition with no time-out, so a stopped stopwatch costs no
// wake-ups at all.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TTimerThread {
public:
    struct Hooks {
        std::function<void()> stampNow;       // refresh thread: NowStamp := clock
        std::function<void()> updateDisplay;  // main thread: the display update with tick
        std::function<int()> refreshInterval; // read afresh in every pass
    };

    // Created paused. mainContext is an object living in the main thread; the update runs there.
    TTimerThread(QObject* mainContext, Hooks hooks);
    ~TTimerThread();
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Main thread. Returns once the thread is paused, servicing the main thread's events while
    // it waits, because the thread may be blocked handing over an update. Keys and clicks wait
    // for the end of the pause, so they act on the stopped state. A Resume meanwhile (from an
    // event serviced here) supersedes the pause, which then returns at once.
    void Pause();
    // Lets a paused thread run; its first pass stamps and updates at once.
    void Resume();
    bool IsPaused() const;
    // Asks the thread to end and wakes it if paused; does not wait.
    void StopThread();
    // Waits (servicing events) up to timeoutMs for the body to end; true when it has ended.
    bool WaitFinished(int timeoutMs);
    bool Finished() const { return finished_.load(); }

    // Passes run so far: each is one wake-up. For tests and benchmarks.
    quint64 Passes() const { return passes_.load(); }

private:
    void Execute();

    QObject* mainContext_;
    Hooks hooks_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool pauseRequested_ = true;
    bool paused_ = true;
    bool terminated_ = false;
    std::atomic<bool> finished_{false};
    std::atomic<quint64> passes_{0};
    std::thread thread_;
};
