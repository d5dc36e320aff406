// An input event's moment on the stopwatch's clock: its age on the monotonic clock, which the
// window system stamps it with, taken off the wall clock; and the fall-backs to the moment it
// was received, which is the fake clock's now in every row.
#include "core/input_stamp.h"
#include "support/fakes/fake_clock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {
constexpr qint64 Wrap = qint64{1} << 32; // ms: the event times' 32 bits

struct InputCase {
    const char* name;
    qint64 monotonicUs; // the monotonic clock when the event is taken
    quint64 eventTimeMs;
    std::optional<double> ageMs; // none: the receive moment
};
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputStamps : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputStamps, AreTheEventsAgeBeforeNowOrNow)
{
    const InputCase& c = GetParam();
    TFakeClock clock;
    clock.SetMonotonicUs(c.monotonicUs);
    const double expected = clock.Now() - c.ageMs.value_or(0.0) / MsPerDay;
    const double got = InputEventStamp(clock, c.eventTimeMs);
    // In microseconds: the stamp keeps the part of a millisecond the monotonic clock gives.
    EXPECT_EQ(std::llround((got - expected) * MsPerDay * 1000), 0)
        << "off by " << (got - expected) * MsPerDay << " ms";
}

// An event's millisecond is counted from its middle: at 40.5 ms after its start it is 40 ms old.
INSTANTIATE_TEST_SUITE_P(
    Clocks, InputStamps,
    ::testing::Values(
        InputCase{"taken_40_ms_late", 86'400'040'500, 86'400'000, 40.0},
        InputCase{"taken_within_its_own_ms", 86'400'000'200, 86'400'000, 0.0},
        InputCase{"taken_at_the_end_of_its_ms", 86'400'000'900, 86'400'000, 0.4},
        InputCase{"held_up_200_ms", 86'400'200'500, 86'400'000, 200.0},
        InputCase{"as_old_as_believed", 86'405'000'500, 86'400'000, MaxInputAgeMs},
        InputCase{"wrapped_between_event_and_now", (Wrap + 12) * 1000 + 500, Wrap - 3, 15.0},
        InputCase{"clock_past_a_wrap_event_time_in_32_bits", (3 * Wrap + 130) * 1000 + 500, 100, 30.0},
        InputCase{"event_time_in_64_bits", (Wrap + 130) * 1000 + 500, Wrap + 100, 30.0},
        InputCase{"no_time_synthetic_event", 86'400'040'500, 0, std::nullopt},
        InputCase{"from_the_future", 86'400'040'500, 86'400'041, std::nullopt},
        InputCase{"older_than_believed", 86'405'001'500, 86'400'000, std::nullopt},
        InputCase{"a_server_with_another_clock", 86'400'000'500, 86'400'000 + (Wrap / 2) + 7, std::nullopt},
        InputCase{"stamped_past_a_wrap_the_clock_has_not_reached", (Wrap - 1) * 1000, 5, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputStamps, SetTheWallClockAndTheAgeStillCounts)
{
    // The monotonic clock does not follow a change of the system time; the age is all it gives.
    TFakeClock clock;
    clock.SetMonotonicUs(86'400'040'500);
    clock.SetMs(clock.Ms() - 3'600'000);
    EXPECT_EQ(RoundToMs(clock.Now() - InputEventStamp(clock, 86'400'000)), 40);
}

struct SettleCase {
    const char* name;
    double stamp, floor, now; // ms
    double expected;
};
void PrintTo(const SettleCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettledStamps : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettledStamps, LieBetweenTheLastChangeAndNow)
{
    const SettleCase& c = GetParam();
    auto days = [](double ms) { return 45000.0 + ms / MsPerDay; };
    EXPECT_EQ(RoundToMs(SettleCommandStamp(days(c.stamp), days(c.floor), days(c.now)) - days(0)),
              std::llround(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SettledStamps,
    ::testing::Values(SettleCase{"between_stays", 1500, 1000, 2000, 1500},
                      SettleCase{"before_the_last_change_moves_up_to_it", 900, 1000, 2000, 1000},
                      SettleCase{"after_now_comes_back_to_now", 2100, 1000, 2000, 2000},
                      SettleCase{"clock_set_back_below_the_last_change_keeps_its_stamp", 500, 3000, 2000,
                                 500},
                      SettleCase{"clock_set_back_and_stamp_after_now_is_now", 2500, 3000, 2000, 2000}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
