// The real program driven over the session bus: ctest runs this group under dbus-run-session,
// so the bus is private to the run, and each test puts the program on an X server of its own,
// where the event loop wakes in the middle of the waits inside stop and reset as on a desktop.
// Each case runs in rounds (TICKWELL_XVFB_ROUNDS, 3 by default).
#include "copies_lab.h"

#include "settings/app_ini.h"
#include "support/printers.h"
#include "support/program_runner.h"
#include "support/wait.h"
#include "support/x_display.h"
#include "support/xvfb_display.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString AppId = QStringLiteral(TICKWELL_APP_ID);

QString BusName(int copy)
{
    return copy == 1 ? AppId : AppId + QStringLiteral(".Copy") + QString::number(copy);
}

QString ObjectPath()
{
    return QLatin1Char('/') + QString(AppId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

std::unique_ptr<TXDisplay> xServer; // made by main, for every test

const TXDisplay& X()
{
    return *xServer;
}

struct TAnswer {
    bool Done = false;
    QString Note;
    QString Error; // the bus's error name, when the call failed
};
bool operator==(const TAnswer& a, const TAnswer& b)
{
    return a.Done == b.Done && a.Note == b.Note && a.Error == b.Error;
}
void PrintTo(const TAnswer& a, std::ostream* os)
{
    *os << (a.Done ? "done" : "not done") << " \"" << a.Note.toStdString() << '"'
        << (a.Error.isEmpty() ? "" : " error ") << a.Error.toStdString();
}

TAnswer AnswerOf(const QDBusPendingCall& call)
{
    QDBusPendingReply<bool, QString> reply = call;
    reply.waitForFinished();
    if (reply.isError())
        return {false, {}, reply.error().name()};
    return {reply.argumentAt<0>(), reply.argumentAt<1>(), {}};
}

// One copy as a client of the bus sees it: its calls, its properties, the changes it announces.
class TRemoteCopy : public QObject {
    Q_OBJECT
public:
    explicit TRemoteCopy(int copy) : name_(BusName(copy)), bus_(QDBusConnection::sessionBus())
    {
        bus_.connect(name_, ObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(Changed(QString, QVariantMap, QStringList)));
    }
    ~TRemoteCopy() override
    {
        bus_.disconnect(name_, ObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(Changed(QString, QVariantMap, QStringList)));
    }

    // Until the program of that process holds the name (a copy of an earlier round may still
    // hold it for a moment after its end).
    bool WaitUntilServed(qint64 pid, int timeoutMs = 15000) const
    {
        return WaitUntil(
            [&] { return bus_.interface()->servicePid(name_).value() == static_cast<uint>(pid); }, timeoutMs);
    }
    QDBusPendingCall Send(const QString& method) const
    {
        return bus_.asyncCall(QDBusMessage::createMethodCall(name_, ObjectPath(), AppId, method), 10000);
    }
    TAnswer Call(const QString& method) const { return AnswerOf(Send(method)); }
    QVariant Property(const QString& property) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            name_, ObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << AppId << property;
        const QDBusMessage reply = bus_.call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Until n changes came in (the replies of calls arrive after the changes they caused).
    bool WaitForChanges(qsizetype n, int timeoutMs = 5000) const
    {
        return WaitUntil([&] { return Changes.size() >= n; }, timeoutMs);
    }

    QList<QVariantMap> Changes;

private slots:
    void Changed(const QString& iface, const QVariantMap& changed, const QStringList&)
    {
        if (iface == AppId)
            Changes << changed;
    }

private:
    const QString name_;
    QDBusConnection bus_;
};

// What a change announces of running and laps (ElapsedMs comes with every change, LastLapMs
// with a lap whose time differs from the one before).
QStringList ChangedNames(const QVariantMap& change)
{
    QStringList names;
    for (const QString& name : {QStringLiteral("Running"), QStringLiteral("LapCount")})
        if (change.contains(name))
            names << name;
    return names;
}

class RemoteBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xServer || X().Display().isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (ctest runs this under dbus-run-session)";
        qputenv("DISPLAY", X().Display().toLocal8Bit());
        qputenv("TICKWELL_TEST_QPA", "xcb");
    }
};

