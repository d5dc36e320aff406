#include "app/test_hold.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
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
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int ms_;
};
} // namespace

void InstallTestHold(QObject* application)
{
    const int ms = qEnvironmentVariableIntValue("TICKWELL_TEST_HOLD_MS");
    if (ms > 0)
        application->installEventFilter(new TTestHold(application, ms));
}
