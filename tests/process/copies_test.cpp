#include "copies_lab.h"
#include "core/command_messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QRegularExpression Running2(QStringLiteral("^\\d\\d:\\d\\d - Tickwell #2$"));
const QRegularExpression Running1(QStringLiteral("^\\d\\d:\\d\\d - Tickwell$"));

QRegularExpression Exactly(const QString& caption)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$'));
}

// Placement is checked on the work area both test screens give: 800 x 800 with no panels.
// Offscreen windows carry frame margins of a few pixels that a window not yet shown does not
// know, so a place it asks for lands that many pixels up and left (then kept on the work
// area); under Xvfb without a window manager the margin is 0 and every place is exact.
constexpr int SeedWidth = 300;
int Margin(const TCopyWindow& w)
{
    return (w.Frame.width() - SeedWidth) / 2;
}
QPoint Landed(QPoint asked, const TCopyWindow& w)
{
    const int m = Margin(w);
    return {std::clamp(asked.x() - m, 0, 800 - w.Frame.width()),
            std::clamp(asked.y() - m, 0, 800 - w.Frame.height())};
}

QList<std::pair<QString, QVariant>> Placement(int left, int top)
{
    return {{"TMainFormLeft", left},
            {"TMainFormTop", top},
            {"TMainFormWidth", 300},
            {"TMainFormHeight", 250},
            {"TMainFormState", 0}};
}

QSet<QString> Captions(const QList<TCopyWindow>& copies)
{
    QSet<QString> captions;
    for (const TCopyWindow& w : copies)
        captions.insert(w.Caption);
    return captions;
}

// Three copies in one folder and one in another: numbers, captions, places, per-copy keys,
// CLOSE for one folder only, and each stopwatch back in its own copy after a restart.
TEST(Copies, EachCopyKeepsItsOwnStopwatchAndCloseEndsOnlyThisProgramFile)
{
    TCopiesLab lab;
    auto seeded = Placement(0, 0);
    seeded.append({"2ShowFloatingWindow", true});
    lab.Seed('a', seeded);
    lab.Seed('b', Placement(500, 100));
    const QString dataA = lab.FilePath('a', "Data.ini");

    QProcess& a1 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
    QProcess& a2 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(2).size(), 2);
    QProcess& a3 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    QProcess& b1 = lab.Launch('b');
    ASSERT_EQ(lab.WaitForCopies(4).size(), 4);

    EXPECT_EQ(lab.CopyOf(a1).Caption, "Tickwell");
    EXPECT_EQ(lab.CopyOf(a2).Caption, "Tickwell #2");
    EXPECT_EQ(lab.CopyOf(a3).Caption, "Tickwell #3");
    // The same file name in another folder is numbered with the others.
    EXPECT_EQ(lab.CopyOf(b1).Caption, "Tickwell #4");
    // Right of the first, sharing its last pixel column; then no room either side: 20 down
    // from the restored place.
    const TCopyWindow first = lab.CopyOf(a1);
    EXPECT_EQ(first.Frame.topLeft(), QPoint(0, 0));
    EXPECT_EQ(lab.CopyOf(a2).Frame.topLeft(), Landed({first.Frame.right(), 0}, first));
    EXPECT_EQ(lab.CopyOf(a3).Frame.topLeft(), Landed({0, 20}, first));
    EXPECT_EQ(lab.CopyOf(b1).Frame.topLeft(), Landed({500, 120}, first));

    // Copy 2 runs, copy 1 ran and stopped, copy 3 stays clear.
    ASSERT_TRUE(lab.Post(a2, CmdStart, CommandGuardW, CommandGuardL));
    ASSERT_TRUE(lab.Post(a1, CmdStart, CommandGuardW, CommandGuardL));
    ASSERT_FALSE(lab.WaitForCaption(a1, Running1).Name.isEmpty());
    ASSERT_TRUE(lab.Post(a1, CmdStop, CommandGuardW, CommandGuardL));
    ASSERT_FALSE(lab.WaitForCaption(a2, Running2).Name.isEmpty());
    // Copy 2's floating window keeps its place under its own prefix.
    ASSERT_TRUE(TCopiesLab::WaitForFileText(dataA, "2TFloatingFormLeft="));

    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    for (QProcess* p : {&a1, &a2, &a3})
        EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
    EXPECT_EQ(b1.state(), QProcess::Running);
    EXPECT_EQ(lab.WaitForCopies(1).size(), 1) << "the copy in the other folder stays";

    EXPECT_EQ(SavedValue(dataA, "2IsClear"), "0");
    EXPECT_EQ(SavedValue(dataA, "2IsStopped"), "0");
    EXPECT_NE(SavedValue(dataA, "2StartTime"), "<missing>");
    EXPECT_EQ(SavedValue(dataA, "IsClear"), "0");
    EXPECT_EQ(SavedValue(dataA, "IsStopped"), "1");
    EXPECT_EQ(SavedValue(dataA, "3IsClear"), "1");

    // Started again one by one, each copy number finds its own stopwatch.
    QProcess& again1 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(2).size(), 2);
    QProcess& again2 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    QProcess& again3 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(4).size(), 4);
    EXPECT_TRUE(Running1.match(lab.CopyOf(again1).Caption).hasMatch())
        << lab.CopyOf(again1).Caption.toStdString();
    EXPECT_TRUE(Running2.match(lab.CopyOf(again2).Caption).hasMatch())
        << lab.CopyOf(again2).Caption.toStdString();
    EXPECT_EQ(lab.CopyOf(again3).Caption, "Tickwell #3");
    // Copy 1 is stopped: its readout does not move.
    const QString stopped = lab.CopyOf(again1).Caption;
    EXPECT_EQ(lab.WaitForCaption(again1, Exactly(stopped), 1500).Caption, stopped);

    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    EXPECT_EQ(lab.RunToEnd('b', {"/CLOSE"}), 0);
    for (QProcess* p : {&again1, &again2, &again3, &b1})
        EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
    EXPECT_EQ(SavedValue(lab.FilePath('b', "Data.ini"), "4IsClear"), "1");
}

