// The saved state of the real program when things around it go wrong: another program holding
// the lock, a file the user may not write, the repeated autumn hour, special files in the
// file's place, a crash in a stream of laps, many restarts, damaged counts, the wrong results
// file and a window placed far off every screen. Tests that watch the window run under a
// private X server.
#include "core/date_time.h"
#include "settings/app_ini.h"
#include "support/lock_holder.h"
#include "support/program_runner.h"
#include "support/special_files.h"
#include "support/temp_files.h"
#include "support/wait.h"
#include "support/x_display.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr double Second = 1.0 / 86400.0;

QByteArray Line(const char* name, double value)
{
    return QByteArray(name) + '=' + TAppIni::FloatToText(value).toUtf8() + "\r\n";
}

std::unique_ptr<TAppIni> Saved(const QString& path)
{
    auto ini = std::make_unique<TAppIni>();
    ini->SetFileName(path);
    return ini;
}

// A watch stopped at 01:23.45 with two laps, as the program itself saves one.
QByteArray StoppedWithTwoLaps()
{
    const double stop = LocalFromUtcStamp(TSystemClock().Now()) - 1.0 / 24;
    const double start = stop - 83.45 * Second;
    return QByteArray("\xEF\xBB\xBF[Main]\r\nFirstStarted=1\r\n") + Line("StartTime", start) +
           Line("StartTimeLap", start + 60 * Second) + Line("StopTime", stop) +
           "IsClear=0\r\nIsStopped=1\r\nLapsCount=2\r\n" + Line("Lap0", 30 * Second) +
           Line("Lap1", 60 * Second);
}

// A watch running for an hour with two laps.
QByteArray RunningWithTwoLaps()
{
    const double start = LocalFromUtcStamp(TSystemClock().Now()) - 1.0 / 24;
    return QByteArray("\xEF\xBB\xBF[Main]\r\nFirstStarted=1\r\n") + Line("StartTime", start) +
           Line("StartTimeLap", start + 90 * Second) + Line("StopTime", start) +
           "IsClear=0\r\nIsStopped=0\r\nLapsCount=2\r\n" + Line("Lap0", 30 * Second) +
           Line("Lap1", 60 * Second);
}

struct StateSafety : ::testing::Test {
    TProgramRunner runner;
    QString DataFile() const { return runner.FilePath(QStringLiteral("Data.ini")); }
    int EndWithin(int signal, int ms)
    {
        QElapsedTimer t;
        t.start();
        const int code = runner.SignalAndWait(signal, 10000);
        EXPECT_LT(t.elapsed(), ms) << "the program took too long to end";
        return code;
    }
};

// The real window system: titles tell the readout, windows tell the message boxes.
struct StateSafetyOnX : StateSafety {
    TXDisplay x;
    void SetUp() override
    {
        ASSERT_FALSE(x.Display().isEmpty()) << "no X server";
        runner.SetEnvironment(QStringLiteral("DISPLAY"), x.Display());
        runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    QString LaunchWindow(const QStringList& arguments = {})
    {
        runner.Launch(arguments);
        return x.WaitForWindow(runner.Pid(), MainWindowTitle);
    }
};

// The hold is shorter than a user's 20 s: after the two seconds of patience nothing changes
// until the lock is freed, and each round costs the suite its hold.
class LockHeld : public StateSafetyOnX, public ::testing::WithParamInterface<bool> {};

TEST_P(LockHeld, TheWindowTicksTheErrorShowsOnceAndTheValuesWait)
{
    const bool freeBeforeEnd = GetParam();
    runner.KeepStandardError(true);
    const QString window = LaunchWindow({QStringLiteral("/START")});
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(
        WaitUntil([&] { return !Saved(DataFile())->ReadBool(QStringLiteral("IsStopped"), true); }, 5000))
        << "the start was saved";
    TLockHolder holder(DataFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.WaitUntilHeld());

    x.Key(window, QStringLiteral("F4")); // a lap: a change that must be saved
    QSet<QString> titles, boxes;
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 4500) {
        titles << x.Title(window);
        for (const QString& box : x.Windows(runner.Pid(), MessageBoxTitle))
            boxes << box;
        QThread::msleep(100);
    }
    EXPECT_GE(titles.size(), 3) << "the readout stood still";
    EXPECT_EQ(boxes.size(), 1) << "the error is shown once";
    EXPECT_EQ(Saved(DataFile())->ReadInteger(QStringLiteral("LapsCount"), -1), 0);

