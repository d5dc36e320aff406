#include "main/state_save_schedule.h"

#include "platform/file_store.h"

TStateSaveSchedule::TStateSaveSchedule(QTimer* deferral, std::function<void()> save,
                                       std::function<void(const std::exception&)> report, QObject* parent)
    : QObject(parent), deferral_(deferral), save_(std::move(save)), report_(std::move(report))
{
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &TStateSaveSchedule::SaveNow);
}

void TStateSaveSchedule::Changed()
{
    deferral_->stop();
    deferral_->start();
    if (!due_.isActive())
        due_.start(MaxDelayMs);
}

void TStateSaveSchedule::SaveNow()
{
    deferral_->stop();
    due_.stop();
    try {
        save_();
        busySince_.invalidate();
    } catch (const ELockBusy& e) {
        if (!busySince_.isValid())
            busySince_.start();
        // Started first: a report may show a box, and the retries go on while it is open.
        due_.start(RetryMs);
        if (busySince_.elapsed() >= BusyPatienceMs)
            report_(e);
    } catch (const std::exception& e) {
        busySince_.invalidate();
        report_(e);
    }
}
