// The real program under a real X server. A window system wakes the event loop in the middle
// of the waits inside stop and reset, as a desktop does; offscreen runs never show commands
// running inside each other. Each case runs in rounds (TICKWELL_XVFB_ROUNDS, 3 by default).
#include "core/date_time.h"
#include "settings/app_ini.h"
#include "support/lock_holder.h"
#include "support/program_runner.h"
#include "support/wait.h"
#include "support/x_display.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {
// One X server for the whole program; the tests skip when it cannot start.
class TXServer : public ::testing::Environment {
public:
    static const TXDisplay& X() { return *x_; }
    static QString Display() { return x_ ? x_->Display() : QString(); }
    void SetUp() override
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            x_ = std::make_unique<TXDisplay>();
    }
    void TearDown() override { x_.reset(); }

private:
    static inline std::unique_ptr<TXDisplay> x_;
};

// The main window of a process, once it is on screen.
QString WaitForWindow(qint64 pid)
{
    return TXServer::X().WaitForWindow(pid, QStringLiteral("Tickwell$"), 15000);
}

// Whole seconds of the readout from the caption ("10:02 - Tickwell", "01:00:00 - Tickwell");
// none while the watch is clear (the caption is then "Tickwell" alone).
std::optional<int> CaptionSeconds(const QString& caption)
{
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    if (dash < 0)
        return std::nullopt;
    int seconds = 0;
    for (const QString& field : caption.left(dash).split(QLatin1Char(':')))
        seconds = seconds * 60 + field.toInt();
    return seconds;
}

constexpr double Second = 1.0 / 86400.0;

double LocalNow()
{
    return LocalFromUtcStamp(TSystemClock().Now());
}

enum class Saved { Running, Stopped, Clear };

// Ten minutes on the watch: running since ten minutes ago, or stopped at 10:00 an hour ago.
void WriteSavedState(const QString& path, Saved saved)
{
    TAppIni ini;
    ini.SetFileName(path);
    const double now = LocalNow();
    TAppIniUpdate group(ini);
    if (saved == Saved::Running) {
        ini.WriteFloat(QStringLiteral("StartTime"), now - 600 * Second);
        ini.WriteFloat(QStringLiteral("StartTimeLap"), now - 600 * Second);
        ini.WriteFloat(QStringLiteral("StopTime"), now);
    } else {
        ini.WriteFloat(QStringLiteral("StartTime"), now - 4200 * Second);
        ini.WriteFloat(QStringLiteral("StartTimeLap"), now - 4200 * Second);
        ini.WriteFloat(QStringLiteral("StopTime"), now - 3600 * Second);
    }
    ini.WriteBool(QStringLiteral("IsClear"), saved == Saved::Clear);
    ini.WriteBool(QStringLiteral("IsStopped"), saved != Saved::Running);
    ini.WriteInteger(QStringLiteral("LapsCount"), 0);
}

struct RoadCase {
    const char* name;
    Saved saved;
    QStringList arguments;
    QStringList keys; // pressed in one burst once the window is up
    int fromSeconds;  // where the readout moves on from
    int laps;         // saved at the end
};
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// A case of the table that needs the X server and xdotool, run in rounds.
template <typename Case> class UnderX : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (TXServer::Display().isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
    }
};

class CommandsUnderX : public UnderX<RoadCase> {
protected:
    void RunRound(int round);
};

