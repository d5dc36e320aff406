// Finding the program's own folders. Runs without an application object, as the units'
// start-up does.
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ProgramFolder, IsTheRunningProgramsFolderBeforeTheApplicationExists)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // The folder of the test binary, with links resolved and one trailing slash, is what
    // ProgramFolder must give.
    const QString expected = QFileInfo(QStringLiteral(PROGRAM_FOLDER_TEST_BINARY)).canonicalPath() + u'/';
    EXPECT_EQ(ProgramFolder(), expected);
}

// A name is looked for first beside the program, then in share/tickwell below the program folder's
// parent.
TEST(ProgramFolder, DataFolderBesideTheProgramWinsOverTheInstalledOne)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin/Langs"));
    QDir(root.path()).mkpath(QStringLiteral("share/tickwell/Langs"));
    QDir(root.path()).mkpath(QStringLiteral("share/tickwell/Sounds"));
    const QString bin = root.filePath(QStringLiteral("bin"));
    // Langs exists in both places, and the one beside the program wins.
    EXPECT_EQ(FindDataFolder(QStringLiteral("Langs"), bin), bin + QStringLiteral("/Langs/"));
    // Sounds exists only under share, so that one is chosen.
    EXPECT_EQ(FindDataFolder(QStringLiteral("Sounds"), bin),
              root.filePath(QStringLiteral("share/tickwell/Sounds")) + u'/');
    // Neither: the folder beside the program, where nothing will be found.
    EXPECT_EQ(FindDataFolder(QStringLiteral("Other"), bin + u'/'), bin + QStringLiteral("/Other/"));
}

// Folders made below a temporary root, and whether the program in bin/ counts as installed.
struct LayoutCase {
    const char* name;
    // Paths relative to the temporary root, made in addition to bin.
    std::vector<const char*> folders;
    bool installed;
};

class InstalledLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstalledLayout, IsToldApartFromAPortableFolder)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    for (const char* folder : GetParam().folders)
        QDir(root.path()).mkpath(QLatin1String(folder));
    // Asked with and without a trailing slash, the answer must be the same.
    EXPECT_EQ(IsInstalledLayout(root.filePath(QStringLiteral("bin"))), GetParam().installed);
    EXPECT_EQ(IsInstalledLayout(root.filePath(QStringLiteral("bin/"))), GetParam().installed);
}

// The cases show the rule: share/tickwell next to bin counts as installed, even when it is empty,
// unless Langs sits beside the program; another program's share folder does not count.
INSTANTIATE_TEST_SUITE_P(
    Layouts, InstalledLayout,
    ::testing::Values(LayoutCase{"build_tree", {"bin/Langs"}, false}, LayoutCase{"bare_program", {}, false},
                      LayoutCase{"installed", {"share/tickwell/Langs"}, true},
                      LayoutCase{"installed_without_languages", {"share/tickwell"}, true},
                      LayoutCase{"languages_beside_win", {"bin/Langs", "share/tickwell/Langs"}, false},
                      LayoutCase{"other_programs_share", {"share/other/Langs"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