    if (freeBeforeEnd) {
        holder.Release();
        EXPECT_TRUE(WaitUntil(
            [&] { return Saved(DataFile())->ReadInteger(QStringLiteral("LapsCount"), -1) == 1; }, 3000))
            << "the lap reached the file once the lock was free";
    }
    EXPECT_EQ(EndWithin(SIGTERM, 1000), 0);
    EXPECT_EQ(Saved(DataFile())->ReadInteger(QStringLiteral("LapsCount"), -1), freeBeforeEnd ? 1 : 0);
    // Said once while it lasts, not at every retry; and at the end, what the end costs.
    const QString said = runner.StandardError();
    EXPECT_EQ(said.count(QStringLiteral("saved once it lets go")), 1) << said.toStdString();
    EXPECT_EQ(
        said.contains(QStringLiteral("could not be saved; the stopwatch is kept in \"%1.journal\" and comes "
                                     "back at the next start (another program keeps it locked)")
                          .arg(DataFile())),
        !freeBeforeEnd)
        << said.toStdString();
    if (!freeBeforeEnd) {
        holder.Release();
        runner.Start();
        EXPECT_EQ(EndWithin(SIGTERM, 1000), 0);
        EXPECT_EQ(Saved(DataFile())->ReadInteger(QStringLiteral("LapsCount"), -1), 1)
            << "the journal kept the lap";
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, LockHeld, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "freed_then_ended" : "ended_while_held");
});

// An error box only tells: while it is open, the stopwatch's keys pressed in it still start,
// lap and stop. The busy lock makes the box; once it is free the keys' state reaches the file.
class KeysWhileAnErrorBoxIsOpen : public StateSafetyOnX, public ::testing::WithParamInterface<int> {};

TEST_P(KeysWhileAnErrorBoxIsOpen, StillLapAndStop)
{
    const QString window = LaunchWindow();
    ASSERT_FALSE(window.isEmpty());
    TLockHolder holder(DataFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.WaitUntilHeld());
    x.Key(window, QStringLiteral("F2")); // a start the busy lock keeps from the file
    const QString box = x.WaitForWindow(runner.Pid(), MessageBoxTitle, 10000);
    ASSERT_FALSE(box.isEmpty()) << "the busy lock is shown";
    x.Keys(box, {QStringLiteral("F4"), QStringLiteral("F4"), QStringLiteral("F3")}, 100);
    holder.Release();
    auto stoppedWithTwoLaps = [&] {
        auto saved = Saved(DataFile());
        return saved->ReadBool(QStringLiteral("IsStopped"), false) &&
               !saved->ReadBool(QStringLiteral("IsClear"), true) &&
               saved->ReadInteger(QStringLiteral("LapsCount"), -1) == 2;
    };
    EXPECT_TRUE(WaitUntil(stoppedWithTwoLaps, 6000)) << "the keys pressed in the box count";
    EXPECT_FALSE(x.Windows(runner.Pid(), MessageBoxTitle).isEmpty()) << "the box is still open";
    EXPECT_EQ(EndWithin(SIGTERM, 2000), 0);
    EXPECT_TRUE(stoppedWithTwoLaps());
}

INSTANTIATE_TEST_SUITE_P(Rounds, KeysWhileAnErrorBoxIsOpen, ::testing::Range(1, 4),
                         [](const auto& info) { return "round" + std::to_string(info.param); });