void CommandsUnderX::RunRound(int round)
{
    const RoadCase& c = GetParam();
    SCOPED_TRACE(::testing::Message() << "round " << round);
    TProgramRunner runner;
    runner.SetEnvironment(QStringLiteral("DISPLAY"), TXServer::Display());
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString dataFile = runner.FilePath(QStringLiteral("Data.ini"));
    WriteSavedState(dataFile, c.saved);
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    runner.Launch(c.arguments);
    ASSERT_TRUE(runner.Process().waitForStarted(5000));
    const QString window = WaitForWindow(runner.Process().processId());
    ASSERT_FALSE(window.isEmpty()) << "no window";
    if (!c.keys.isEmpty()) {
        TXServer::X().Keys(window, c.keys, 0);
    }

    // The readout moves on from the right value: a caption in the range the watch can show
    // by now, then a later one. What it showed before the keys were taken is out of range.
    std::optional<int> first, moved;
    QString caption;
    QDeadlineTimer deadline(8000);
    while (!deadline.hasExpired() && !moved) {
        caption = TXServer::X().Title(window);
        const std::optional<int> seconds = CaptionSeconds(caption);
        const bool inRange = seconds && *seconds >= c.fromSeconds &&
                             *seconds <= c.fromSeconds + sinceSaved.elapsed() / 1000 + 2;
        if (inRange && !first)
            first = seconds;
        else if (inRange && *seconds > *first)
            moved = seconds;
        else
            QThread::msleep(40);
    }
    ASSERT_TRUE(moved.has_value()) << "the readout does not move on from " << c.fromSeconds << ": \""
                                   << caption.toStdString() << '"';

    QElapsedTimer quit;
    quit.start();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM, 5000), 0);
    EXPECT_LT(quit.elapsed(), 1000) << "SIGTERM took " << quit.elapsed() << " ms";

    // The saved state agrees with the window: running, not clear, its total past the caption.
    TAppIni saved;
    saved.SetFileName(dataFile);
    EXPECT_FALSE(saved.ReadBool(QStringLiteral("IsClear"), true));
    EXPECT_FALSE(saved.ReadBool(QStringLiteral("IsStopped"), true));
    const double total = (LocalNow() - saved.ReadFloat(QStringLiteral("StartTime"), 0)) / Second;
    EXPECT_GE(total, *moved);
    EXPECT_LE(total, *moved + 3 + quit.elapsed() / 1000.0);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("LapsCount"), -1), c.laps);
}

TEST_P(CommandsUnderX, TheReadoutMovesFromTheRightValueAndTheSavedStateAgrees)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round)
        RunRound(round);
}

const QStringList ResetStart{QStringLiteral("/RESET"), QStringLiteral("/START")};

INSTANTIATE_TEST_SUITE_P(
    Launches, CommandsUnderX,
    ::testing::Values(RoadCase{"reset_start_from_running", Saved::Running, ResetStart, {}, 0, 0},
                      RoadCase{"reset_start_from_stopped", Saved::Stopped, ResetStart, {}, 0, 0},
                      RoadCase{"reset_start_from_clear", Saved::Clear, ResetStart, {}, 0, 0},
                      RoadCase{"stop_start_from_running",
                               Saved::Running,
                               {QStringLiteral("/STOP"), QStringLiteral("/START")},
                               {},
                               600,
                               0},
                      // F5 reaches the stopped watch even when it arrives while the stop still
                      // waits for the refresh thread; F2 then starts from zero.
                      RoadCase{"keys_stop_reset_start_while_running",
                               Saved::Running,
                               {},
                               {QStringLiteral("F3"), QStringLiteral("F5"), QStringLiteral("F2")},
                               0,
                               0},
                      // Each lap lands on the watch of its moment: the first is cleared by the
                      // reset, the second is taken after the new start.
                      RoadCase{"keys_lap_stop_reset_start_lap_while_running",
                               Saved::Running,
                               {},
                               {QStringLiteral("F4"), QStringLiteral("F3"), QStringLiteral("F5"),
                                QStringLiteral("F2"), QStringLiteral("F4")},
                               0,
                               1},
                      // Ctrl+Z, taken after the reset's own wait, brings the stopped run back;
                      // F2 then continues from the ten minutes, not from zero.
                      RoadCase{"keys_stop_reset_undo_start_while_running",
                               Saved::Running,
                               {},
                               {QStringLiteral("F3"), QStringLiteral("F5"), QStringLiteral("ctrl+z"),
                                QStringLiteral("F2")},
                               600,
                               0}),
    [](const auto& info) { return std::string(info.param.name); });
