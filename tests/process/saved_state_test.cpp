// The real program's saved stopwatch, through "Data.ini" in a fresh program folder. An hour
// of closed time is simulated by writing stamps an hour old into the file.
#include "core/date_time.h"
#include "settings/app_ini.h"
#include "support/program_runner.h"
#include "support/temp_files.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
constexpr double Second = 1.0 / 86400.0;

double LocalNow()
{
    return LocalFromUtcStamp(TSystemClock().Now());
}

QByteArray Line(const char* name, double value)
{
    return QByteArray(name) + '=' + TAppIni::FloatToText(value).toUtf8() + "\r\n";
}

// A watch stopped an hour ago at 01:23.45, with one lap at 01:00.00.
QByteArray StoppedAnHourAgo()
{
    const double stop = LocalNow() - 1.0 / 24;
    const double start = stop - 83.45 * Second;
    return QByteArray("\xEF\xBB\xBF[Main]\r\nTimeFormat=3\r\n") + Line("StartTime", start) +
           Line("StartTimeLap", start + 60 * Second) + Line("StopTime", stop) +
           "IsClear=0\r\nIsStopped=1\r\nLapsCount=1\r\n" + Line("Lap0", 60 * Second);
}

struct SavedState : ::testing::Test {
    TProgramRunner runner;
    QString DataFile() const { return runner.FilePath(QStringLiteral("Data.ini")); }
    // Starts the program, ends it as a log-out would, and opens what it saved.
    std::unique_ptr<TAppIni> RunAndEnd(const QStringList& arguments = {})
    {
        runner.Start(arguments);
        EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
        auto ini = std::make_unique<TAppIni>();
        ini->SetFileName(DataFile());
        return ini;
    }
    static qint64 Ms(const TAppIni& ini, const char* from, const char* to)
    {
        return RoundToMs(ini.ReadFloat(QLatin1String(to), 0) - ini.ReadFloat(QLatin1String(from), 0));
    }
};

TEST_F(SavedState, AWatchStoppedAnHourAgoComesBackAtTheSameValue)
{
    WriteBytes(DataFile(), StoppedAnHourAgo());
    auto ini = RunAndEnd();
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("IsStopped"), false));
    EXPECT_EQ(Ms(*ini, "StartTime", "StopTime"), 83450);
    EXPECT_EQ(Ms(*ini, "StartTimeLap", "StopTime"), 23450);
    // The stop is moved to this run's start, not left an hour back.
    EXPECT_GT(ini->ReadFloat(QStringLiteral("StopTime"), 0), LocalNow() - 60 * Second);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("LapsCount"), 0), 1);
}

TEST_F(SavedState, AWatchRunningAnHourAgoHasCountedOnByTheClosedTime)
{
    const double start = LocalNow() - 1.0 / 24 - 83.45 * Second;
    WriteBytes(DataFile(), QByteArray("\xEF\xBB\xBF[Main]\r\n") + Line("StartTime", start) +
                               Line("StartTimeLap", start + 60 * Second) + Line("StopTime", start) +
                               "IsClear=0\r\nIsStopped=0\r\n");
    // Stopped as soon as it runs, so the total it saves is what it showed.
    auto ini = RunAndEnd({QStringLiteral("/STOP")});
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("IsStopped"), false));
    const qint64 total = Ms(*ini, "StartTime", "StopTime");
    EXPECT_GE(total, 3683450);
    EXPECT_LT(total, 3683450 + 30000); // a start-up takes seconds at most
    EXPECT_EQ(total - Ms(*ini, "StartTimeLap", "StopTime"), 60000);
}

TEST_F(SavedState, ResetEndAndStartGivesTheClearState)
{
    WriteBytes(DataFile(), StoppedAnHourAgo());
    RunAndEnd({QStringLiteral("/RESET")});
    auto ini = RunAndEnd();
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("IsClear"), false));
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("IsStopped"), false));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("LapsCount"), -1), 0);
}

struct DamageCase {
    const char* name;
    QByteArray bytes;
    int timeFormat; // expected to survive, -1 when nothing could
};

QByteArray Garbage()
{
    QRandomGenerator random(4242);
    QByteArray b(4096, Qt::Uninitialized);
    for (char& c : b)
        c = static_cast<char>(random.bounded(256));
    return b;
}

class DamagedFile : public SavedState, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, StartsCleanlyAndKeepsWhatCouldBeRead)
{
    WriteBytes(DataFile(), GetParam().bytes);
    auto ini = RunAndEnd();
    EXPECT_TRUE(QFile(DataFile()).open(QIODevice::ReadOnly));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("TimeFormat"), -1), GetParam().timeFormat);
    const int laps = ini->ReadInteger(QStringLiteral("LapsCount"), -1);
    EXPECT_GE(laps, 0);
    EXPECT_LE(laps, ini->ValueCount());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamageCase{"truncated_mid_line", StoppedAnHourAgo().left(StoppedAnHourAgo().size() - 7), 3},
        DamageCase{"binary_garbage", Garbage(), -1},
        DamageCase{"absurd_laps_count", "[Main]\r\nTimeFormat=2\r\nIsClear=0\r\nLapsCount=2147483647\r\n", 2},
        DamageCase{"negative_laps_count", "[Main]\r\nTimeFormat=0\r\nIsClear=0\r\nLapsCount=-9\r\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedState, KilledAgainAndAgainWhileSavingItNeverLosesTheFile)
{
    const QByteArray original = StoppedAnHourAgo();
    WriteBytes(DataFile(), original);
    TAppIni before;
    before.SetFileName(DataFile());
    const double lap = before.ReadFloat(QStringLiteral("Lap0"), 0);
    // Each launch changes the state, so it saves about a second in; the kills fall before,
    // during and after that save.
    for (int round = 0; round < 8; ++round) {
        runner.Launch({round % 2 ? QStringLiteral("/STOP") : QStringLiteral("/START")});
        ASSERT_TRUE(runner.Process().waitForStarted(5000));
        QThread::msleep(300 + round * 170);
        runner.Kill();

        TAppIni ini;
        ini.SetFileName(DataFile());
        ASSERT_EQ(ini.ReadInteger(QStringLiteral("TimeFormat"), -1), 3) << round;
        ASSERT_EQ(ini.ReadInteger(QStringLiteral("LapsCount"), -1), 1) << round;
        ASSERT_EQ(ini.ReadFloat(QStringLiteral("Lap0"), 0), lap) << round;
        ASSERT_FALSE(ini.ReadBool(QStringLiteral("IsClear"), true)) << round;
    }
    QFile file(DataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), original) << "no launch ever saved";
}
} // namespace
