// How long a lap takes to reach the disk through the journal: from the append being queued to
// the end of its fdatasync, in the folder the benchmark runs in (TMPDIR for another disk). The
// counters give the median and the 99th percentile in milliseconds.
#include "core/state_journal.h"
#include "platform/journal_file.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
void BM_JournalAppendLatency(benchmark::State& state)
{
    QTemporaryDir dir;
    TJournalFile journal(dir.filePath(QStringLiteral("Data.ini.journal")), EncodeJournalHeader(1), 0, {});
    TJournalRecord lap;
    lap.Op = TJournalOp::Lap;
    std::vector<double> ms;
    for (auto _ : state) {
        lap.Count++;
        lap.Value = lap.Count / 86400.0;
        journal.Append(EncodeJournalRecord(lap));
        if (!journal.Flush(5000))
            state.SkipWithError("the journal could not be written");
        ms.push_back(journal.LastAppendMs());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}
BENCHMARK(BM_JournalAppendLatency)->Iterations(2000)->Unit(benchmark::kMillisecond);
} // namespace