// Keys sent through XTEST by tests/support/xtest_keys.py, which says when it sent each: the
// wall clock in µs just before the press and once the server had taken it.
class TKeySender {
public:
    bool Start(const QString& display, qint64 pid)
    {
        driver_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TICKWELL_XTEST_KEYS), QStringLiteral("--display"), display,
                       QStringLiteral("--pid"), QString::number(pid)});
        return driver_.waitForStarted(5000) && ReadLine(20000) == QStringLiteral("ready");
    }
    // The span in which the server took the key's press.
    std::pair<qint64, qint64> Press(const QString& key)
    {
        driver_.write((key + QLatin1Char('\n')).toLatin1());
        const QStringList reply = ReadLine(5000).split(QLatin1Char(' '));
        if (reply.size() != 3 || reply[0] != key)
            return {0, 0};
        return {reply[1].toLongLong(), reply[2].toLongLong()};
    }
    ~TKeySender()
    {
        driver_.closeWriteChannel();
        if (!driver_.waitForFinished(3000))
            driver_.kill();
    }

private:
    QString ReadLine(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!driver_.canReadLine() && !deadline.hasExpired() && driver_.state() == QProcess::Running)
            driver_.waitForReadyRead(50);
        return QString::fromLatin1(driver_.readLine()).trimmed();
    }
    QProcess driver_;
};

bool XlibForPython()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import Xlib.ext.xtest")}) == 0;
}

// A saved stamp as wall-clock µs.
qint64 SavedUs(const TAppIni& saved, const QString& name)
{
    return std::llround((saved.ReadFloat(name, 0) - UnixEpochDays) * MsPerDay * 1000);
}

// A lap and a stop pressed while the program's main thread is held busy (a slow save, a stalled
// machine: here its test hold of 200 ms) land at their keys' moments, not at the hold's end.
TEST(ExactUnderX, ALapAndAStopSentWhileTheMainThreadIsHeldLandAtTheirKeys)
{
    if (TXServer::Display().isEmpty() || !XlibForPython())
        GTEST_SKIP() << "needs Xvfb and python3-xlib";
    // The key reaches the server between the two readings; the stamp may lie up to a
    // millisecond either side (the server's and the program's clocks count whole ms).
    constexpr qint64 SlackUs = 2000;
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TProgramRunner runner;
        runner.SetEnvironment(QStringLiteral("DISPLAY"), TXServer::Display());
        runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        runner.SetEnvironment(QStringLiteral("TICKWELL_TEST_HOLD_MS"), QStringLiteral("200"));
        runner.KeepStandardError(true);
        runner.Start();
        TKeySender keys;
        ASSERT_TRUE(keys.Start(TXServer::Display(), runner.Pid())) << "the key driver found no window";
        const auto start = keys.Press(QStringLiteral("F2"));
        QThread::msleep(300);
        keys.Press(QStringLiteral("F12"));
        ASSERT_TRUE(runner.WaitForStandardError(QStringLiteral("tickwell: holding"), 5000));
        const auto lap = keys.Press(QStringLiteral("F4"));
        QThread::msleep(30);
        const auto stop = keys.Press(QStringLiteral("F3"));
        ASSERT_TRUE(runner.WaitForStandardError(QStringLiteral("tickwell: held "), 5000));
        const QStringList held = runner.StandardError()
                                     .section(QStringLiteral("tickwell: held "), 1)
                                     .section(QLatin1Char('\n'), 0, 0)
                                     .split(QLatin1Char(' '));
        ASSERT_EQ(held.size(), 2);
        const qint64 heldFrom = held[0].toLongLong(), heldTo = held[1].toLongLong();
        ASSERT_GT(lap.first, heldFrom);
        ASSERT_LT(stop.second, heldTo) << "the keys were sent while the main thread was held";

        ASSERT_EQ(runner.SignalAndWait(SIGTERM, 5000), 0);
        TAppIni saved;
        saved.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
        ASSERT_TRUE(saved.ReadBool(QStringLiteral("IsStopped"), false));
        ASSERT_EQ(saved.ReadInteger(QStringLiteral("LapsCount"), 0), 1);
        const qint64 startUs = SavedUs(saved, QStringLiteral("StartTimeUtc"));
        const qint64 lapUs =
            startUs + std::llround(saved.ReadFloat(QStringLiteral("Lap0"), 0) * MsPerDay * 1000);
        const qint64 stopUs = SavedUs(saved, QStringLiteral("StopTimeUtc"));
        for (const auto& [name, stamp, sent] :
             {std::tuple{"start", startUs, start}, std::tuple{"lap", lapUs, lap},
              std::tuple{"stop", stopUs, stop}}) {
            EXPECT_GE(stamp, sent.first - SlackUs)
                << name << " is " << (sent.first - stamp) / 1000.0 << " ms before its key";
            EXPECT_LE(stamp, sent.second + SlackUs)
                << name << " is " << (stamp - sent.second) / 1000.0 << " ms after its key";
        }
    }
}

