// The store with its writer thread on real files: another holder of the lock (a second open of
// the lock file, which flock treats as another process) never holds the caller up, writes
// reach the file in the order made, and the final synchronous write takes over what is left.
#include "platform/file_store.h"
#include "settings/app_ini.h"
#include "support/temp_files.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {
struct BackgroundWrites : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Data.ini"));
    TAppIni ini;
    QStringList reported;

    void SetUp() override
    {
        ini.SetFileName(path);
        SetBackgroundErrorHandler(
            [this](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
        ini.StartBackgroundWrites();
    }
    void TearDown() override { SetBackgroundErrorHandler(nullptr); }

    // What a second reader finds in the file now.
    int Stored(const QString& name, int def = -1) const
    {
        TAppIni file;
        file.SetFileName(path);
        return file.ReadInteger(name, def);
    }
};

TEST_F(BackgroundWrites, ABusyLockNeverHoldsTheCallerAndTheLaterValueWins)
{
    std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 5; ++i) {
        TAppIniUpdate group(ini);
        ini.WriteInteger(QStringLiteral("A"), i);
        ini.WriteInteger(QStringLiteral("B") + QString::number(i), i);
    }
    ini.DeleteValue(QStringLiteral("B1"));
    ini.WriteInteger(QStringLiteral("C"), 7);
    EXPECT_LT(t.elapsed(), 200) << "a write waited for the lock";
    // Reads see every write at once, while the file has none of them.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), 0), 5);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("B1")));
    EXPECT_EQ(ini.ValueCount(), 6);
    EXPECT_FALSE(ini.WaitForWrites(300));
    EXPECT_EQ(Stored(QStringLiteral("A")), -1);
    EXPECT_TRUE(ini.HasPendingChanges());

    held.reset();
    ASSERT_TRUE(ini.WaitForWrites(2000)) << "retried once the lock was free";
    EXPECT_EQ(Stored(QStringLiteral("A")), 5);
    EXPECT_EQ(Stored(QStringLiteral("B1")), -1);
    EXPECT_EQ(Stored(QStringLiteral("B5")), 5);
    EXPECT_EQ(Stored(QStringLiteral("C")), 7);
    EXPECT_FALSE(ini.HasPendingChanges());
    EXPECT_TRUE(reported.isEmpty()) << "busy for less than the patience";
}

TEST_F(BackgroundWrites, ALockBusyPastThePatienceIsReportedOnceOnTheOwnersThread)
{
    std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
    ini.WriteInteger(QStringLiteral("A"), 1);
    ASSERT_TRUE(WaitUntil([&] { return !reported.isEmpty(); }, TAppIni::BusyPatienceMs + 3000));
    EXPECT_TRUE(reported[0].contains(QStringLiteral("locked"))) << reported[0].toStdString();
    ini.WriteInteger(QStringLiteral("A"), 2);
    QTest::qWait(3 * TAppIni::BusyRetryMs); // a few more tries while it stays busy
    held.reset();
    ASSERT_TRUE(ini.WaitForWrites(2000));
    EXPECT_EQ(reported.size(), 1) << "said once per busy spell";
    EXPECT_EQ(Stored(QStringLiteral("A")), 2);
}

TEST_F(BackgroundWrites, StoppingHandsWhatIsUnwrittenToTheFinalWriteInOrder)
{
    std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
    ini.WriteInteger(QStringLiteral("A"), 1);
    ini.WriteInteger(QStringLiteral("B"), 1);
    ini.StopBackgroundWrites();
    EXPECT_FALSE(ini.BackgroundWrites());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), 0), 1);
    held.reset();
    // The final save, synchronous again: the writer's changes go first, then its own.
    ini.WriteInteger(QStringLiteral("A"), 2);
    EXPECT_EQ(Stored(QStringLiteral("A")), 2);
    EXPECT_EQ(Stored(QStringLiteral("B")), 1);
    EXPECT_FALSE(ini.HasPendingChanges());
}

