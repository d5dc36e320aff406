// The real program under a real X server. A window system wakes the event loop in the middle
// of the waits inside stop and reset, as a desktop does; offscreen runs never show commands
// running inside each other. Each case runs in rounds (TICKWELL_XVFB_ROUNDS, 3 by default).
#include "core/date_time.h"
#include "settings/app_ini.h"
#include "support/program_runner.h"
#include "support/x_display.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>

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

int Rounds()
{
    const int rounds = qEnvironmentVariableIntValue("TICKWELL_XVFB_ROUNDS");
    return rounds > 0 ? rounds : 3;
}

class CommandsUnderX : public ::testing::TestWithParam<RoadCase> {
protected:
    void SetUp() override
    {
        if (TXServer::Display().isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
    }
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
    for (int round = 0; round < Rounds() && !HasFatalFailure(); ++round)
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
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TXServer);
    return RUN_ALL_TESTS();
}
