// The saved stopwatch with 10 000 laps on a real "Data.ini": one save (the whole state as one
// merged, atomic file write) and one load (opening the file and reading the state back into
// the real main window, offscreen). The counter "writes" is file writes per save.
#include "main/main_form.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int Laps = 10000;

struct TFixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Data.ini"));
    TFakeClock clock;
    TNullSoundService sound;
    TAppIni ini;
    std::unique_ptr<TMainForm> form;

    TFixture()
    {
        SetSoundService(&sound);
        ini.SetFileName(path);
        AppIni = &ini;
        form = std::make_unique<TMainForm>(clock);
        form->ApplySettings();
        Access(*form).actStartExecute();
        for (int i = 0; i < Laps; ++i) {
            clock.AdvanceMs(1234);
            Access(*form).Watch().AddLap();
        }
        Access(*form).actStopExecute();
    }
    ~TFixture()
    {
        form.reset();
        AppIni = nullptr;
        SetSoundService(nullptr);
    }
};

void BM_SaveStateWith10000Laps(benchmark::State& state)
{
    TFixture f;
    const quint64 before = f.ini.FileWrites();
    for (auto _ : state)
        Access(*f.form).SaveStopwatchState();
    state.counters["writes"] =
        static_cast<double>(f.ini.FileWrites() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveStateWith10000Laps)->Unit(benchmark::kMillisecond);

void BM_LoadStateWith10000Laps(benchmark::State& state)
{
    TFixture f;
    Access(*f.form).SaveStopwatchState();
    for (auto _ : state) {
        TAppIni reopened; // what a new start reads: the file, then the state
        reopened.SetFileName(f.path);
        AppIni = &reopened;
        Access(*f.form).Watch().Laps.clear();
        Access(*f.form).LoadStopwatchState();
        AppIni = &f.ini;
        if (Access(*f.form).Watch().Laps.size() != Laps)
            state.SkipWithError("laps lost");
    }
}
BENCHMARK(BM_LoadStateWith10000Laps)->Unit(benchmark::kMillisecond);

void BM_WriteOneValueInto10000(benchmark::State& state)
{
    TFixture f;
    Access(*f.form).SaveStopwatchState();
    int i = 0;
    for (auto _ : state)
        f.ini.WriteInteger(QStringLiteral("TimeFormat"), ++i % 4);
}
BENCHMARK(BM_WriteOneValueInto10000)->Unit(benchmark::kMillisecond);
} // namespace
