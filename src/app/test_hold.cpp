/*
 * Test-only event filters, installed on the application object from environment variables.
 * TTestHold swallows a non-repeated F12 press and spins the main thread for the set number of
 * milliseconds, printing wall-clock start and end. TFrameGaps times the paints of the object named
 * lblTime on a steady clock and prints any gap above its threshold, with the threads' queue time
 * meanwhile. It prints a summary when it is destroyed with its parent. Both filters are children
 * of the application object, which deletes them.
 */
#include "app/test_hold.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
// The system clock, unlike SteadyUs, so the printed times can be set beside timestamps taken
// outside this process.
qint64 WallUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class TTestHold final : public QObject {
public:
    TTestHold(QObject* parent, int ms) : QObject(parent), ms_(ms) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Auto-repeats are skipped, so holding F12 down gives one hold, not one per repeat.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            const qint64 from = WallUs();
            std::fputs("tickwell: holding\n", stderr);
            std::fflush(stderr);
            // Busy, not asleep: the thread holds its core like real work would.
            while (WallUs() - from < qint64{ms_} * 1000)
                ;
            std::fprintf(stderr, "tickwell: held %lld %lld\n", static_cast<long long>(from),
                         static_cast<long long>(WallUs()));
            std::fflush(stderr);
            // Returning true consumes the key, so no widget receives F12.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int ms_;
};

// The readout paints every frame while the stopwatch runs; a main thread held by anything (a
// save, a lock wait) shows as a gap between two paints.
class TFrameGaps final : public QObject {
public:
    TFrameGaps(QObject* parent, qint64 reportUs) : QObject(parent), reportUs_(reportUs) {}
    ~TFrameGaps() override
    {
        // Sorted on a copy; for an even count the median is the upper middle one, e.g. gaps of 10,
        // 20, 30 and 40 ms print 30.0; with no gaps it prints 0.
        std::vector<qint64> gaps = gaps_;
        std::sort(gaps.begin(), gaps.end());
        const double median = gaps.empty() ? 0.0 : static_cast<double>(gaps[gaps.size() / 2]) / 1000.0;
        std::fprintf(stderr, "tickwell: frames %lld median gap %.1f longest gap %.1f\n",
                     static_cast<long long>(frames_), median, static_cast<double>(longestUs_) / 1000.0);
        std::fflush(stderr);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Matched by object name, so only the readout's paints are timed.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lblTime")) {
            const qint64 now = SteadyUs();
            const qint64 gap = now - lastUs_;
            const qint64 queued = QueuedUs();
            // The first paint has nothing before it and only sets the baseline, so gaps_ ends with
            // one entry fewer than frames_.
            if (frames_++ > 0) {
                longestUs_ = std::max(longestUs_, gap);
                gaps_.push_back(gap);
                // Strictly greater: with the default 50 000 µs a 72 ms gap is printed and a 50 ms
                // one is not; a threshold of 0 prints every nonzero gap.
                if (gap > reportUs_) {
                    std::fprintf(stderr, "tickwell: frame gap %.1f ending %lld queued %.1f\n",
                                 static_cast<double>(gap) / 1000.0, static_cast<long long>(WallUs()),
                                 static_cast<double>(queued - lastQueuedUs_) / 1000.0);
                    std::fflush(stderr);
                }
            }
            lastUs_ = now;
            lastQueuedUs_ = queued;
        }
        // Paints are only watched, never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    static qint64 SteadyUs()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // How long the program's threads have waited for a core, all told (the second field of
    // each thread's schedstat, ns): a busy machine, not the program, is to blame for that much
    // of a gap.
    static qint64 QueuedUs()
    {
        // A thread whose file does not open adds nothing, and a line without a second field
        // converts to 0.
        qint64 ns = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
            if (stat.open(QIODevice::ReadOnly))
                ns += stat.readAll().split(' ').value(1).trimmed().toLongLong();
        }
        return ns / 1000;
    }
    qint64 reportUs_;
    qint64 frames_ = 0;
    qint64 lastUs_ = 0;
    qint64 lastQueuedUs_ = 0;
    qint64 longestUs_ = 0;
    std::vector<qint64> gaps_;
};
} // namespace

void InstallTestHold(QObject* application)
{
    // Unset or non-numeric values read as 0, which installs no hold.
    const int ms = qEnvironmentVariableIntValue("TICKWELL_TEST_HOLD_MS");
    if (ms > 0)
        application->installEventFilter(new TTestHold(application, ms));
    // The threshold is TICKWELL_TEST_FRAME_GAP_MS times 1000 µs when that variable is set (a
    // non-numeric value gives 0, reporting every gap), otherwise 50 000 µs.
    if (qEnvironmentVariableIntValue("TICKWELL_TEST_FRAME_GAPS") > 0)
        application->installEventFilter(new TFrameGaps(
            application, qEnvironmentVariableIsSet("TICKWELL_TEST_FRAME_GAP_MS")
                             ? qint64{qEnvironmentVariableIntValue("TICKWELL_TEST_FRAME_GAP_MS")} * 1000
                             : 50000));
}