TEST(Copies, NumbersOfEndedAndKilledCopiesAreTakenAgain)
{
    TCopiesLab lab;
    lab.Seed('a', Placement(500, 0));
    QProcess& c1 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
    QProcess& c2 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(2).size(), 2);
    QProcess& c3 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    // No room on the right of the first: the second goes left of it, sharing one pixel
    // column (its own width, not yet framed, is the seeded one).
    const TCopyWindow first = lab.CopyOf(c1);
    EXPECT_EQ(first.Frame.topLeft(), QPoint(800 - first.Frame.width(), 0));
    EXPECT_EQ(lab.CopyOf(c2).Frame.topLeft(), Landed({first.Frame.x() - SeedWidth + 1, 0}, first));
    EXPECT_EQ(lab.CopyOf(c3).Frame.topLeft(), Landed({500, 20}, first));

    // #2 ends: the next copy is #2.
    EXPECT_EQ(TCopiesLab::WaitForEnd((::kill(static_cast<pid_t>(c2.processId()), SIGTERM), c2)), 0);
    QProcess& c4 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    EXPECT_EQ(lab.WaitForCaption(c4, Exactly("Tickwell #2")).Caption, "Tickwell #2");

    // #3 is killed and leaves its socket file: it misleads no one, and its number is free.
    const QStringList before = QDir(lab.RuntimeFolder()).entryList(QDir::System);
    c3.kill();
    c3.waitForFinished();
    EXPECT_EQ(QDir(lab.RuntimeFolder()).entryList(QDir::System), before)
        << "the dead copy's socket stays behind";
    EXPECT_EQ(lab.WaitForCopies(2).size(), 2);
    QProcess& c5 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    EXPECT_EQ(lab.WaitForCaption(c5, Exactly("Tickwell #3")).Caption, "Tickwell #3");

    // #2 and #3 run: the next copy is #1 again, with no "#".
    EXPECT_EQ(TCopiesLab::WaitForEnd((::kill(static_cast<pid_t>(c1.processId()), SIGTERM), c1)), 0);
    QProcess& c6 = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    EXPECT_EQ(lab.WaitForCaption(c6, Exactly("Tickwell")).Caption, "Tickwell");

    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    for (QProcess* p : {&c4, &c5, &c6})
        EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
}