// A program folder that cannot be written any more (a read-only medium, a folder of another
// user's): the running watch saved beside the program goes on in the configuration folder, the
// user is told so once, and when the folder can be written again the newer state returns there.
TEST_F(StateSafetyOnX, AStateLeftInAFolderThatCannotBeWrittenGoesOnElsewhere)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the program as another user";
    WriteBytes(DataFile(), RunningWithTwoLaps());
    const QByteArray beside = ReadBytes(DataFile());
    const QString data = runner.FilePath(QStringLiteral("config/tickwell/"));
    ASSERT_TRUE(QDir().mkpath(data));
    runner.GiveFoldersTo("nobody", "nogroup");
    runner.SetWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                       QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")});
    const QByteArray folder = QFile::encodeName(runner.Folder());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const QString told = QStringLiteral("Data folder: Tickwell cannot save in \"%1/\"").arg(runner.Folder());
    auto log = [&] { return QString::fromUtf8(ReadBytes(data + QStringLiteral("Log.txt"))); };
    auto saved = [&](const QString& path, bool running, int laps) {
        auto ini = Saved(path);
        EXPECT_EQ(ini->ReadBool(QStringLiteral("IsStopped"), running), !running) << path.toStdString();
        EXPECT_EQ(ini->ReadInteger(QStringLiteral("LapsCount"), -1), laps) << path.toStdString();
    };

    runner.Launch({QStringLiteral("/DEBUG")});
    const QString box = x.WaitForWindow(runner.Pid(), MessageBoxTitle, 15000);
    ASSERT_FALSE(box.isEmpty()) << "the user is told";
    x.Key(box, QStringLiteral("Return"));
    const QString window = x.WaitForWindow(runner.Pid(), MainWindowTitle);
    ASSERT_FALSE(window.isEmpty());
    x.Key(window, QStringLiteral("F4"));
    EXPECT_EQ(EndWithin(SIGTERM, 3000), 0);
    EXPECT_EQ(log().count(told), 1) << log().toStdString();
    saved(data + QStringLiteral("Data.ini"), true, 3);
    EXPECT_EQ(ReadBytes(DataFile()), beside);

    // The main window comes up after the step that tells; no box came before it.
    const QString again = LaunchWindow({QStringLiteral("/DEBUG")});
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(x.Windows(runner.Pid(), MessageBoxTitle).isEmpty());
    x.Key(again, QStringLiteral("F4"));
    EXPECT_EQ(EndWithin(SIGTERM, 3000), 0);
    EXPECT_FALSE(log().contains(told)) << "said once";
    saved(data + QStringLiteral("Data.ini"), true, 4);

    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    ASSERT_FALSE(LaunchWindow().isEmpty());
    EXPECT_EQ(EndWithin(SIGTERM, 3000), 0);
    saved(DataFile(), true, 4);
}

// Standard error into a pipe whose reader has gone (a closed terminal): the message of the
// final save that the lock refuses cannot be written, and the program still ends cleanly.
TEST_F(StateSafety, AnEndingWhoseMessageNobodyReadsStillEndsCleanly)
{
    WriteBytes(DataFile(), StoppedWithTwoLaps());
    TLockHolder holder(DataFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.WaitUntilHeld());
    runner.CloseStandardErrorReader(true);
    runner.Start();
    EXPECT_EQ(EndWithin(SIGTERM, 3000), 0);
}

