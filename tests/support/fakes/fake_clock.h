#pragma once
#include "core/date_time.h"

// A clock that only moves when told to; whole milliseconds keep sums exact in tests.
class TFakeClock final : public IClock {
public:
    explicit TFakeClock(qint64 startMs = 1'700'000'000'000) : ms_(startMs) {}
    TDateTime Now() const override { return StampFromMSecsSinceEpoch(ms_); }
    void AdvanceMs(qint64 ms) { ms_ += ms; }
    void SetMs(qint64 ms) { ms_ = ms; }
    qint64 Ms() const { return ms_; }

private:
    qint64 ms_;
};
