// Offscreen figures for the main window. The first fit runs once per process (fonts at new
// sizes are loaded only once), so it is reported from a single iteration.
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
TFakeClock Clock;
TNullSoundService Sound;

// Without a store: the deferred state save of 100 000 laps, which takes seconds, would land in
// whichever pass its timer fires in.
class TNoStore {
public:
    TNoStore() : saved_(AppIni) { AppIni = nullptr; }
    ~TNoStore() { AppIni = saved_; }
    TNoStore(const TNoStore&) = delete;
    TNoStore& operator=(const TNoStore&) = delete;

private:
    TAppIni* saved_;
};

std::unique_ptr<TMainForm> MakeForm(QSize size, bool show)
{
    auto form = std::make_unique<TMainForm>(Clock);
    form->ApplySettings();
    form->resize(size);
    if (show) {
        form->show();
        QCoreApplication::processEvents();
    }
    return form;
}

// The readout label as a 3840 x 2160 window gives it, fitted from the design size.
void BM_FirstFitIn4KWindow(benchmark::State& state)
{
    auto form = MakeForm(QSize(704, 560), false);
    const QSize box(3840 - 32, 2160 - 60 - 48 - 61 - 200);
    TReadoutLabel* lblTime = Find<TReadoutLabel>(*form, "lblTime");
    for (auto _ : state) {
        state.PauseTiming();
        QFont f = lblTime->font();
        f.setPointSize(30);
        lblTime->setFont(f);
        lblTime->setGeometry(16, 48, box.width(), box.height());
        state.ResumeTiming();
        Access(*form).pnlTopResize();
    }
    state.counters["points"] = lblTime->font().pointSize();
}
BENCHMARK(BM_FirstFitIn4KWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// A fitted 4K readout whose text changes length (an hour, a day): one refit each time.
void BM_RefitAfterLengthChange(benchmark::State& state)
{
    auto form = MakeForm(QSize(704, 560), false);
    TReadoutLabel* lblTime = Find<TReadoutLabel>(*form, "lblTime");
    lblTime->setGeometry(16, 48, 3808, 1791);
    Access(*form).pnlTopResize();
    const QString texts[2] = {QStringLiteral("00:00:00.00"), QStringLiteral("1d 00:00:00.00")};
    int i = 0;
    for (auto _ : state) {
        lblTime->setText(texts[i++ % 2]);
        Access(*form).RefitReadouts();
    }
    state.counters["points"] = lblTime->font().pointSize();
}
BENCHMARK(BM_RefitAfterLengthChange)->Unit(benchmark::kMicrosecond);

// N laps in the stopwatch, the list and what the laps tell (statistics, marks, chart).
void PutLaps(TMainForm& form, int count)
{
    for (int i = 0; i < count; ++i)
        Access(form).Watch().Laps.append((i + 1 + i % 7 * 0.01) / 86400.0);
    Access(form).LapsList().LapsReplaced();
    Access(form).LapsChanged();
}

// A running window with range(0) laps in a 300-pixel list, the lap chart shown when range(1)
// is not 0.
auto MakeRunningFormWithLaps(const benchmark::State& state)
{
    auto form = MakeForm(QSize(704, 560), true);
    Access(*form).SetLapsHeight(300);
    if (state.range(1) != 0)
        Find<QAction>(*form, "miShowLapChart")->trigger();
    Access(*form).actStartExecute();
    PutLaps(*form, static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    return form;
}

// Times step on a running window with range(0) laps (chart shown when range(1) is not 0),
// each step followed by the paint of what it changed.
template <typename Step> void TimeOnRunningForm(benchmark::State& state, Step step)
{
    const TNoStore noStore;
    auto form = MakeRunningFormWithLaps(state);
    for (auto _ : state) {
        step(*form);
        QCoreApplication::processEvents();
    }
    Access(*form).actStopExecute();
}

// One refresh pass as the thread hands it over, with its painting, for a list of N laps; the
// second argument shows the lap chart above the list. The chart is drawn from bars worked out
// per lap, so a pass that changes no lap does not touch it.
void BM_DisplayUpdateWithLaps(benchmark::State& state)
{
    TimeOnRunningForm(state, [](TMainForm& form) {
        Clock.AdvanceMs(33);
        Access(form).Watch().StampNow();
        Access(form).UpdateDisplay(true);
    });
}
BENCHMARK(BM_DisplayUpdateWithLaps)
    ->Args({0, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// One lap on top of N laps: the statistics, the marks and (second argument) the chart's bars
// are worked out again, and the list and chart repaint.
void BM_LapWithLaps(benchmark::State& state)
{
    TimeOnRunningForm(state, [](TMainForm& form) {
        Clock.AdvanceMs(1000);
        Access(form).actLapExecute();
    });
}
BENCHMARK(BM_LapWithLaps)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

// The window's share of a load of N laps: the list, the statistics, the marks and (second
// argument) the chart taken whole, and the paint that follows.
void BM_LapsTakenWhole(benchmark::State& state)
{
    TimeOnRunningForm(state, [](TMainForm& form) {
        Access(form).LapsList().LapsReplaced();
        Access(form).LapsChanged();
    });
}
BENCHMARK(BM_LapsTakenWhole)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// Deleting the oldest of N laps from the list, as a user does (the row selected, Delete): every
// later lap moves up one place, and the statistics, marks and (second argument) chart follow.
void BM_DeleteOldestLapWithLaps(benchmark::State& state)
{
    TimeOnRunningForm(state, [](TMainForm& form) {
        // Newest first: the oldest is the last row.
        Find<TLapsView>(form, "lbAlarmView")
            ->SetItemIndex(static_cast<int>(Access(form).Watch().Laps.size()) - 1);
        Access(form).actDeleteExecute();
    });
}
BENCHMARK(BM_DeleteOldestLapWithLaps)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Scrolling a list of 100 000 laps by one page, painted.
void BM_ScrollLaps(benchmark::State& state)
{
    auto form = MakeForm(QSize(704, 560), true);
    for (int i = 0; i < 100000; ++i)
        Access(*form).Watch().Laps.append(i / 86400.0);
    Access(*form).LapsList().LapsReplaced();
    QCoreApplication::processEvents();
    TLapsView* lbAlarmView = Find<TLapsView>(*form, "lbAlarmView");
    QScrollBar* bar = lbAlarmView->verticalScrollBar();
    int page = 0;
    for (auto _ : state) {
        page = (page + bar->pageStep()) % bar->maximum();
        bar->setValue(page);
        lbAlarmView->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollLaps)->Unit(benchmark::kMicrosecond);

// The ticking digits of a ~300-point readout in a 1920 x 1080 window: the readout label
// against a plain label that redraws its whole text.
template <typename Label> void TickReadout(benchmark::State& state)
{
    Label label;
    label.resize(1888, 700);
    QFont f = label.font();
    f.setPointSize(300);
    label.setFont(f);
    label.show();
    QCoreApplication::processEvents();
    int cs = 0;
    for (auto _ : state) {
        ++cs;
        label.setText(QStringLiteral("00:%1.%2")
                          .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                          .arg(cs % 100, 2, 10, QLatin1Char('0')));
        label.repaint();
    }
}
void BM_TickReadoutLabel300pt(benchmark::State& state)
{
    TickReadout<TReadoutLabel>(state);
}
void BM_TickPlainLabel300pt(benchmark::State& state)
{
    TickReadout<QLabel>(state);
}
BENCHMARK(BM_TickReadoutLabel300pt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickPlainLabel300pt)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSoundService(&Sound);
    TAppIni ini; // in memory: nothing is read or written
    AppIni = &ini;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    AppIni = nullptr;
    SetSoundService(nullptr);
    return 0;
}