// The longest gap between two paints of the readout that ended within [fromUs, toUs] (wall
// clock), of those the program reported (more than 50 ms); 0 when it reported none there.
double LongestFrameGap(const QString& standardError, qint64 fromUs, qint64 toUs)
{
    double longest = 0;
    for (const QString& line : standardError.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 6 && words[1] == QLatin1String("frame") && words[2] == QLatin1String("gap")) {
            const qint64 end = words[5].toLongLong();
            if (end >= fromUs && end <= toUs)
                longest = std::max(longest, words[3].toDouble());
        }
    }
    return longest;
}

// Another program holds the lock on "Data.ini" for ten seconds while the window is moved, Night
// Mode switched and laps taken: every save of the settings and the stopwatch meets the lock, and
// still no frame of the running readout comes more than 50 ms late, each lap is stamped at its
// key, and everything reaches the file once the lock is free.
TEST(ExactUnderX, AHeldLockNeverHoldsTheWindow)
{
    if (TXServer::Display().isEmpty() || !XlibForPython() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
        GTEST_SKIP() << "needs Xvfb, python3-xlib, xdotool and flock";
    constexpr qint64 SlackUs = 2000;
    constexpr double LateMs = 50;
    constexpr int Laps = 10;
    for (int round = 0; round < XvfbRounds(2) && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TProgramRunner runner;
        runner.SetEnvironment(QStringLiteral("DISPLAY"), TXServer::Display());
        runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        runner.SetEnvironment(QStringLiteral("TICKWELL_TEST_FRAME_GAPS"), QStringLiteral("1"));
        runner.KeepStandardError(true);
        runner.Start();
        const QString window = TXServer::X().WaitForWindow(runner.Pid(), MainWindowTitle);
        ASSERT_FALSE(window.isEmpty());
        TKeySender keys;
        ASSERT_TRUE(keys.Start(TXServer::Display(), runner.Pid())) << "the key driver found no window";
        const auto start = keys.Press(QStringLiteral("F2"));
        QThread::msleep(100); // the first frames of the run
        TLockHolder lock(runner.FilePath(QStringLiteral("Data.ini.lock")));
        ASSERT_TRUE(lock.WaitUntilHeld());
        const qint64 heldFromUs = QDateTime::currentMSecsSinceEpoch() * 1000;
        QElapsedTimer held;
        held.start();
        int moves = 0;
        auto moveAndSwitch = [&] {
            TXServer::X().Move(window, 40 + 30 * moves, 40 + 20 * moves);
            if (moves++ % 3 == 1) // Options ▸ Night Mode, and back the next time
                TXServer::X().Keys(window, {QStringLiteral("alt+o"), QStringLiteral("n")}, 60);
        };
        // The lock stays busy past the store's patience: the user is told once, in a box. A box
        // still takes the keys, so it is answered before the laps.
        while (held.elapsed() < TAppIni::BusyPatienceMs + 500) {
            moveAndSwitch();
            QThread::msleep(300);
        }
        const QString box = TXServer::X().WaitForWindow(runner.Pid(), MessageBoxTitle, 5000);
        ASSERT_FALSE(box.isEmpty()) << "the busy lock was not said";
        TXServer::X().Key(box, QStringLiteral("Return"));
        TXServer::X().Key(window, QStringLiteral("shift")); // the focus back on the main window
        QList<std::pair<qint64, qint64>> sent;
        for (int i = 0; i < Laps; ++i) {
            moveAndSwitch();
            QThread::msleep(200);
            sent << keys.Press(QStringLiteral("F4"));
            QThread::msleep(300);
        }
        // Saves due meanwhile (the stopwatch's each second, the settings' three seconds after a
        // move) all met the lock.
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 10000 - held.elapsed())));
        lock.Release();
        const qint64 heldToUs = QDateTime::currentMSecsSinceEpoch() * 1000;
        const QString data = runner.FilePath(QStringLiteral("Data.ini"));
        auto stored = [&] {
            TAppIni file;
            file.SetFileName(data);
            return file.ReadInteger(QStringLiteral("LapsCount"), 0);
        };
        EXPECT_TRUE(WaitUntil([&] { return stored() == Laps; }, 5000)) << "written once the lock was free";
        ASSERT_EQ(runner.SignalAndWait(SIGTERM, 5000), 0);
        const QString err = runner.StandardError();
        bool read = false;
        // The readout's own pace: its refresh interval, as the frames kept it.
        const double FrameMs =
            err.section(QStringLiteral(" median gap "), 1).section(QLatin1Char(' '), 0, 0).toDouble(&read);
        ASSERT_TRUE(read && FrameMs > 0) << err.toStdString();
        const double gap = LongestFrameGap(err, heldFromUs, heldToUs);
        EXPECT_LE(gap, FrameMs + LateMs) << "a frame came " << gap - FrameMs << " ms late\n"
                                         << err.toStdString();
        std::printf(
            "round %d: frames every %.1f ms; longest gap over 50 ms while the lock was held: %.1f ms\n",
            round, FrameMs, gap);

        TAppIni saved;
        saved.SetFileName(data);
        ASSERT_EQ(saved.ReadInteger(QStringLiteral("LapsCount"), 0), Laps) << err.toStdString();
        EXPECT_EQ(saved.ReadBool(QStringLiteral("LightTheme"), true), (moves + 1) / 3 % 2 == 0)
            << "Night Mode, switched " << (moves + 1) / 3 << " times, stored";
        const qint64 startUs = SavedUs(saved, QStringLiteral("StartTimeUtc"));
        EXPECT_GE(startUs, start.first - SlackUs);
        EXPECT_LE(startUs, start.second + SlackUs);
        for (int i = 0; i < Laps; ++i) {
            // A lap is stored as the time since the start.
            const qint64 at =
                startUs + std::llround(saved.ReadFloat(QStringLiteral("Lap%1").arg(i), 0) * MsPerDay * 1000);
            EXPECT_GE(at, sent[i].first - SlackUs)
                << "lap " << i << " is " << (sent[i].first - at) / 1000.0 << " ms before its key";
            EXPECT_LE(at, sent[i].second + SlackUs)
                << "lap " << i << " is " << (at - sent[i].second) / 1000.0 << " ms after its key";
        }
    }
}

