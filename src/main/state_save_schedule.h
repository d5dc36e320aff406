#pragma once
// When the saved stopwatch reaches "Data.ini". A change is saved a moment after the last one
// (the restartable deferral timer), but never later than MaxDelayMs after the first unsaved
// change, so a steady stream of laps reaches the file too. A save never keeps the window
// waiting for another program's lock: it tries once, and tries again every RetryMs; only when
// the lock stayed busy for BusyPatienceMs is the failure reported. What is saved, and how an
// error reaches the user, are the caller's.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>

class TStateSaveSchedule : public QObject {
public:
    static constexpr int MaxDelayMs = 3000;
    static constexpr int RetryMs = 250;
    static constexpr int BusyPatienceMs = 2000;

    // deferral: the restartable timer whose timeout calls SaveNow. save: writes the state
    // without waiting for a busy lock; throws on failure. report: hands a failure on.
    TStateSaveSchedule(QTimer* deferral, std::function<void()> save,
                       std::function<void(const std::exception&)> report, QObject* parent);

    // A change: restarts the deferral, and starts the deadline of the first unsaved change.
    void Changed();
    // Saves now (the deferral's or the deadline's timeout, or a caller that cannot wait).
    void SaveNow();
    bool Pending() const { return due_.isActive() || deferral_->isActive(); }

private:
    QTimer* deferral_;
    QTimer due_; // the deadline of the first unsaved change, or the next retry
    std::function<void()> save_;
    std::function<void(const std::exception&)> report_;
    QElapsedTimer busySince_;
};