// With no room on either side, each new copy goes 20 pixels below the last one still there
// instead of onto the one before it.
TEST(Copies, NewCopiesWithoutRoomBesideCascade)
{
    TCopiesLab lab;
    lab.Seed('a', Placement(250, 0));
    QList<QProcess*> copies;
    for (int n = 1; n <= 3; ++n) {
        copies.append(&lab.Launch('a'));
        ASSERT_EQ(lab.WaitForCopies(n).size(), n);
    }
    const TCopyWindow first = lab.CopyOf(*copies[0]);
    EXPECT_EQ(first.Frame.topLeft(), Landed({250, 0}, first));
    EXPECT_EQ(lab.CopyOf(*copies[1]).Frame.topLeft(), Landed({250, 20}, first));
    EXPECT_EQ(lab.CopyOf(*copies[2]).Frame.topLeft(), Landed({250, 40}, first));
    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    for (QProcess* p : copies)
        EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
}

// Without the claim, copies that start together read each other's captions before any shows
// a number, and share one.
TEST(Copies, FiveStartedAtOnceTakeFiveNumbers)
{
    for (int round = 0; round < 3; ++round) {
        TCopiesLab lab;
        QList<QProcess*> copies;
        for (int i = 0; i < 5; ++i)
            copies.append(&lab.Launch('a'));
        const QList<TCopyWindow> found = lab.WaitForCopies(5);
        ASSERT_EQ(found.size(), 5) << "round " << round;
        EXPECT_EQ(Captions(found),
                  (QSet<QString>{"Tickwell", "Tickwell #2", "Tickwell #3", "Tickwell #4", "Tickwell #5"}))
            << "round " << round;
        EXPECT_EQ(lab.RunToEnd('a', {"-close"}), 0);
        for (QProcess* p : copies)
            EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
    }
}

TEST(Copies, CommandsWithWrongGuardsAreIgnored)
{
    TCopiesLab lab;
    QProcess& copy = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
    for (const auto& [w, l] : QList<std::pair<quint32, quint32>>{
             {CommandGuardW + 1, CommandGuardL}, {CommandGuardW, 0}, {CommandGuardL, CommandGuardW}, {0, 0}})
        ASSERT_TRUE(lab.Post(copy, CmdClose, w, l));
    // Obeyed in order: once the start shows, the closes before it were seen and ignored.
    ASSERT_TRUE(lab.Post(copy, CmdStart, CommandGuardW, CommandGuardL));
    ASSERT_FALSE(lab.WaitForCaption(copy, Running1).Name.isEmpty());
    EXPECT_EQ(copy.state(), QProcess::Running);
    ASSERT_TRUE(lab.Post(copy, CmdClose, CommandGuardW, CommandGuardL));
    EXPECT_EQ(TCopiesLab::WaitForEnd(copy), 0);
    EXPECT_EQ(SavedValue(lab.FilePath('a', "Data.ini"), "IsStopped"), "0")
        << "closed as on Exit: the state is saved";
}

struct UninstallCase {
    const char* name;
    QStringList arguments;
    bool opensWindow;
};
void PrintTo(const UninstallCase& c, std::ostream* os)
{
    *os << c.name;
}
class Uninstall : public ::testing::TestWithParam<UninstallCase> {};
TEST_P(Uninstall, RemovesTheUsersEntry)
{
    TCopiesLab lab;
    const QString entry = lab.ConfigHome() + "/autostart/tickwell.desktop";
    QDir().mkpath(QFileInfo(entry).absolutePath());
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Desktop Entry]\nType=Application\nExec=" + lab.ProgramPath('a') + " -autorun\n").toUtf8());
    f.close();

    QProcess& launch = lab.Launch('a', GetParam().arguments);
    if (GetParam().opensWindow) {
        ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
        EXPECT_FALSE(QFile::exists(entry));
        ASSERT_TRUE(lab.Post(launch, CmdClose, CommandGuardW, CommandGuardL));
    }
    EXPECT_EQ(TCopiesLab::WaitForEnd(launch), 0);
    EXPECT_FALSE(QFile::exists(entry));
}
INSTANTIATE_TEST_SUITE_P(Switches, Uninstall,
                         ::testing::Values(UninstallCase{"alone_then_opens", {"/UNINSTALL"}, true},
                                           UninstallCase{"with_close_ends", {"-uninstall", "/close"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Copies, CloseWithNoOtherCopyEndsAtOnce)
{
    TCopiesLab lab;
    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    EXPECT_FALSE(QFile::exists(lab.FilePath('a', "Data.ini"))) << "a closing launch reads and writes nothing";
}
} // namespace