QStringList VisibleWindows(qint64 pid)
{
    return TXServer::X().Windows(pid, QString());
}

// A data folder nobody can write to: the first failure is shown once, its repeats are not,
// and a quit then waits on nobody. Run as another user, since root writes anywhere.
TEST(UnwritableDataFolder, OneBoxAtStartUpAndAQuitThatWaitsOnNobody)
{
    if (TXServer::Display().isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool, setpriv and root";
    TProgramRunner runner;
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(runner.Folder(), open);
    QFile::setPermissions(runner.ProgramPath(), open);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), TXServer::Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), runner.Folder());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runner.FilePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                   QStringLiteral("--clear-groups"), runner.ProgramPath(), QStringLiteral("/START")});
    ASSERT_TRUE(program.waitForStarted(5000));
    const qint64 pid = program.processId();
    QStringList windows;
    QDeadlineTimer shown(15000);
    while (!shown.hasExpired() && (windows = VisibleWindows(pid)).isEmpty())
        QThread::msleep(50);
    ASSERT_EQ(windows.size(), 1) << "the start-up's error box, alone";
    QThread::msleep(1500); // a second failure would stack its box on the first by now
    windows = VisibleWindows(pid);
    ASSERT_EQ(windows.size(), 1);
    TXServer::X().Key(windows[0], QStringLiteral("Return"));
    // The main window comes up; the running watch's deferred saves fail again, unseen.
    QDeadlineTimer up(10000);
    while (!up.hasExpired() && WaitForWindow(pid).isEmpty())
        QThread::msleep(50);
    QThread::msleep(2000);
    EXPECT_EQ(VisibleWindows(pid).size(), 1) << "only the main window";

    QElapsedTimer quit;
    quit.start();
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_LT(quit.elapsed(), 1000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("tickwell: Cannot lock"));
}

