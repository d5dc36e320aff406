#include "copies_lab.h"
#include "core/command_messages.h"
#include "support/special_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class CopiesAutostartEntry : public ::testing::TestWithParam<TSpecialFileCase> {};

// Start-up asks whether an autostart entry runs this program; what stands in the entries'
// places (the user's and the system's) is passed over without a wait.
TEST_P(CopiesAutostartEntry, InPlaceOfAnEntryHoldsNothingUp)
{
    TCopiesLab lab;
    QStringList entries;
    for (const QString& folder : {lab.ConfigHome() + "/autostart", lab.Root() + "/sysconfig/autostart"}) {
        QDir().mkpath(folder);
        entries << folder + "/tickwell.desktop";
        ASSERT_TRUE(GetParam().make(entries.last()));
    }
    QElapsedTimer t;
    t.start();
    QProcess& copy = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(1, 10000).size(), 1) << "start-up is held up";
    RecordProperty("StartUpMs", static_cast<int>(t.elapsed()));
    ASSERT_TRUE(lab.Post(copy, CmdClose, CommandGuardW, CommandGuardL));
    EXPECT_EQ(TCopiesLab::WaitForEnd(copy), 0);
    for (const QString& entry : entries)
        EXPECT_FALSE(QFileInfo(entry).isFile()) << "left as it was: " << entry.toStdString();
}
INSTANTIATE_TEST_SUITE_P(Entries, CopiesAutostartEntry, ::testing::ValuesIn(SpecialFileCases()),
                         SpecialFileCaseName);
} // namespace