// The saved stopwatch of one copy in a "Data.ini", its prefix taken off: every name, with the
// values that do not depend on the moment (stamps and laps read "*").
QMap<QString, QString> StateValues(const QString& path, const QString& prefix)
{
    const QRegularExpression state(
        QStringLiteral("^") + prefix +
        QStringLiteral("((StartTime|StartTimeLap|StopTime)(Utc)?|IsClear|IsStopped|LapsCount|"
                       "Lap[0-9]+)=(.*)$"));
    QFile f(path);
    QMap<QString, QString> values;
    if (!f.open(QIODevice::ReadOnly))
        return values;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = state.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        const bool lasting =
            m.captured(1).startsWith(QStringLiteral("Is")) || m.captured(1) == QStringLiteral("LapsCount");
        values.insert(m.captured(1), lasting ? m.captured(4) : QStringLiteral("*"));
    }
    return values;
}

// The values the same steps leave when a person presses the keys: F2, F4 three times, F3, then F5.
struct TKeysResult {
    QMap<QString, QString> Stopped, Cleared;
};
TKeysResult WhatTheKeysLeave()
{
    TProgramRunner runner;
    runner.SetEnvironment(QStringLiteral("DISPLAY"), X().Display());
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    runner.Start();
    const QString window = X().WaitForWindow(runner.Pid(), MainWindowTitle, 15000);
    const QString data = runner.FilePath(QStringLiteral("Data.ini"));
    TKeysResult result;
    X().Keys(window,
             {QStringLiteral("F2"), QStringLiteral("F4"), QStringLiteral("F4"), QStringLiteral("F4"),
              QStringLiteral("F3")},
             50);
    TCopiesLab::WaitForFileText(data, QStringLiteral("LapsCount=3"));
    TCopiesLab::WaitForFileText(data, QStringLiteral("IsStopped=1"));
    result.Stopped = StateValues(data, QString());
    X().Key(window, QStringLiteral("F5"));
    TCopiesLab::WaitForFileText(data, QStringLiteral("LapsCount=0"));
    result.Cleared = StateValues(data, QString());
    runner.SignalAndWait(SIGTERM);
    return result;
}

// Copy 1 in folder a, then copy 2 in folder b (numbered once copy 1 is up), each on its name.
struct TTwoCopies {
    TCopiesLab Lab;
    TRemoteCopy One{1};
    TRemoteCopy Two{2};
    bool Start()
    {
        return One.WaitUntilServed(Lab.Launch('a').processId()) &&
               Two.WaitUntilServed(Lab.Launch('b').processId());
    }
};