// Full screen without a window manager, for either window. Entering it re-creates the native
// window, so the application is inactive for a moment (Qt tells it some 400 ms after the
// focus went); the window must stay full screen through that deactivation. The DEBUG log
// shows when it arrived, and the geometry is looked at again after it. With two monitors side
// by side the windows stand on the second, and full screen covers that monitor alone.
struct FullScreenCase {
    const char* name;
    bool floating;
    bool twoMonitors;
};
void PrintTo(const FullScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullScreenUnderX : public UnderX<FullScreenCase> {
protected:
    void SetUp() override
    {
        UnderX<FullScreenCase>::SetUp();
        if (IsSkipped() || !GetParam().twoMonitors)
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            GTEST_SKIP() << "needs xrandr for two monitors on one X screen";
        if (!twoMonitors_)
            twoMonitors_ = std::make_unique<TXDisplay>(QSize(2560, 800), 2);
        ASSERT_EQ(twoMonitors_->Monitors().size(), 2) << "xrandr could not set two monitors";
    }
    static void TearDownTestSuite() { twoMonitors_.reset(); }
    const TXDisplay& X() const { return GetParam().twoMonitors ? *twoMonitors_ : TXServer::X(); }
    void RunRound(int round);

private:
    static inline std::unique_ptr<TXDisplay> twoMonitors_;
};

int CountInLog(const TProgramRunner& runner, const QString& text)
{
    QFile log(runner.FilePath(QStringLiteral("Log.txt")));
    return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count(text)) : 0;
}

