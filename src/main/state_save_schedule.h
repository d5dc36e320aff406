#pragma once
// When the saved stopwatch reaches "Data.ini". A change is saved a moment after the last one
// (the deferral's interval), but never later than MaxDelayMs after the first unsaved change, so
// a steady stream of laps reaches the file too. A save never keeps the window waiting for
// another program's lock: it tries once, and tries again every RetryMs; only when the lock
// stayed busy for BusyPatienceMs is the failure reported. What is saved, and how an error
// reaches the user, are the caller's.
#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>

// The schedule's decisions on a millisecond clock, apart from the timer that carries them out.
class TSaveDeadlines {
public:
    static constexpr int MaxDelayMs = 3000;
    static constexpr int RetryMs = 250;
    static constexpr int BusyPatienceMs = 2000;

    explicit TSaveDeadlines(int deferMs) : deferMs_(deferMs) {}
    void Changed(qint64 now);
    // A save begins: it takes every change made so far.
    void Attempt();
    // The save ended, written or failed for good: nothing is due and the busy spell is over.
    void Ended();
    // The lock was busy: tried again RetryMs later. True once it has been busy BusyPatienceMs.
    bool Busy(qint64 now);
    // When the next save is due; -1 when none is.
    qint64 DueAt() const;

private:
    int deferMs_;
    qint64 lastChange_ = -1;
    qint64 firstUnsaved_ = -1;
    qint64 retryAt_ = -1;
    qint64 busySince_ = -1;
};

class TStateSaveSchedule : public QObject {
public:
    // timer: single-shot, its interval the deferral after a change; its timeout must call
    // SaveNow, and the schedule arms it for whichever deadline comes first. save: writes the
    // state without waiting for a busy lock; throws on failure. report: hands a failure on.
    // nowMs: a steady millisecond clock (tests pass a fake one).
    TStateSaveSchedule(QTimer* timer, std::function<void()> save,
                       std::function<void(const std::exception&)> report, QObject* parent,
                       std::function<qint64()> nowMs = {});

    void Changed();
    // Saves now (the timer's timeout, or a caller that cannot wait).
    void SaveNow();
    bool Pending() const { return timer_->isActive(); }

private:
    void Arm();

    QTimer* timer_;
    TSaveDeadlines deadlines_;
    std::function<void()> save_;
    std::function<void(const std::exception&)> report_;
    std::function<qint64()> nowMs_;
};
