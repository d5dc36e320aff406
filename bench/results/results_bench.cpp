// Results text with 100 000 laps: building the file's bytes, and reading a file back into
// lap totals (disk read, decoding, splitting, parsing).
#include "core/date_time.h"
#include "core/results_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int LapCount = 100000;

// Lap totals in days, built from milliseconds through MsPerDay; the i % 7 term makes the spacing
// uneven, for example i = 3 gives 3 * 1234 + 3 = 3705 ms.
TResultsValues ManyLaps()
{
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    v.showDays = true;
    for (int i = 1; i <= LapCount; ++i)
        v.laps << (i * 1234.0 + i % 7) / MsPerDay;
    v.total = (LapCount * 1234.0 + 999) / MsPerDay;
    v.lap = 999 / MsPerDay;
    return v;
}

void BM_BuildResultsFile(benchmark::State& state)
{
    const TResultsValues v = ManyLaps();
    for (auto _ : state) {
        QByteArray bytes = EncodeResultsFile(BuildResultsLines(v, QStringLiteral(":")));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BuildResultsFile)->Unit(benchmark::kMillisecond);

// The file is written once before the loop, untimed; each iteration then reads it from disk,
// decodes, splits and parses it, and stops with an error if the open fails or the lap count
// differs from the 100 000 written.
void BM_LoadResultsFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("laps.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        // Built from the same values and separator the build benchmark uses, so the two measure
        // matching files.
        f.write(EncodeResultsFile(BuildResultsLines(ManyLaps(), QStringLiteral(":"))));
    }
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the file");
            return;
        }
        TLoadedResults r = ParseResultsLines(SplitLines(DecodeResultsFile(f.readAll())));
        if (r.laps.size() != LapCount) {
            state.SkipWithError("laps lost");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LoadResultsFile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
