// Costs of the shared routines that run while the program works: fitting the readout font
// (on every change of the readout's length or window size), one log entry, and a long debug
// session's 10 000 entries. Run with QT_QPA_PLATFORM=offscreen.
#include "shared/vh_lib.h"
#include "shared/vh_log.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_FittedFontSize(benchmark::State& state)
{
    LoadResourceFont(QStringLiteral("A_DIGITS"));
    QFont font(DigitsFontName(), 10);
    const QSize box(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) / 3);
    int size = 0;
    for (auto _ : state) {
        size = FittedFontSize(font, QStringLiteral("12:34.56"), box, false);
        benchmark::DoNotOptimize(size);
    }
    state.counters["points"] = size;
}
BENCHMARK(BM_FittedFontSize)->Arg(300)->Arg(1900)->Unit(benchmark::kMicrosecond);

void BM_WriteLog(benchmark::State& state)
{
    QTemporaryDir dir;
    StartVhLib(dir.path(), dir.path(), true);
    for (int i = 0; i < state.range(0); ++i)
        WriteLog(QStringLiteral("Message Form Create"), true);
    for (auto _ : state)
        WriteLog(QStringLiteral("Exception : something went wrong in a handler"), true);
    StopVhLib();
    DebugMode = false;
}
BENCHMARK(BM_WriteLog)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole session from the start of the log: every tenth entry an addition to the line before.
void BM_LogSession(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        StartVhLib(dir.path(), dir.path(), true);
        for (int i = 0; i < state.range(0); ++i)
            WriteLog(QStringLiteral("Message Form Create ") + QString::number(i), i % 10 != 9);
        StopVhLib();
        DebugMode = false;
    }
}
BENCHMARK(BM_LogSession)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