TEST_F(RemoteBus, TwoCopiesEachDrivenByItsOwnNameLeaveWhatTheKeysLeave)
{
    const TKeysResult keys = WhatTheKeysLeave();
    ASSERT_EQ(keys.Stopped.value(QStringLiteral("LapsCount")), QStringLiteral("3"));
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TTwoCopies copies;
        ASSERT_TRUE(copies.Start());
        TCopiesLab& lab = copies.Lab;
        TRemoteCopy &one = copies.One, &two = copies.Two;
        ASSERT_EQ(lab.WaitForCopies(2).size(), 2);

        for (auto [copy, remote, folder] : {std::tuple{1, &one, 'a'}, std::tuple{2, &two, 'b'}}) {
            SCOPED_TRACE(::testing::Message() << "copy " << copy);
            const QString prefix = copy == 1 ? QString() : QString::number(copy);
            EXPECT_EQ(remote->Property(QStringLiteral("Copy")).toUInt(), static_cast<uint>(copy));
            EXPECT_EQ(remote->Call(QStringLiteral("Start")), (TAnswer{true, QStringLiteral("running"), {}}));
            for (int lap = 1; lap <= 3; ++lap)
                EXPECT_EQ(remote->Call(QStringLiteral("Lap")),
                          (TAnswer{true, QStringLiteral("lap %1").arg(lap), {}}));
            EXPECT_EQ(remote->Call(QStringLiteral("Stop")), (TAnswer{true, QStringLiteral("stopped"), {}}));
            // The key's guard: no lap while stopped, and the reply says so.
            EXPECT_EQ(remote->Call(QStringLiteral("Lap")),
                      (TAnswer{false, QStringLiteral("not running"), {}}));

            EXPECT_FALSE(remote->Property(QStringLiteral("Running")).toBool());
            EXPECT_EQ(remote->Property(QStringLiteral("LapCount")).toUInt(), 3u);
            const quint64 elapsed = remote->Property(QStringLiteral("ElapsedMs")).toULongLong();
            const quint64 lastLap = remote->Property(QStringLiteral("LastLapMs")).toULongLong();
            EXPECT_LE(lastLap, elapsed);
            const QString data = lab.FilePath(folder, QStringLiteral("Data.ini"));
            ASSERT_TRUE(TCopiesLab::WaitForFileText(data, prefix + QStringLiteral("LapsCount=3")));
            ASSERT_TRUE(TCopiesLab::WaitForFileText(data, prefix + QStringLiteral("IsStopped=1")));
            EXPECT_EQ(StateValues(data, prefix), keys.Stopped);

            EXPECT_EQ(remote->Call(QStringLiteral("Reset")), (TAnswer{true, QStringLiteral("clear"), {}}));
            EXPECT_EQ(remote->Property(QStringLiteral("ElapsedMs")).toULongLong(), 0u);
            ASSERT_TRUE(TCopiesLab::WaitForFileText(data, prefix + QStringLiteral("LapsCount=0")));
            ASSERT_TRUE(TCopiesLab::WaitForFileText(data, prefix + QStringLiteral("IsClear=1")));
            EXPECT_EQ(StateValues(data, prefix), keys.Cleared);

            // One announcement per change of state, in order; the time alone announces nothing.
            ASSERT_TRUE(remote->WaitForChanges(6));
            const QList<QStringList> expected{
                {QStringLiteral("Running")},  {QStringLiteral("LapCount")}, {QStringLiteral("LapCount")},
                {QStringLiteral("LapCount")}, {QStringLiteral("Running")},  {QStringLiteral("LapCount")},
            };
            QList<QStringList> names;
            for (const QVariantMap& change : remote->Changes) {
                names << ChangedNames(change);
                EXPECT_TRUE(change.contains(QStringLiteral("ElapsedMs")));
            }
            EXPECT_EQ(names, expected);
            EXPECT_EQ(remote->Changes.value(3).value(QStringLiteral("LapCount")).toUInt(), 3u);
            EXPECT_TRUE(remote->Changes.value(1).contains(QStringLiteral("LastLapMs")))
                << "the first lap's time";
            EXPECT_EQ(remote->Changes.value(5).value(QStringLiteral("ElapsedMs")).toULongLong(), 0u);
        }
    }
}

// A call that arrives while a stop or a reset waits is obeyed after it, in order, and each is
// judged by the state of its own turn.
TEST_F(RemoteBus, CallsWhileAStopOrResetWaitsAreObeyedAfterIt)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TCopiesLab lab;
        const qint64 pid = lab.Launch('a').processId();
        TRemoteCopy remote(1);
        ASSERT_TRUE(remote.WaitUntilServed(pid));
        ASSERT_EQ(remote.Call(QStringLiteral("Start")).Done, true);
        ASSERT_EQ(remote.Call(QStringLiteral("Lap")).Done, true);
        const QStringList burst{QStringLiteral("Stop"),  QStringLiteral("Lap"), QStringLiteral("Reset"),
                                QStringLiteral("Start"), QStringLiteral("Lap"), QStringLiteral("Stop")};
        QList<QDBusPendingCall> calls;
        for (const QString& method : burst)
            calls << remote.Send(method);
        QList<TAnswer> answers;
        for (const QDBusPendingCall& call : calls)
            answers << AnswerOf(call);
        const QList<TAnswer> expected{
            {true, QStringLiteral("stopped"), {}}, {false, QStringLiteral("not running"), {}},
            {true, QStringLiteral("clear"), {}},   {true, QStringLiteral("running"), {}},
            {true, QStringLiteral("lap 1"), {}},   {true, QStringLiteral("stopped"), {}},
        };
        EXPECT_EQ(answers, expected);
        EXPECT_EQ(remote.Property(QStringLiteral("LapCount")).toUInt(), 1u);
        EXPECT_FALSE(remote.Property(QStringLiteral("Running")).toBool());
    }
}