TEST_F(StateSafetyOnX, ASignalDuringAStartUpErrorBoxEndsTheProgramAndItStillSaves)
{
    // Without the first-start mark the start-up writes one, and the busy lock fails it.
    QByteArray file = StoppedWithTwoLaps();
    file.replace("FirstStarted=1\r\n", "");
    WriteBytes(DataFile(), file);
    TLockHolder holder(DataFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.WaitUntilHeld());
    runner.Launch();
    ASSERT_FALSE(x.WaitForWindow(runner.Pid(), MessageBoxTitle, 15000).isEmpty());
    holder.Release();
    EXPECT_EQ(EndWithin(SIGTERM, 2000), 0);
    auto saved = Saved(DataFile());
    EXPECT_TRUE(saved->ReadBool(QStringLiteral("FirstStarted"), false)) << "the final save ran";
    EXPECT_EQ(saved->ReadInteger(QStringLiteral("LapsCount"), -1), 2);
}

TEST_F(StateSafety, AWriteProtectedFileIsNotReplacedAndTheUserIsTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    WriteBytes(DataFile(), StoppedWithTwoLaps());
    const QByteArray before = ReadBytes(DataFile());
    ASSERT_EQ(::chmod(QFile::encodeName(DataFile()).constData(), 0444), 0);
    // Run by the file's owner without root rights, where the folder would allow the rename.
    runner.GiveFoldersTo("nobody", "nogroup");
    runner.SetWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                       QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")});
    runner.KeepStandardError(true);
    runner.Launch({QStringLiteral("/START")});
    EXPECT_TRUE(runner.WaitForStandardError(QStringLiteral("Cannot write file")))
        << runner.StandardError().toStdString();
    EXPECT_TRUE(runner.StandardError().contains(QStringLiteral("Permission denied")))
        << runner.StandardError().toStdString();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    EXPECT_EQ(ReadBytes(DataFile()), before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(DataFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

class SpecialFile : public StateSafety, public ::testing::WithParamInterface<TSpecialFileCase> {};

TEST_P(SpecialFile, IsReportedAndLeftAsItIs)
{
    ASSERT_TRUE(GetParam().make(DataFile()));
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(DataFile()).constData(), &before), 0);
    runner.KeepStandardError(true);
    runner.Launch({QStringLiteral("/START")});
    // Up without hanging, and the cause named.
    EXPECT_TRUE(runner.WaitForStandardError(QLatin1String(GetParam().reason)))
        << runner.StandardError().toStdString();
    EXPECT_EQ(EndWithin(SIGTERM, 3000), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(DataFile()).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/zero")).exists());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/zero.tmp")));
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFile, ::testing::ValuesIn(SpecialFileCases()), SpecialFileCaseName);

