// Finding the program's own folders. Runs without an application object, as the units'
// start-up does.
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, IsTheRunningProgramsFolderBeforeTheApplicationExists)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const QString expected = QFileInfo(QStringLiteral(PROGRAM_FOLDER_TEST_BINARY)).canonicalPath() + u'/';
    EXPECT_EQ(ProgramFolder(), expected);
}

TEST(ProgramFolder, DataFolderBesideTheProgramWinsOverTheInstalledOne)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin/Langs"));
    QDir(root.path()).mkpath(QStringLiteral("share/tickwell/Langs"));
    QDir(root.path()).mkpath(QStringLiteral("share/tickwell/Sounds"));
    const QString bin = root.filePath(QStringLiteral("bin"));
    EXPECT_EQ(FindDataFolder(QStringLiteral("Langs"), bin), bin + QStringLiteral("/Langs/"));
    EXPECT_EQ(FindDataFolder(QStringLiteral("Sounds"), bin),
              root.filePath(QStringLiteral("share/tickwell/Sounds")) + u'/');
    // Neither: the folder beside the program, where nothing will be found.
    EXPECT_EQ(FindDataFolder(QStringLiteral("Other"), bin + u'/'), bin + QStringLiteral("/Other/"));
}

} // namespace
