#pragma once
#include "core/date_time.h"

// A clock that only moves when told to; whole milliseconds keep sums exact in tests. Setting
// the wall clock leaves the monotonic one where it is, as a change of the system time does.
class TFakeClock final : public IClock {
public:
    explicit TFakeClock(qint64 startMs = 1'700'000'000'000) : ms_(startMs) {}
    TDateTime Now() const override { return StampFromMSecsSinceEpoch(ms_); }
    qint64 MonotonicUs() const override { return monotonicUs_; }
    void AdvanceMs(qint64 ms)
    {
        ms_ += ms;
        monotonicUs_ += ms * 1000;
    }
    void SetMs(qint64 ms) { ms_ = ms; }
    void SetMonotonicUs(qint64 us) { monotonicUs_ = us; }
    qint64 Ms() const { return ms_; }

private:
    qint64 ms_;
    qint64 monotonicUs_ = 86'400'000'000; // a day after boot
};
