// The saved stopwatch with 10^4, 10^5 and 10^6 laps on a real "Data.ini": one save after a lap
// (the whole state as one merged, atomic file write) and one load (opening the file and reading
// the state back into the real main window, offscreen, its journal replayed). BM_SaveState
// writes on the caller's thread; BM_SaveStateWindow with the store's writer on, as the program
// runs, timing only what the window's thread spends (the write itself waits outside the timing;
// "writer_ms" is how long that took). The counter "writes" is file writes per save; "peak_MB" the
// process's peak resident memory so far (run one size per process,
// --benchmark_filter=.../1000000/, for that size's own peak).
#include "main/main_form.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
double PeakMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct TFixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Data.ini"));
    TFakeClock clock;
    TNullSoundService sound;
    TAppIni ini;
    std::unique_ptr<TMainForm> form;

    explicit TFixture(int laps)
    {
        SetSoundService(&sound);
        ini.SetFileName(path);
        AppIni = &ini;
        form = std::make_unique<TMainForm>(clock);
        form->ApplySettings();
        Access(*form).actStartExecute();
        for (int i = 0; i < laps; ++i) {
            clock.AdvanceMs(1234);
            Access(*form).Watch().AddLap();
        }
        Access(*form).actStopExecute();
        // As after a start: the store holds the laps already.
        Access(*form).SaveStopwatchState();
    }
    ~TFixture()
    {
        form.reset();
        AppIni = nullptr;
        SetSoundService(nullptr);
    }
};

// 10^4, 10^5 and 10^6 laps, three rounds each.
void LapCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("laps")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_SaveState(benchmark::State& state)
{
    TFixture f(static_cast<int>(state.range(0)));
    const quint64 before = f.ini.FileWrites();
    for (auto _ : state) {
        f.clock.AdvanceMs(1234);
        Access(*f.form).Watch().AddLap();
        Access(*f.form).SaveStopwatchState();
    }
    state.counters["writes"] =
        static_cast<double>(f.ini.FileWrites() - before) / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = PeakMb();
}
BENCHMARK(BM_SaveState)->Apply(LapCounts);

// A change, then its save with the store's writer on, timing only the window's thread.
template <typename Change> void SaveOnWindowThread(benchmark::State& state, Change change)
{
    TFixture f(static_cast<int>(state.range(0)));
    f.ini.StartBackgroundWrites();
    double writerMs = 0;
    for (auto _ : state) {
        change(f);
        Access(*f.form).SaveStopwatchState();
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        if (!f.ini.WaitForWrites(60000))
            state.SkipWithError("the writer did not write");
        writerMs += static_cast<double>(t.elapsed());
        state.ResumeTiming();
    }
    state.counters["writer_ms"] = writerMs / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = PeakMb();
    f.ini.StopBackgroundWrites();
}

void BM_SaveStateWindow(benchmark::State& state)
{
    SaveOnWindowThread(state, [](TFixture& f) {
        f.clock.AdvanceMs(1234);
        Access(*f.form).Watch().AddLap();
    });
}
BENCHMARK(BM_SaveStateWindow)->Apply(LapCounts);

// The save after the oldest lap was deleted: every later lap moves up one name, so each is
// written again.
void BM_SaveAfterOldestLapDeletedWindow(benchmark::State& state)
{
    SaveOnWindowThread(state, [](TFixture& f) { Access(*f.form).Watch().Laps.removeFirst(); });
}
BENCHMARK(BM_SaveAfterOldestLapDeletedWindow)->Apply(LapCounts);

void BM_LoadState(benchmark::State& state)
{
    const int laps = static_cast<int>(state.range(0));
    // The file is written here line by line, so the process's peak is the load's own.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no file");
            return;
        }
        file.write("\xEF\xBB\xBF[Main]\r\nIsClear=0\r\nIsStopped=1\r\n");
        file.write(QByteArray("LapsCount=") + QByteArray::number(laps) + "\r\n");
        for (int i = 0; i < laps; ++i)
            file.write("Lap" + QByteArray::number(i) + '=' +
                       TAppIni::FloatToText((i + 1) * 1.234 / 86400).toLatin1() + "\r\n");
        file.write("\r\n");
    }
    TFakeClock clock;
    TNullSoundService sound;
    SetSoundService(&sound);
    TAppIni empty;
    AppIni = &empty;
    auto form = std::make_unique<TMainForm>(clock);
    form->ApplySettings();
    for (auto _ : state) {
        TAppIni reopened; // what a new start reads: the file, then the state
        reopened.SetFileName(path);
        AppIni = &reopened;
        Access(*form).Watch().Laps.clear();
        Access(*form).LoadStopwatchState();
        if (Access(*form).Watch().Laps.size() != laps)
            state.SkipWithError("laps lost");
        AppIni = &empty;
    }
    state.counters["peak_MB"] = PeakMb();
    form.reset();
    AppIni = nullptr;
    SetSoundService(nullptr);
}
BENCHMARK(BM_LoadState)->Apply(LapCounts);

void BM_WriteOneValueInto10000(benchmark::State& state)
{
    TFixture f(10000);
    Access(*f.form).SaveStopwatchState();
    int i = 0;
    for (auto _ : state)
        f.ini.WriteInteger(QStringLiteral("TimeFormat"), ++i % 4);
}
BENCHMARK(BM_WriteOneValueInto10000)->Unit(benchmark::kMillisecond);
} // namespace