void FullScreenUnderX::RunRound(int round)
{
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const TXDisplay& x = X();
    // The monitor the windows stand on, and so the one full screen covers.
    const QRect screen = x.Monitors().constLast();
    TProgramRunner runner;
    runner.SetEnvironment(QStringLiteral("DISPLAY"), x.Display());
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    {
        TAppIni ini;
        ini.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
        TAppIniUpdate batch(ini);
        ini.WriteBool(QStringLiteral("ShowFloatingWindow"), GetParam().floating);
        if (GetParam().twoMonitors) {
            // Side by side on the second monitor: without a window manager the later window
            // would cover the earlier one.
            const QPoint at = screen.topLeft();
            for (const auto& [key, value] : {std::pair{"TMainFormLeft", at.x() + 200},
                                             {"TMainFormTop", at.y() + 40},
                                             {"TFloatingFormLeft", at.x() + 300},
                                             {"TFloatingFormTop", at.y() + 650}})
                ini.WriteInteger(QLatin1String(key), value);
        }
    }
    runner.Start({QStringLiteral("/debug")});
    if (HasFatalFailure())
        return;
    const qint64 pid = runner.Pid();
    QString target = x.WaitForWindow(pid, MainWindowTitle, 15000);
    ASSERT_FALSE(target.isEmpty());
    if (GetParam().floating) {
        // Both windows are called "Tickwell" while the watch is clear: the floating one is the
        // smaller.
        ASSERT_TRUE(WaitUntil([&] { return x.Windows(pid, QString()).size() == 2; }, 10000));
        const QStringList windows = x.Windows(pid, QString());
        const auto area = [](const QRect& r) { return r.width() * r.height(); };
        target = area(x.Geometry(windows.constFirst())) < area(x.Geometry(windows.constLast()))
                     ? windows.constFirst()
                     : windows.constLast();
    }
    const QRect before = x.Geometry(target);
    ASSERT_NE(before, screen);
    const int inactiveBefore = CountInLog(runner, QStringLiteral("Application inactive"));

    if (GetParam().floating) {
        // The floating window's menu: "Stay on top", "Full Screen", "Close".
        x.Click(target, before.width() / 2, before.height() / 2, 3);
        // A hint may be up beside the menu; what follows checks that the menu did its work.
        ASSERT_TRUE(WaitUntil([&] { return x.Windows(pid, QString()).size() >= 3; }, 5000))
            << "the menu did not open";
        x.KeysToFocus({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    } else {
        x.Key(target, QStringLiteral("F11"));
    }
    // Entering may re-create the native window under another id.
    auto fullScreenWindow = [&] {
        for (const QString& w : x.Windows(pid, QString()))
            if (x.Geometry(w) == screen)
                return w;
        return QString();
    };
    ASSERT_TRUE(WaitUntil([&] { return !(target = fullScreenWindow()).isEmpty(); }, 10000))
        << "not full screen";
    if (!GetParam().floating) {
        // The re-created window lost the focus: the application's deactivation follows, then a
        // second look.
        ASSERT_TRUE(WaitUntil(
            [&] { return CountInLog(runner, QStringLiteral("Application inactive")) > inactiveBefore; },
            5000))
            << "the deactivation of entering full screen did not arrive";
    } else {
        // The menu hands the focus back to the window, which keeps its native window: no
        // deactivation comes, and none can be waited for; Qt would tell one 400 ms after the
        // focus went, so the second look comes well after that.
        ASSERT_TRUE(WaitUntil([&] { return x.FocusedWindow() == target; }, 5000));
        QThread::msleep(1000);
    }
    EXPECT_EQ(fullScreenWindow(), target) << "full screen ended when the application went inactive";

    // Escape leaves it again, back to the window's place.
    x.Key(target, QStringLiteral("Escape"));
    auto backInPlace = [&] {
        const QStringList windows = x.Windows(pid, QString());
        return std::any_of(windows.cbegin(), windows.cend(),
                           [&](const QString& w) { return x.Geometry(w) == before; });
    };
    EXPECT_TRUE(WaitUntil(backInPlace, 10000)) << "Escape did not bring the window back";
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
}

TEST_P(FullScreenUnderX, StaysThroughTheDeactivationOfEnteringIt)
{
    for (int round = 0; round < XvfbRounds(3) && !HasFatalFailure(); ++round)
        RunRound(round);
}

INSTANTIATE_TEST_SUITE_P(Windows, FullScreenUnderX,
                         ::testing::Values(FullScreenCase{"main_window", false, false},
                                           FullScreenCase{"floating_window", true, false},
                                           FullScreenCase{"main_window_two_monitors", false, true},
                                           FullScreenCase{"floating_window_two_monitors", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TXServer);
    return RUN_ALL_TESTS();
}