TEST_F(StateSafetyOnX, TheAutumnHourKeepsAStoppedTotal)
{
    // Start at 01:50 summer time, stop at 02:10 winter time (the second 02:10 that night):
    // 1:20:00 ran. Each run gets its moment from libfaketime; the zone is Berlin's.
    runner.SetEnvironment(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    runner.SetEnvironment(QStringLiteral("LD_PRELOAD"),
                          QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"));
    runner.SetEnvironment(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    auto runAt = [&](const QDateTime& utc, const QStringList& arguments, const QString& title) {
        const qint64 offset = QDateTime::currentSecsSinceEpoch() - utc.toSecsSinceEpoch();
        runner.SetEnvironment(QStringLiteral("FAKETIME"), QStringLiteral("-%1").arg(offset));
        SCOPED_TRACE(utc.toString(Qt::ISODate).toStdString());
        const QString window = LaunchWindow(arguments);
        EXPECT_FALSE(window.isEmpty());
        EXPECT_TRUE(
            WaitUntil([&] { return QRegularExpression(title).match(x.Title(window)).hasMatch(); }, 10000))
            << x.Title(window).toStdString();
        EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    };
    runAt(QDateTime(QDate(2026, 10, 24), QTime(23, 50), Qt::UTC), {QStringLiteral("/START")}, "^00:0. - ");
    runAt(QDateTime(QDate(2026, 10, 25), QTime(1, 10), Qt::UTC), {QStringLiteral("/STOP")},
          "^01:(19:5.|20:0.) - ");
    // A day later the total is the same.
    runAt(QDateTime(QDate(2026, 10, 26), QTime(12, 0), Qt::UTC), {}, "^01:(19:5.|20:0.) - ");
    auto saved = Saved(DataFile());
    const qint64 total = RoundToMs(saved->ReadFloat(QStringLiteral("StopTimeUtc"), 0) -
                                   saved->ReadFloat(QStringLiteral("StartTimeUtc"), 0));
    // The runs' start-ups (a second or so each) move it a little; a wrong reading of the
    // repeated hour would be off by a whole hour.
    EXPECT_NEAR(total, 80 * 60000, 10000);
}

// kill -9 in a stream of laps, in rounds: every lap pressed more than 50 ms before the kill is
// there after the next start. The laps that were lost show the real window.
TEST_F(StateSafetyOnX, AKillInAStreamOfLapsLosesNoLapOlderThanFiftyMilliseconds)
{
    constexpr int Rounds = 8;
    constexpr qint64 DurableWithinMs = 50;
    QRandomGenerator random(20261213);
    qint64 worstWindow = 0;
    int lostInAll = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(DataFile());
        QFile::remove(DataFile() + QStringLiteral(".journal"));
        const QString window = LaunchWindow({QStringLiteral("/START")});
        ASSERT_FALSE(window.isEmpty());
        x.Key(window, QStringLiteral("F4")); // the first lap gives the window the focus
        QElapsedTimer clock;
        clock.start();
        QList<qint64> pressedAt{0};
        const int laps = 3 + static_cast<int>(random.bounded(12));
        for (int i = 1; i < laps; ++i) {
            x.Press(QStringLiteral("F4"));
            pressedAt << clock.elapsed();
        }
        QThread::msleep(random.bounded(80));
        const qint64 killedAt = clock.elapsed();
        runner.Kill();

        ASSERT_FALSE(LaunchWindow().isEmpty());
        ASSERT_EQ(runner.SignalAndWait(SIGTERM), 0);
        const int restored = Saved(DataFile())->ReadInteger(QStringLiteral("LapsCount"), -1);
        const auto mustBeThere = std::count_if(pressedAt.cbegin(), pressedAt.cend(),
                                               [&](qint64 t) { return t < killedAt - DurableWithinMs; });
        EXPECT_GE(restored, mustBeThere) << "laps pressed more than 50 ms before the kill were lost";
        EXPECT_LE(restored, laps);
        if (restored >= 0 && restored < laps) {
            worstWindow = std::max(worstWindow, killedAt - pressedAt[restored]);
            lostInAll += laps - restored;
        }
    }
    std::printf(
        "kill -9 in a stream of laps: %d laps lost over %d rounds, the oldest %lld ms before its kill\n",
        lostInAll, Rounds, static_cast<long long>(worstWindow));
    EXPECT_LE(worstWindow, DurableWithinMs);
}

TEST_F(StateSafetyOnX, AHundredRestartsOfARunningWatchLeaveItsStampsAsTheyWere)
{
    const double start = LocalFromUtcStamp(TSystemClock().Now()) - 1.0 / 24;
    WriteBytes(DataFile(), QByteArray("\xEF\xBB\xBF[Main]\r\nFirstStarted=1\r\n") + Line("StartTime", start) +
                               Line("StartTimeLap", start) + Line("StopTime", start) +
                               "IsClear=0\r\nIsStopped=0\r\nLapsCount=0\r\n");
    // The first run adds the UTC stamps; from then on nothing may move.
    ASSERT_FALSE(LaunchWindow().isEmpty());
    ASSERT_EQ(runner.SignalAndWait(SIGTERM), 0);
    auto first = Saved(DataFile());
    const QString startText = first->ReadString(QStringLiteral("StartTime"), {});
    const QString utcText = first->ReadString(QStringLiteral("StartTimeUtc"), {});
    EXPECT_EQ(RoundToMs(first->ReadFloat(QStringLiteral("StartTime"), 0) - start), 0);
    for (int round = 0; round < 100; ++round) {
        ASSERT_FALSE(LaunchWindow().isEmpty()) << round;
        ASSERT_EQ(runner.SignalAndWait(SIGTERM), 0) << round;
    }
    auto last = Saved(DataFile());
    EXPECT_EQ(last->ReadString(QStringLiteral("StartTime"), {}), startText);
    EXPECT_EQ(last->ReadString(QStringLiteral("StartTimeUtc"), {}), utcText);
    EXPECT_FALSE(last->ReadBool(QStringLiteral("IsStopped"), true));
}

TEST_F(StateSafety, ADamagedLapsCountInventsNoLaps)
{
    QByteArray file = StoppedWithTwoLaps();
    file.replace("LapsCount=2", "LapsCount=1000000");
    file += Line("Lap2", 70 * Second);
    WriteBytes(DataFile(), file);
    runner.Start();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    auto saved = Saved(DataFile());
    EXPECT_EQ(saved->ReadInteger(QStringLiteral("LapsCount"), -1), 3);
    EXPECT_EQ(RoundToMs(saved->ReadFloat(QStringLiteral("Lap2"), 0)), 70000);
    EXPECT_FALSE(saved->ValueExists(QStringLiteral("Lap3")));
}

TEST_F(StateSafetyOnX, TheWrongResultsFileIsRefusedAndTheRunStays)
{
    WriteBytes(DataFile(), StoppedWithTwoLaps());
    // A results text in UTF-16 without its mark: nothing in it reads.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QString wrong = runner.FilePath(QStringLiteral("wrong.txt"));
    WriteBytes(wrong, utf16.encode(QStringLiteral("Lap 2\t00:00:05.000\t00:00:35.000\r\n")));
    const QString window = LaunchWindow();
    ASSERT_FALSE(window.isEmpty());
    x.Key(window, QStringLiteral("ctrl+o"));
    QString dialog;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList all = x.Windows(runner.Pid(), QStringLiteral("."));
            for (const QString& w : all)
                if (w != window)
                    dialog = w;
            return !dialog.isEmpty();
        },
        5000));
    x.Type(dialog, wrong);
    // The first Return may only take the name the completer offers.
    QString box;
    for (int i = 0; i < 4 && box.isEmpty(); ++i) {
        if (x.Windows(runner.Pid(), QStringLiteral("^Open")).contains(dialog))
            x.Key(dialog, QStringLiteral("Return"));
        box = x.WaitForWindow(runner.Pid(), MessageBoxTitle, 1000);
    }
    EXPECT_FALSE(box.isEmpty()) << "the user is told";
    EXPECT_TRUE(x.Title(window).startsWith(QStringLiteral("01:23 - "))) << x.Title(window).toStdString();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    auto saved = Saved(DataFile());
    EXPECT_FALSE(saved->ReadBool(QStringLiteral("IsClear"), true));
    EXPECT_EQ(saved->ReadInteger(QStringLiteral("LapsCount"), -1), 2);
}

TEST_F(StateSafetyOnX, AWindowPlacedFarOffEveryScreenComesBackOntoIt)
{
    WriteBytes(DataFile(), QByteArray("\xEF\xBB\xBF[Main]\r\nFirstStarted=1\r\nTMainFormTop=2147483647\r\n"
                                      "TMainFormLeft=2147483647\r\nTMainFormHeight=2147483647\r\n"
                                      "TMainFormWidth=2147483647\r\nTMainFormState=0\r\n"));
    const QString window = LaunchWindow();
    ASSERT_FALSE(window.isEmpty());
    const QRect screen(0, 0, 1280, 800);
    EXPECT_TRUE(WaitUntil([&] { return screen.contains(x.Geometry(window)); }, 3000))
        << x.Geometry(window).x() << "," << x.Geometry(window).y() << " " << x.Geometry(window).width() << "x"
        << x.Geometry(window).height();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
}
} // namespace
