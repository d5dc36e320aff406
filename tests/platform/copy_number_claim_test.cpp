/*
 * Checks how TCopyNumberClaim hands out numbers beside a data file: a number held by one claim is
 * refused to another claim on the same Data.ini but not to one on another folder's, and claiming a
 * new number or calling Release lets the old one go. A file at a lock path that is not a plain
 * lock file keeps its number taken, and without a folder for locks every claim succeeds.
 */
#include "platform/copy_number_claim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct CopyNumberClaim : ::testing::Test {
    QTemporaryDir dir;
    // Makes the folder but not the file, so each claim starts from a Data.ini that does not exist
    // yet.
    QString Data(const QString& folder = QStringLiteral("a")) const
    {
        QDir().mkpath(dir.filePath(folder));
        return dir.filePath(folder + QStringLiteral("/Data.ini"));
    }
};

TEST_F(CopyNumberClaim, ANumberIsHeldOnceBesideOneDataFile)
{
    TCopyNumberClaim first(Data());
    TCopyNumberClaim second(Data());
    TCopyNumberClaim elsewhere(Data(QStringLiteral("b")));
    ASSERT_TRUE(first.Claim(1));
    EXPECT_FALSE(second.Claim(1));
    EXPECT_TRUE(elsewhere.Claim(1)) << "another Data.ini counts its own numbers";
    EXPECT_TRUE(second.Claim(2));
    // Claiming another number lets the held one go.
    EXPECT_TRUE(first.Claim(3));
    EXPECT_TRUE(TCopyNumberClaim(Data()).Claim(1));
    EXPECT_FALSE(TCopyNumberClaim(Data()).Claim(3));
    first.Release();
    EXPECT_TRUE(TCopyNumberClaim(Data()).Claim(3));
}

TEST_F(CopyNumberClaim, WhatIsNoLockFileOfOursIsTakenForSomeonesClaim)
{
    const QString data = Data();
    // A named pipe at number 1's lock path must count as taken, and opening it must not block the
    // claim.
    ASSERT_EQ(::mkfifo(QFile::encodeName(TCopyNumberClaim::LockPath(data, 1)).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), TCopyNumberClaim::LockPath(data, 2)));
    TCopyNumberClaim claim(data);
    EXPECT_FALSE(claim.Claim(1));
    EXPECT_FALSE(claim.Claim(2));
    // The link at number 2's lock path is not followed, so its target is never created.
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
    EXPECT_TRUE(claim.Claim(3));
}

TEST_F(CopyNumberClaim, WithoutAPlaceForLocksEveryNumberIsLeftToTheChannel)
{
    // The folder "gone" is never made, so there is nowhere to put a lock.
    TCopyNumberClaim missingFolder(dir.filePath("gone/Data.ini"));
    EXPECT_TRUE(missingFolder.Claim(1));
    TCopyNumberClaim none{QString()};
    EXPECT_TRUE(none.Claim(1));
    EXPECT_EQ(none.Number(), 1);
}
} // namespace
