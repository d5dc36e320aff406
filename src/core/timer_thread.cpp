/*
 * Runs a worker loop that stamps the clock, hands the display update to the main thread with a
 * blocking queued call, then sleeps for the refresh interval. The pause, resume and stop requests
 * from the main thread meet the loop through one mutex and condition variable. Pause and the
 * destructor keep the main thread's events running while they wait, because the worker may be
 * blocked until the main thread runs its update.
 */
#include "core/timer_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <chrono>

TTimerThread::TTimerThread(QObject* mainContext, Hooks hooks)
    : mainContext_(mainContext), hooks_(std::move(hooks))
{
    // The worker starts at once but parks at its pause point, because pauseRequested_ begins true.
    thread_ = std::thread([this] { Execute(); });
}

TTimerThread::~TTimerThread()
{
    StopThread();
    // The body may be blocked in a hand-over to this (main) thread; let it through.
    WaitFinished(5000);
    if (thread_.joinable()) {
        // The thread is joined only when its body has ended. Otherwise it is detached, so the
        // destructor does not hang on a worker that is still stuck.
        if (finished_.load())
            thread_.join();
        else
            thread_.detach();
    }
}

void TTimerThread::Execute()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Pause point: wait here, without a time-out, until resumed or terminated.
        if (pauseRequested_ && !terminated_) {
            paused_ = true;
            // Wakes a Pause call that is waiting to see paused_ set.
            wake_.notify_all();
            wake_.wait(lock, [this] { return !pauseRequested_ || terminated_; });
        }
        if (terminated_)
            break;
        paused_ = false;
        // The mutex is released across the update, so that a Pause or Resume run on the main
        // thread can take it while the worker waits for that thread.
        lock.unlock();

        ++passes_;
        hooks_.stampNow();
        QMetaObject::invokeMethod(
            mainContext_,
            [this] {
                try {
                    hooks_.updateDisplay();
                } catch (...) {
                    // A failed update must not stop the refresh loop.
                }
            },
            Qt::BlockingQueuedConnection);

        const int interval = hooks_.refreshInterval();
        lock.lock();
        // The predicate cuts the sleep short on a pause or stop request, so neither waits a full
        // interval.
        wake_.wait_for(lock, std::chrono::milliseconds(interval),
                       [this] { return pauseRequested_ || terminated_; });
    }
    paused_ = true;
    lock.unlock();
    // Set after the mutex is released. WaitFinished and the destructor poll it without the mutex.
    finished_.store(true);
}

void TTimerThread::Pause()
{
    std::unique_lock lock(mutex_);
    pauseRequested_ = true;
    wake_.notify_all();
    // The loop also ends if a Resume, serviced among the events, cleared the request, or if the
    // body has finished.
    while (pauseRequested_ && !paused_ && !finished_.load()) {
        // The thread may be waiting for us to run an update it handed over.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return paused_ || !pauseRequested_; });
    }
}

void TTimerThread::Resume()
{
    std::lock_guard lock(mutex_);
    pauseRequested_ = false;
    wake_.notify_all();
}

bool TTimerThread::IsPaused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

void TTimerThread::StopThread()
{
    std::lock_guard lock(mutex_);
    terminated_ = true;
    wake_.notify_all();
}

bool TTimerThread::WaitFinished(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!finished_.load() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return finished_.load();
}
