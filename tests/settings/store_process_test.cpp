// The store with real second processes: two copies writing into one file in turn, and a copy
// killed while it saves.
#include "settings/app_ini.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class TStoreTool {
public:
    // wrapper: a command the tool is run through (strace, setpriv, ...).
    explicit TStoreTool(const QString& file, const QStringList& wrapper = {})
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList command = wrapper + QStringList{QStringLiteral(STORE_TOOL), file};
        process_.start(command.first(), command.mid(1));
    }
    ~TStoreTool()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // Sends one command and waits for its "ok".
    bool Do(const QString& command) { return Answer(command) == "ok"; }
    // Sends one command and returns its answer line.
    QByteArray Answer(const QString& command)
    {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(5000))
                return "no answer";
        return process_.readLine().trimmed();
    }
    // Ends the tool through its own "quit".
    bool Quit()
    {
        Send(QStringLiteral("quit"));
        process_.closeWriteChannel();
        return process_.waitForFinished(10000) && process_.exitCode() == 0;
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
// The file system's calls of one save, as strace sees them (lighter than a preload shim: no
// library to build, and it sees every thread): the temporary file's bytes reach the disk
// before the rename makes them Data.ini.
TEST(StoreProcesses, TheTemporaryFileIsSyncedBeforeItIsRenamedOverDataIni)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs strace";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    WriteBytes(path, QByteArray("\xEF\xBB\xBF[Main]\r\nOld=1\r\n"));
    {
        TStoreTool tool(path, {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-y"),
                               QStringLiteral("-o"), trace, QStringLiteral("-e"),
                               QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2")});
        ASSERT_TRUE(tool.Do(QStringLiteral("set StartTime 46000,5")));
        ASSERT_TRUE(tool.Quit());
    }
    const QString tmp = path + QStringLiteral(".tmp");
    const QStringList lines = QString::fromLocal8Bit(ReadBytes(trace)).split(QLatin1Char('\n'));
    qsizetype synced = -1, renamed = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (synced < 0 &&
            (l.contains(QStringLiteral("fsync(")) || l.contains(QStringLiteral("fdatasync("))) &&
            l.contains(QLatin1Char('<') + tmp + QLatin1Char('>')) && l.contains(QStringLiteral("= 0")))
            synced = i;
        if (renamed < 0 && l.contains(QStringLiteral("rename")) &&
            l.contains(QLatin1Char('"') + tmp + QLatin1Char('"')) &&
            l.contains(QLatin1Char('"') + path + QLatin1Char('"')) && l.contains(QStringLiteral("= 0")))
            renamed = i;
    }
    ASSERT_GE(renamed, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(synced, 0) << "the temporary file was never synced";
    EXPECT_LT(synced, renamed) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FileLines(path).contains(QStringLiteral("StartTime=46000,5")));
}

// Root may write any file, so the store runs as nobody on a folder and file of nobody's.
TEST(StoreProcesses, AFileTheUserMayNotWriteIsLeftAsItIs)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the store as another user";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    const QByteArray old("\xEF\xBB\xBF[Main]\r\nOld=1\r\n");
    WriteBytes(path, old);
    const QStringList nobodys{dir.path(), path};
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("chown"), QStringList{QStringLiteral("nobody:nogroup")} + nobodys),
        0);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TStoreTool tool(path, {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                           QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")});
    const QByteArray answer = tool.Answer(QStringLiteral("set StartTime 46000,5"));
    EXPECT_TRUE(answer.startsWith("error Cannot write file")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Permission denied")) << answer.toStdString();
    ASSERT_TRUE(tool.Quit());
    EXPECT_EQ(ReadBytes(path), old);
    // The folder is the tool's to write, so the refusal is the store's own: no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Data.ini", "Data.ini.lock"}));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
} // namespace
