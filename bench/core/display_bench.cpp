// One display update of the real main window, offscreen: the main thread's work per refresh
// pass, drawing excluded (painting happens later, in the paint event).
#include "main/main_form.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QApplication>
#include <benchmark/benchmark.h>

static void BM_UpdateDisplay(benchmark::State& state)
{
    TFakeClock clock;
    TMainForm form(clock);
    form.ApplySettings();
    for (int i = 0; i < state.range(0); ++i)
        Access(form).Watch().Laps.append(i / 86400.0);
    Access(form).actStartExecute();
    for (auto _ : state) {
        clock.AdvanceMs(33);
        Access(form).Watch().StampNow();
        Access(form).UpdateDisplay(true);
    }
    Access(form).actStopExecute();
}
BENCHMARK(BM_UpdateDisplay)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);
