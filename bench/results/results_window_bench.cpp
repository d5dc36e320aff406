// The whole user action on a 100 000-lap file: Save (build, encode, atomic write) and Load
// (read, parse, reset, fill the stopwatch and the laps list, update the readouts), in the
// main window on the offscreen platform.
#include "core/date_time.h"
#include "core/results_text.h"
#include "main/main_form.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int LapCount = 100000;

void FillLaps(TMainForm& form, TFakeClock& clock)
{
    Access(form).actStartExecute();
    for (int i = 0; i < LapCount; ++i) {
        clock.AdvanceMs(1000 + i % 10);
        Access(form).Watch().AddLap();
    }
    clock.AdvanceMs(500);
    Access(form).Watch().StampNow();
    Access(form).actStopExecute();
    Access(form).UpdateDisplay(false);
}

void BM_SaveWindowResults(benchmark::State& state)
{
    TFakeClock clock;
    TMainForm form(clock);
    form.ApplySettings();
    FillLaps(form, clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("laps.txt"));
    Access(form).ChooseFile() = [&](const TMainFormTestAccess::TFileDialogState&, bool) { return path; };
    for (auto _ : state)
        Access(form).actSaveExecute();
    if (QFile(path).size() < LapCount * 30)
        state.SkipWithError("the file is short");
}
BENCHMARK(BM_SaveWindowResults)->Unit(benchmark::kMillisecond);

void BM_LoadWindowResults(benchmark::State& state)
{
    TFakeClock clock;
    TMainForm form(clock);
    form.ApplySettings();
    FillLaps(form, clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("laps.txt"));
    Access(form).ChooseFile() = [&](const TMainFormTestAccess::TFileDialogState&, bool) { return path; };
    Access(form).actSaveExecute();
    for (auto _ : state)
        Access(form).actLoadExecute();
    if (Access(form).Watch().Laps.size() != LapCount)
        state.SkipWithError("laps lost");
}
BENCHMARK(BM_LoadWindowResults)->Unit(benchmark::kMillisecond);
} // namespace
