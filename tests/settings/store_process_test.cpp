// The store with real second processes: two copies writing into one file in turn, and a copy
// killed while it saves.
#include "settings/app_ini.h"
#include "support/temp_files.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

namespace {
class TStoreTool {
public:
    explicit TStoreTool(const QString& file)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(STORE_TOOL), {file});
    }
    ~TStoreTool()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // Sends one command and waits for its "ok".
    bool Do(const QString& command)
    {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(5000))
                return false;
        return process_.readLine().trimmed() == "ok";
    }
    void Send(const QString& command) { process_.write((command + QLatin1Char('\n')).toUtf8()); }
    void Kill()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess& Process() { return process_; }

private:
    QProcess process_;
};

TEST(StoreProcesses, TwoCopiesWritingInTurnKeepEveryNameOfBoth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    WriteBytes(path, QByteArray("\xEF\xBB\xBF[Main]\r\nTimeFormat=2\r\nOld=1\r\n"));
    // Both load the file before either writes: the case where a plain rewrite loses values.
    TStoreTool one(path), two(path);
    ASSERT_TRUE(one.Do(QStringLiteral("set StartTime 46000,5")));
    ASSERT_TRUE(two.Do(QStringLiteral("set 2StartTime 46001,5")));
    ASSERT_TRUE(one.Do(QStringLiteral("set Lap0 0,25")));
    ASSERT_TRUE(two.Do(QStringLiteral("del Old")));
    ASSERT_TRUE(two.Do(QStringLiteral("set 2Lap0 0,5")));
    ASSERT_TRUE(one.Do(QStringLiteral("set TimeFormat 3")));

    TAppIni file;
    file.SetFileName(path);
    const QStringList expected{"TimeFormat=3", "StartTime=46000,5", "2StartTime=46001,5", "Lap0=0,25",
                               "2Lap0=0,5"};
    for (const QString& pair : expected) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(file.ReadString(name, QStringLiteral("missing")), pair.section(QLatin1Char('='), 1))
            << name;
    }
    EXPECT_FALSE(file.ValueExists(QStringLiteral("Old")));
    EXPECT_EQ(file.ValueCount(), expected.size());
}

TEST(StoreProcesses, ACopyKilledWhileSavingNeverLeavesABrokenOrPartFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    {
        TStoreTool first(path);
        ASSERT_TRUE(first.Do(QStringLiteral("set Keep kept value")));
    }
    constexpr int Values = 3000;
    QRandomGenerator random(20261213);
    for (int round = 0; round < 12; ++round) {
        TStoreTool tool(path);
        // Once the first save is done, killed at a moment that falls anywhere within the saves
        // that follow (each takes a few milliseconds).
        ASSERT_TRUE(tool.Do(QStringLiteral("churn %1").arg(Values)));
        QThread::usleep(random.bounded(20000));
        tool.Kill();

        TAppIni file;
        file.SetFileName(path);
        ASSERT_EQ(file.ReadString(QStringLiteral("Keep"), {}), QStringLiteral("kept value")) << round;
        const int generation = file.ReadInteger(QStringLiteral("Gen"), 0);
        // Each save is one whole group: every value of it or none.
        int sameGeneration = 0;
        for (int i = 0; i < Values; ++i)
            sameGeneration += file.ReadInteger(QStringLiteral("G") + QString::number(i), -1) == generation;
        ASSERT_GE(generation, 1) << round;
        ASSERT_EQ(sameGeneration, Values) << round;
    }
}
} // namespace
