#include "platform/file_store.h"
#include "support/special_files.h"
#include "support/temp_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class SpecialFile : public ::testing::TestWithParam<TSpecialFileCase> {};

// Nothing here may block or read without end, and nothing is written over the special file.
TEST_P(SpecialFile, IsNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    ASSERT_TRUE(GetParam().make(path));
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);

    QByteArray bytes("stale");
    try {
        ReadWholeFile(path, bytes);
        FAIL() << "read";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.what()[0], ' ');
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
    EXPECT_TRUE(bytes.isEmpty());
    try {
        WriteFileAtomically(path, "[Main]\r\n");
        FAIL() << "written";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFile, ::testing::ValuesIn(SpecialFileCases()), SpecialFileCaseName);

TEST(ReadWholeFile, StopsAtTheCapAndTellsAMissingFileApart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    QByteArray bytes;
    EXPECT_FALSE(ReadWholeFile(path, bytes));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1001, 'x'));
    }
    EXPECT_TRUE(ReadWholeFile(path, bytes, 1001));
    EXPECT_EQ(bytes.size(), 1001);
    EXPECT_THROW(ReadWholeFile(path, bytes, 1000), EFileError);
    EXPECT_TRUE(bytes.isEmpty());
}

// Files over one block, so the comparison crosses blocks: a difference in the last byte and
// one byte too many or too few are all told apart from the same bytes.
TEST(CompareFile, TellsTheSameBytesFromAnyOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    QByteArray held(3 * 1024 * 1024 + 17, 'x');
    held[0] = 'a';
    EXPECT_EQ(CompareFile(path, held), TFileMatch::Missing);
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(held);
    EXPECT_EQ(CompareFile(path, held), TFileMatch::Same);
    QByteArray lastByte = held;
    lastByte[lastByte.size() - 1] = 'y';
    EXPECT_EQ(CompareFile(path, lastByte), TFileMatch::Different);
    EXPECT_EQ(CompareFile(path, held + 'x'), TFileMatch::Different);
    EXPECT_EQ(CompareFile(path, held.chopped(1)), TFileMatch::Different);
    write({});
    EXPECT_EQ(CompareFile(path, {}), TFileMatch::Same);
    // A folder in the file's place is for the whole read to report.
    EXPECT_EQ(CompareFile(dir.path(), {}), TFileMatch::Different);
}

TEST(WriteFileAtomically, AFileItsOwnerMayNotWriteStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the program's own test drops its rights";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_THROW(WriteFileAtomically(path, "new"), EFileError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

// A crash leaves the fixed temporary file behind, longer than what the next write brings.
TEST(WriteFileAtomically, AStaleLongerTemporaryFileLeavesNoTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.ini"));
    WriteBytes(path + QStringLiteral(".tmp"), QByteArray(4096, 'x') + "\r\nStale=1\r\n");
    WriteFileAtomically(path, "[Main]\r\nA=1\r\n");
    EXPECT_EQ(ReadBytes(path), "[Main]\r\nA=1\r\n");
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

// Another process (the util-linux flock tool) holds the lock.
TEST(FileLock, WaitsOnlyAsLongAsAskedThenTakesItOnceFree)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("Data.ini.lock"));
    // A shell that takes the lock and becomes a sleep holding it.
    QProcess holder;
    holder.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9>\"$0\" && flock 9 && echo held && exec sleep 600"), lock});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    QElapsedTimer t;
    t.start();
    try {
        TFileLock waited(lock, 300);
        FAIL() << "taken while held";
    } catch (const ELockBusy& e) {
        EXPECT_EQ(e.what()[0], ' ');
        EXPECT_NE(std::string(e.what()).find("Data.ini\""), std::string::npos) << e.what();
    }
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 3000);

    holder.kill();
    holder.waitForFinished();
    EXPECT_NO_THROW(TFileLock(lock, 2000));
}
} // namespace
