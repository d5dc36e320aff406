/*
 * Turns the earliest of several deadlines into one single-shot timer; TSaveDeadlines keeps them as
 * millisecond timestamps, with -1 for unset. Changed records the change and rearms the timer.
 * SaveNow clears the deadlines and calls save; after a busy lock only a retry is due.
 */
#include "main/state_save_schedule.h"

#include "platform/file_store.h"

#include <QElapsedTimer>
#include <algorithm>

void TSaveDeadlines::Changed(qint64 now)
{
    lastChange_ = now;
    if (firstUnsaved_ < 0)
        firstUnsaved_ = now;
}

void TSaveDeadlines::Attempt()
{
    // Clearing all three before the save means a failed save comes back only through retryAt_,
    // which Busy sets.
    lastChange_ = firstUnsaved_ = retryAt_ = -1;
}

void TSaveDeadlines::Ended()
{
    busySince_ = -1;
}

bool TSaveDeadlines::Busy(qint64 now)
{
    if (busySince_ < 0)
        busySince_ = now;
    retryAt_ = now + RetryMs;
    // busySince_ stays at the first busy attempt until Ended: busy at 1000 and again at 3000
    // returns true at 3000.
    return now - busySince_ >= BusyPatienceMs;
}

qint64 TSaveDeadlines::DueAt() const
{
    qint64 due = -1;
    auto take = [&due](qint64 at) {
        if (at >= 0 && (due < 0 || at < due))
            due = at;
    };
    take(lastChange_ < 0 ? -1 : lastChange_ + deferMs_);
    // With a deferral of 500, changes at 0 and 2800 give 3300 and 3000 here, so the save is due at
    // 3000.
    take(firstUnsaved_ < 0 ? -1 : firstUnsaved_ + MaxDelayMs);
    take(retryAt_);
    return due;
}

namespace {
qint64 SteadyMs()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}
} // namespace

TStateSaveSchedule::TStateSaveSchedule(QTimer* timer, std::function<void()> save,
                                       std::function<void(const std::exception&)> report, QObject* parent,
                                       std::function<qint64()> nowMs)
    : QObject(parent), timer_(timer), deadlines_(timer->interval()), save_(std::move(save)),
      report_(std::move(report)), nowMs_(nowMs ? std::move(nowMs) : SteadyMs)
{
    timer_->setSingleShot(true);
}

void TStateSaveSchedule::Changed()
{
    deadlines_.Changed(nowMs_());
    Arm();
}

void TStateSaveSchedule::Arm()
{
    const qint64 due = deadlines_.DueAt();
    if (due < 0)
        timer_->stop();
    else
        timer_->start(static_cast<int>(std::max<qint64>(0, due - nowMs_())));
}

void TStateSaveSchedule::SaveNow()
{
    const qint64 now = nowMs_();
    deadlines_.Attempt();
    timer_->stop();
    try {
        save_();
        deadlines_.Ended();
    } catch (const ELockBusy& e) {
        const bool tooLong = deadlines_.Busy(now);
        // Armed first: a report may show a box, and the retries go on while it is open.
        Arm();
        if (tooLong)
            report_(e);
    } catch (const std::exception& e) {
        deadlines_.Ended();
        report_(e);
    }
    // Changes made while the state was written (none today) still get their save.
    Arm();
}
