// BM_RemoteRoundTrip: one Lap call to a real running copy (offscreen, its own program folder)
// over the session bus, timed from the call to its reply; the PropertiesChanged it causes comes
// in between. The stopwatch runs throughout, so the refresh thread's display updates compete
// with the call as on a desktop. Reports the median and the 95th percentile of the round trip,
// and the median time to the announcement.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {
const QString AppId = QStringLiteral(TICKWELL_APP_ID);

QString ObjectPath()
{
    // The object path is a slash followed by the app id with every dot turned into a slash, so an
    // id a.b.c gives /a/b/c; the signal match and every method call use this same path.
    return QLatin1Char('/') + QString(AppId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// Counts every PropertiesChanged the copy emits; the timing loop reads Count before a call and
// watches for it to grow, which marks the announcement's arrival.
class TAnnouncements : public QObject {
    Q_OBJECT
public:
    int Count = 0;
public slots:
    void Changed(const QString&, const QVariantMap&, const QStringList&) { ++Count; }
};

// Nearest-rank percentile on a sorted copy of the samples, which are taken by value so the
// caller's vector keeps its order. Index is p*(n-1) rounded by adding 0.5 and truncating: 500
// samples at p = 0.95 give 474.55, so index 474. An empty vector gives 0.
double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(i, samples.size() - 1)];
}

// Runs the event loop in slices of at most 5 ms so D-Bus replies and signals are delivered on this
// thread; the final done() re-check makes the result true only if the condition really holds, even
// when the deadline passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_RemoteRoundTrip(benchmark::State& state)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    // The temporary folder serves as program folder, runtime folder and home for the copy, so its
    // runtime and config files stay out of the user's.
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("tickwell"));
    QFile::copy(QStringLiteral(TICKWELL_BINARY), program);
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), root.path());
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setWorkingDirectory(root.path());
    copy.start(program, {});
    // Polls until the copy has claimed the app id on the bus, giving up after 20 s.
    if (!WaitFor([&] { return bus.interface()->isServiceRegistered(AppId).value(); }, 20000)) {
        state.SkipWithError("the program did not come onto the bus");
        return;
    }
    TAnnouncements heard;
    bus.connect(AppId, ObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), &heard,
                SLOT(Changed(QString, QVariantMap, QStringList)));
    auto call = [&](const QString& method) {
        return bus.asyncCall(QDBusMessage::createMethodCall(AppId, ObjectPath(), AppId, method));
    };
    // Started once before the loop and waited for, so the stopwatch is already running in every
    // timed Lap call.
    call(QStringLiteral("Start")).waitForFinished();

    std::vector<double> roundTrips, announced;
    for (auto _ : state) {
        const int before = heard.Count;
        QElapsedTimer t;
        t.start();
        QDBusPendingCall pending = call(QStringLiteral("Lap"));
        // Stays -1 until Count first passes its value from before the call; the wait ends only
        // once both the reply and the announcement have come, or after 5 s.
        double signalMs = -1;
        WaitFor(
            [&] {
                if (signalMs < 0 && heard.Count > before)
                    signalMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
                return pending.isFinished() && signalMs >= 0;
            },
            5000);
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (pending.isError() || signalMs < 0) {
            state.SkipWithError("a call or its announcement did not come");
            break;
        }
        // Manual time is given in seconds, so the measured milliseconds are divided by 1000.
        state.SetIterationTime(ms / 1000.0);
        roundTrips.push_back(ms);
        announced.push_back(signalMs);
    }
    state.counters["round_trip_median_ms"] = Percentile(roundTrips, 0.5);
    state.counters["round_trip_p95_ms"] = Percentile(roundTrips, 0.95);
    state.counters["announced_median_ms"] = Percentile(announced, 0.5);
    copy.terminate();
    copy.waitForFinished(5000);
}
BENCHMARK(BM_RemoteRoundTrip)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
} // namespace

#include "remote_bench.moc"