// A write handed over while the writer is still taking a big earlier one, then the stop at
// once: the writer sees the stop before it looks at the queue again.
TEST_F(BackgroundWrites, AWriteQueuedBehindABigOneAtTheStopStillReachesTheFinalWrite)
{
    QList<double> laps(200000);
    for (qsizetype i = 0; i < laps.size(); ++i)
        laps[i] = 0.5 + static_cast<double>(i);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ini.StartBackgroundWrites();
        std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
        ini.WriteFloatRange(QStringLiteral("Lap"), 0, laps);
        ini.WriteInteger(QStringLiteral("B"), round);
        ini.StopBackgroundWrites();
        held.reset();
        ini.WriteInteger(QStringLiteral("A"), round);
        EXPECT_EQ(Stored(QStringLiteral("A")), round);
        EXPECT_EQ(Stored(QStringLiteral("B")), round);
    }
}

TEST_F(BackgroundWrites, AnotherCopysValuesSurviveAndReadsSeeThemAfterTheWrite)
{
    ini.WriteInteger(QStringLiteral("Mine"), 1);
    ASSERT_TRUE(ini.WaitForWrites(2000));
    {
        TAppIni other; // another copy, writing synchronously
        other.SetFileName(path);
        other.WriteInteger(QStringLiteral("Theirs"), 2);
    }
    ini.WriteInteger(QStringLiteral("Mine"), 3);
    ASSERT_TRUE(ini.WaitForWrites(2000));
    EXPECT_EQ(Stored(QStringLiteral("Theirs")), 2);
    EXPECT_EQ(Stored(QStringLiteral("Mine")), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Theirs"), 0), 2);
}

TEST_F(BackgroundWrites, AGroupsHooksRunBeforeTheFileHoldsItAndAfterOnTheOwnersThread)
{
    int storedBefore = 0;
    bool writtenOnOwner = false;
    int storedAfter = 0;
    {
        TAppIniUpdate group(ini);
        ini.WriteInteger(QStringLiteral("A"), 4);
        ini.OnGroupWritten([&] { storedBefore = Stored(QStringLiteral("A")); },
                           [&] {
                               writtenOnOwner =
                                   QThread::currentThread() == QCoreApplication::instance()->thread();
                               storedAfter = Stored(QStringLiteral("A"));
                           });
    }
    ASSERT_TRUE(ini.WaitForWrites(2000));
    EXPECT_EQ(storedBefore, -1);
    EXPECT_TRUE(writtenOnOwner);
    EXPECT_EQ(storedAfter, 4);
}

TEST_F(BackgroundWrites, AFailedWriteIsReportedAndGoesOutWithTheNextOne)
{
    const QString folder = dir.filePath(QStringLiteral("sub"));
    QDir().mkpath(folder);
    path = folder + QStringLiteral("/Data.ini");
    ini.SetFileName(path); // the writer stays on
    ASSERT_TRUE(ini.BackgroundWrites());
    QDir(folder).removeRecursively();
    ini.WriteInteger(QStringLiteral("A"), 1);
    ASSERT_TRUE(WaitUntil([&] { return !reported.isEmpty(); }, 3000));
    EXPECT_TRUE(reported[0].contains(QStringLiteral("sub"))) << reported[0].toStdString();
    QDir().mkpath(folder);
    ini.WriteInteger(QStringLiteral("B"), 2);
    ASSERT_TRUE(ini.WaitForWrites(2000));
    EXPECT_EQ(Stored(QStringLiteral("A")), 1);
    EXPECT_EQ(Stored(QStringLiteral("B")), 2);
}
// A long list read at once finds what a lookup of each name would: the file's texts under the
// writes not in the file yet, and after they went out, the file as written.
TEST_F(BackgroundWrites, AListReadAtOnceSeesTheWritesNotInTheFileYet)
{
    ini.StopBackgroundWrites();
    WriteBytes(path, "\xEF\xBB\xBF[Main]\r\nLap0=a\r\nLap1=b\r\nLAP2=c\r\nLap3=d\r\nLap4=\xC3\xA4\r\n\r\n");
    TAppIni store;
    store.SetFileName(path);
    store.StartBackgroundWrites();
    auto list = [&] {
        QStringList seen;
        std::vector<std::pair<QString, std::optional<QString>>> texts;
        store.ReadIndexedTexts(
            QStringLiteral("Lap"), 7, [&](int i, QStringView name, std::optional<QStringView> text) {
                seen << QStringLiteral("%1 %2 %3")
                            .arg(i)
                            .arg(name)
                            .arg(text ? text->toString() : QStringLiteral("-"));
                texts.emplace_back(name.toString(), text ? std::optional(text->toString()) : std::nullopt);
            });
        for (const auto& [name, text] : texts)
            EXPECT_EQ(store.ReadText(name), text) << name.toStdString();
        return seen;
    };
    const QStringList expected{"0 Lap0 a",      "1 Lap1 b2", "2 Lap2 c", "3 Lap3 -",
                               "4 Lap4 \u00e4", "5 Lap5 f",  "6 Lap6 -"};
    {
        std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
        store.WriteString(QStringLiteral("lap1"), QStringLiteral("b2"));
        store.DeleteValue(QStringLiteral("Lap3"));
        store.WriteString(QStringLiteral("Lap5"), QStringLiteral("f"));
        EXPECT_EQ(list(), expected);
    }
    ASSERT_TRUE(store.WaitForWrites(5000));
    EXPECT_EQ(list(), expected);
    store.StopBackgroundWrites();
    EXPECT_EQ(list(), expected);
}

// Numbers written as one range read as the same values written one by one: at once, in the
// order made with the single writes around them, and in the file as the same texts.
TEST_F(BackgroundWrites, ARangeOfNumbersIsReadAndStoredAsSingleWritesWouldBe)
{
    TAppIni oneByOne;
    const QString otherPath = dir.filePath(QStringLiteral("Other.ini"));
    oneByOne.SetFileName(otherPath);
    const auto write = [](TAppIni& store, bool asRange) {
        auto floats = [&](int first, const QList<double>& values) {
            if (asRange) {
                store.WriteFloatRange(QStringLiteral("Lap"), first, values);
                return;
            }
            for (qsizetype i = 0; i < values.size(); ++i)
                store.WriteFloat(QStringLiteral("Lap") + QString::number(first + i), values[i]);
        };
        store.WriteString(QStringLiteral("Lap1"), QStringLiteral("x"));
        floats(0, {1.5, -0.0, 1e-5, 4});
        store.DeleteValue(QStringLiteral("Lap3"));
        {
            TAppIniUpdate group(store);
            floats(2, {7, 8, 9});
            store.WriteString(QStringLiteral("lap3"), QStringLiteral("z"));
            floats(10, {0.1});
        }
    };
    const auto seen = [](const TAppIni& store) {
        QStringList texts;
        for (const QString name : {"Lap0", "Lap1", "Lap2", "Lap3", "LAP4", "Lap5", "Lap02", "Lap10", "Lap11"})
            texts << name + QLatin1Char('=') + store.ReadText(name).value_or(QStringLiteral("-"));
        store.ReadIndexedTexts(QStringLiteral("Lap"), 12,
                               [&](int, QStringView name, std::optional<QStringView> text) {
                                   if (text)
                                       texts << name.toString() + QLatin1Char(':') + text->toString();
                               });
        texts << QString::number(store.ValueCount());
        return texts;
    };
    {
        std::optional<TFileLock> held(std::in_place, path + QStringLiteral(".lock"), 0);
        write(ini, true);
        write(oneByOne, false);
        EXPECT_EQ(seen(ini), seen(oneByOne)) << "while the file has none of them";
        EXPECT_EQ(ini.ReadText(QStringLiteral("Lap3")), QStringLiteral("z"));
        EXPECT_EQ(ini.ReadText(QStringLiteral("Lap2")), QStringLiteral("7"));
    }
    ASSERT_TRUE(ini.WaitForWrites(5000));
    EXPECT_EQ(seen(ini), seen(oneByOne));
    EXPECT_EQ(ReadBytes(path), ReadBytes(otherPath));
}
} // namespace