// Calls as fast as a client can send them: none is lost, each lap lands in order, and the window
// still takes keys at once afterwards.
TEST_F(RemoteBus, TwoHundredCallsAtOnceLoseNoneAndLeaveTheWindowResponsive)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TCopiesLab lab;
        QProcess& program = lab.Launch('a');
        TRemoteCopy remote(1);
        ASSERT_TRUE(remote.WaitUntilServed(program.processId()));
        // Once the window is up and one call was answered: in the first moments of a start, Qt
        // may hand a new caller's first message to the program after later ones.
        const QString window = X().WaitForWindow(program.processId(), MainWindowTitle, 10000);
        ASSERT_FALSE(window.isEmpty());
        ASSERT_FALSE(remote.Property(QStringLiteral("Running")).toBool());
        QList<QDBusPendingCall> calls{remote.Send(QStringLiteral("Start"))};
        for (int i = 0; i < 199; ++i)
            calls << remote.Send(QStringLiteral("Lap"));
        QStringList notes;
        for (const QDBusPendingCall& call : calls) {
            const TAnswer answer = AnswerOf(call);
            EXPECT_TRUE(answer.Done) << answer.Error.toStdString();
            notes << answer.Note;
        }
        QStringList expected{QStringLiteral("running")};
        for (int i = 1; i <= 199; ++i)
            expected << QStringLiteral("lap %1").arg(i);
        EXPECT_EQ(notes, expected);
        const QString data = lab.FilePath('a', QStringLiteral("Data.ini"));
        EXPECT_TRUE(TCopiesLab::WaitForFileText(data, QStringLiteral("LapsCount=199")));

        // The window answers a key: its lap is announced.
        // The caption follows a command from the bus as it follows a key.
        EXPECT_TRUE(WaitUntil([&] { return X().Title(window).endsWith(QStringLiteral(" - Tickwell")); }))
            << X().Title(window).toStdString();
        // Every lap was announced, the last one too.
        ASSERT_TRUE(WaitUntil([&] {
            return !remote.Changes.isEmpty() &&
                   remote.Changes.last().value(QStringLiteral("LapCount")).toUInt() == 199;
        }));
        const qsizetype before = remote.Changes.size();
        X().Key(window, QStringLiteral("F4"));
        ASSERT_TRUE(remote.WaitForChanges(before + 1, 3000)) << "no lap from the key";
        EXPECT_EQ(remote.Changes.last().value(QStringLiteral("LapCount")).toUInt(), 200u);
    }
}

// The stand-in portal's own questions and its shortcut presses.
uint StandIn(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("app.tickwell.test.PortalStandIn"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.arguments().value(0).toUInt();
}

// Options > "Global Shortcuts..." asks the desktop once; a shortcut the desktop reports takes
// its command, and the next start gets the binding back without asking again.
TEST_F(RemoteBus, GlobalShortcutsAreAskedForOnceAndRestoredAtTheNextStart)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        QProcess portal;
        portal.setProcessChannelMode(QProcess::ForwardedChannels);
        portal.start(QStringLiteral(PORTAL_STANDIN), {});
        const auto stop = qScopeGuard([&] {
            portal.kill();
            portal.waitForFinished();
        });
        ASSERT_TRUE(WaitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                .value();
        }));
        TProgramRunner runner;
        runner.SetEnvironment(QStringLiteral("DISPLAY"), X().Display());
        runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString log = runner.FilePath(QStringLiteral("Log.txt"));
        runner.Start({QStringLiteral("/DEBUG")});
        {
            TRemoteCopy remote(1);
            ASSERT_TRUE(remote.WaitUntilServed(runner.Pid()));
            const QString window = X().WaitForWindow(runner.Pid(), MainWindowTitle, 15000);
            ASSERT_FALSE(window.isEmpty());
            // The item is the last but one of the Options menu (Language is last).
            X().Keys(window,
                     {QStringLiteral("alt+o"), QStringLiteral("Up"), QStringLiteral("Up"),
                      QStringLiteral("Return")},
                     150);
            ASSERT_TRUE(WaitUntil([] { return StandIn(QStringLiteral("BindCount")) == 1; }))
                << "no binding asked for";
            ASSERT_TRUE(TCopiesLab::WaitForFileText(
                log, QStringLiteral("Global shortcuts bound: start-stop,lap,reset")));

            StandIn(QStringLiteral("Activate"), {QStringLiteral("start-stop")});
            ASSERT_TRUE(remote.WaitForChanges(1));
            EXPECT_TRUE(remote.Property(QStringLiteral("Running")).toBool());
            StandIn(QStringLiteral("Activate"), {QStringLiteral("lap")});
            ASSERT_TRUE(remote.WaitForChanges(2));
            EXPECT_EQ(remote.Changes.last().value(QStringLiteral("LapCount")).toUInt(), 1u);
        }
        ASSERT_EQ(runner.SignalAndWait(SIGTERM), 0);

        runner.Start({QStringLiteral("/DEBUG")});
        TRemoteCopy remote(1);
        ASSERT_TRUE(remote.WaitUntilServed(runner.Pid()));
        ASSERT_TRUE(TCopiesLab::WaitForFileText(
            log, QStringLiteral("Global shortcuts restored: start-stop,lap,reset")));
        EXPECT_EQ(StandIn(QStringLiteral("BindCount")), 1u) << "the binding was asked for again";
        StandIn(QStringLiteral("Activate"), {QStringLiteral("lap")});
        ASSERT_TRUE(remote.WaitForChanges(1));
        EXPECT_EQ(remote.Changes.last().value(QStringLiteral("LapCount")).toUInt(), 2u);
        EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    }
}

