/*
 * Times the elapsed-time formatter for each of format codes 0 to 3 and with days shown, and the
 * stopwatch's per-refresh engine work (stamp, layout flags, tick) on a fake clock moved 33 ms per
 * pass.
 */
#include "core/format_elapsed.h"
#include "core/stopwatch.h"
#include "support/fakes/fake_clock.h"

#include <benchmark/benchmark.h>

static void BM_FormatElapsed(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    double d = 1.0 / 24 + 0.123456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatElapsed(d, format, false, true, QStringLiteral(":")));
        // Nudging d on each pass hands every call a different value instead of one repeated input.
        d += 1.0 / 86400000.0;
    }
}
BENCHMARK(BM_FormatElapsed)->DenseRange(0, 3);

static void BM_FormatElapsedWithDays(benchmark::State& state)
{
    double d = 3.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatElapsed(d, 1, true, true, QStringLiteral(":")));
        d += 1.0 / 86400000.0;
    }
}
BENCHMARK(BM_FormatElapsedWithDays);

// The engine's part of a display update: stamp, layout flags, tick rule.
static void BM_EngineUpdate(benchmark::State& state)
{
    TFakeClock clock;
    TStopwatch w(clock);
    w.Clear();
    w.BeginRun();
    for (auto _ : state) {
        clock.AdvanceMs(33);
        w.StampNow();
        w.UpdateLayoutFlags();
        benchmark::DoNotOptimize(w.TakeTick());
    }
}
BENCHMARK(BM_EngineUpdate);
