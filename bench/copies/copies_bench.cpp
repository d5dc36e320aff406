// Runs `others` real copies of the program (offscreen, in a temporary program and runtime
// folder) and measures, in this process:
//  - BM_ListCopyWindows: one ListCopyWindows over them;
//  - BM_CopiesStartup: what the copies add to a start-up: numbering and placing a window
//    (list, claim) and opening its channel, the steps a copy runs that a lone program would
//    skip. Compare others = 0 with others = 4 for the added cost.
#include "main/copies.h"
#include "settings/instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
struct TRunningCopies {
    QTemporaryDir root;
    std::vector<std::unique_ptr<QProcess>> processes;

    QString Runtime() const { return root.filePath(QStringLiteral("runtime/tickwell")); }
    QString Program() const { return root.filePath(QStringLiteral("tickwell")); }

    explicit TRunningCopies(int count)
    {
        QFile::copy(QStringLiteral(TICKWELL_BINARY), Program());
        QFile(Program()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(Runtime());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), root.path());
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(root.path());
            p->start(Program(), {});
            p->waitForStarted(5000);
            processes.push_back(std::move(p));
        }
        auto lister = NewLocalCopyChannel(Runtime());
        QElapsedTimer t;
        t.start();
        while (lister->ListPeers().size() < count && t.elapsed() < 30000)
            QThread::msleep(20);
    }
    ~TRunningCopies()
    {
        for (auto& p : processes) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }
};

void BM_ListCopyWindows(benchmark::State& state)
{
    TRunningCopies copies(static_cast<int>(state.range(0)));
    // The program path of the copies, so they pass the copy test.
    TCopies lister(NewLocalCopyChannel(copies.Runtime()), copies.Program());
    QWidget own;
    qsizetype found = 0;
    for (auto _ : state) {
        found = lister.ListCopyWindows(&own).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["copies_found"] = static_cast<double>(found - 1);
}
BENCHMARK(BM_ListCopyWindows)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_CopiesStartup(benchmark::State& state)
{
    TRunningCopies copies(static_cast<int>(state.range(0)));
    QWidget form;
    form.resize(300, 250);
    for (auto _ : state) {
        auto mine = std::make_unique<TCopies>(NewLocalCopyChannel(copies.Runtime()), copies.Program());
        mine->PlaceBesideCopies(&form, 20);
        mine->AllowCommandMessages(&form, [](int, quint32, quint32) {});
        benchmark::DoNotOptimize(InstanceNumber());
        // Closing the channel and freeing the claim are not part of a start-up.
        state.PauseTiming();
        mine.reset();
        state.ResumeTiming();
    }
    state.counters["number"] = InstanceNumber();
}
BENCHMARK(BM_CopiesStartup)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);
} // namespace