// The desktop entry's actions: -LAP and -TOGGLE reach the lowest-numbered running copy and end
// at once; with no copy running, -TOGGLE opens the program and starts it. The README's gdbus
// line does what the action does.
TEST_F(RemoteBus, TheDesktopEntrysActionsReachTheFirstCopyOrStartOne)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TTwoCopies copies;
        ASSERT_TRUE(copies.Start());
        TCopiesLab& lab = copies.Lab;
        TRemoteCopy &one = copies.One, &two = copies.Two;

        EXPECT_EQ(lab.RunToEnd('b', {QStringLiteral("-TOGGLE")}), 0);
        EXPECT_EQ(lab.RunToEnd('b', {QStringLiteral("-LAP")}), 0);
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("gdbus"),
                              {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                               AppId, QStringLiteral("--object-path"), ObjectPath(),
                               QStringLiteral("--method"), AppId + QStringLiteral(".Lap")}),
            0);
        EXPECT_TRUE(one.Property(QStringLiteral("Running")).toBool());
        EXPECT_EQ(one.Property(QStringLiteral("LapCount")).toUInt(), 2u);
        EXPECT_FALSE(two.Property(QStringLiteral("Running")).toBool()) << "copy 2 is not the first";
        EXPECT_EQ(lab.WaitForCopies(2).size(), 2) << "no copy of its own";
    }
    TProgramRunner runner;
    runner.SetEnvironment(QStringLiteral("DISPLAY"), X().Display());
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    runner.Start({QStringLiteral("-TOGGLE")});
    TRemoteCopy remote(1);
    ASSERT_TRUE(remote.WaitUntilServed(runner.Pid()));
    EXPECT_TRUE(WaitUntil([&] { return remote.Property(QStringLiteral("Running")).toBool(); }))
        << "none ran: the launch opens the program and starts it";
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
}

// Without a session bus the program starts and works as before, and says why in its debug log.
TEST_F(RemoteBus, NoSessionBusStartsAndWorks)
{
    TProgramRunner runner;
    runner.SetEnvironment(QStringLiteral("DISPLAY"), X().Display());
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    runner.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                          QStringLiteral("unix:path=") + runner.FilePath(QStringLiteral("no-bus")));
    runner.Start({QStringLiteral("/DEBUG")});
    const QString window = X().WaitForWindow(runner.Pid(), MainWindowTitle, 15000);
    ASSERT_FALSE(window.isEmpty());
    X().Keys(window, {QStringLiteral("F2"), QStringLiteral("F4"), QStringLiteral("F3")}, 50);
    const QString data = runner.FilePath(QStringLiteral("Data.ini"));
    EXPECT_TRUE(TCopiesLab::WaitForFileText(data, QStringLiteral("LapsCount=1")));
    EXPECT_TRUE(TCopiesLab::WaitForFileText(data, QStringLiteral("IsStopped=1")));
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    QFile log(runner.FilePath(QStringLiteral("Log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Remote control off: no session bus")),
              1);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        xServer = std::make_unique<TXDisplay>();
    const int result = RUN_ALL_TESTS();
    xServer.reset();
    return result;
}

#include "remote_bus_test.moc"
