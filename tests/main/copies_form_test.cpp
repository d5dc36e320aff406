/*
 * These tests check how the main window deals with other running copies of the same program,
 * through a fake channel that the test fills with peer windows and numbers that are already
 * claimed. When ApplySettings runs, the form takes the lowest number that no copy of the same
 * program file holds or has claimed. It names its title after that number, moves to the right of
 * the group, and publishes its caption and frame. Further tests cover guarded commands delivered
 * through the channel, starting another copy, the autostart toggle, and closing the other copies.
 */
#include "core/command_messages.h"
#include "main/main_form.h"
#include "platform/autostart.h"
#include "settings/instance.h"
#include "support/fakes/fake_autostart.h"
#include "support/fakes/fake_copy_channel.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Builds a peer window that looks like another main window. The path defaults to the running
// program, so a peer counts as a copy unless a different program file is given.
TCopyWindow Peer(const QString& name, const QString& caption, const QRect& frame,
                 const QString& path = QCoreApplication::applicationFilePath())
{
    TCopyWindow w;
    w.Name = name;
    w.ProgramPath = path;
    w.ClassName = QStringLiteral("TMainForm");
    w.HasToolBar = true;
    w.Caption = caption;
    w.Frame = frame;
    return w;
}

// A main window whose copies channel is a fake the test fills before the settings step.
struct CopiesForm : TMainFormFixture {
    CopiesForm() : TMainFormFixture({.createInSetUp = false}) {}
    TFakeCopyChannel* channel = nullptr;

    // The fake must be filled and the copies object installed before ApplySettings, because the
    // number and position are chosen during that step. The fixed size gives the placement a known
    // frame.
    void Make(const QList<TCopyWindow>& peers, const QList<int>& claimedElsewhere = {})
    {
        form = std::make_unique<TMainForm>(clock);
        auto fake = std::make_unique<TFakeCopyChannel>();
        fake->Peers = peers;
        *fake->Claimed = claimedElsewhere;
        channel = fake.get();
        Access(*form).Copies() =
            std::make_unique<TCopies>(std::move(fake), QCoreApplication::applicationFilePath());
        form->resize(300, 200);
        form->ApplySettings();
    }
};

TEST_F(CopiesForm, TakesTheFreeNumberAndGoesRightOfTheGroup)
{
    // Copies 1 and 3 share this program's path. The "#2" window runs from another file, so it is
    // ignored, and 2 is the only number tried. The rightmost frame is QRect(99,40,100,100), whose
    // right() is 198; the new frame's left edge lands there, at the group's top of 0.
    Make({Peer("a-1", "Tickwell", {0, 0, 100, 100}), Peer("a-3", "01:00 - Tickwell #3", {99, 40, 100, 100}),
          // Not a copy: a program file of another name.
          Peer("b-1", "Tickwell #2", {500, 500, 10, 10}, "/opt/other/tickwell-old")});
    EXPECT_EQ(InstanceNumber(), 2);
    EXPECT_EQ(InstancePrefix(), "2");
    EXPECT_EQ(channel->ClaimsTried, QList<int>{2});
    EXPECT_EQ(form->windowTitle(), "Tickwell #2");
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(198, 0));
}

TEST_F(CopiesForm, ANumberClaimedByACopyStillStartingIsPassedOver)
{
    // Number 2 is free of windows but claimed, so the form skips it and takes 3.
    Make({Peer("a-1", "Tickwell", {0, 0, 100, 100})}, {2});
    EXPECT_EQ(InstanceNumber(), 3);
    EXPECT_EQ(form->windowTitle(), "Tickwell #3");
}

TEST_F(CopiesForm, AloneItIsNumberOneAndStaysWhereItWas)
{
    // Built without Make: the fake has no peers and no resize is done, so the position after
    // ApplySettings serves as the restored one.
    form = std::make_unique<TMainForm>(clock);
    auto fake = std::make_unique<TFakeCopyChannel>();
    channel = fake.get();
    Access(*form).Copies() =
        std::make_unique<TCopies>(std::move(fake), QCoreApplication::applicationFilePath());
    form->ApplySettings();
    const QPoint restored = form->pos();
    EXPECT_EQ(InstanceNumber(), 1);
    // Number one has an empty prefix and no suffix in the title.
    EXPECT_EQ(InstancePrefix(), "");
    EXPECT_EQ(form->pos(), restored);
    EXPECT_EQ(form->windowTitle(), "Tickwell");
}

TEST_F(CopiesForm, OtherCopiesSeeItsCaptionAndFrameAsTheyChange)
{
    Make({Peer("a-1", "Tickwell", {0, 0, 100, 100})});
    ASSERT_TRUE(channel->Opened);
    EXPECT_EQ(channel->Identity.ClassName, "TMainForm");
    EXPECT_TRUE(channel->Identity.HasToolBar);
    EXPECT_FALSE(channel->Identity.HasOwner);
    Access(*form).actStartExecute();
    // 62.45 s running shows as "01:02" in the published caption, which follows the title as the
    // time changes.
    Pass(62'450);
    EXPECT_EQ(channel->Identity.Caption, "01:02 - Tickwell #2");
    form->show();
    form->move(40, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(channel->Identity.Frame.topLeft(), QPoint(40, 60));
}

TEST_F(CopiesForm, CaptionKeepsADotTimeSeparator)
{
    // No peers, so the title has no number.
    Make({});
    Access(*form).TimeSeparator() = QStringLiteral(".");
    Access(*form).actStartExecute();
    Pass(62'500);
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), "00.01.02.50");
    EXPECT_EQ(form->windowTitle(), "00.01.02 - Tickwell");
    // Choosing another time format leaves the title's time and its "." separators unchanged.
    Access(*form).miTimeFormatClick(Find<QAction>(*form, "miTimeFormat3"));
    EXPECT_EQ(form->windowTitle(), "00.01.02 - Tickwell");
}

// The number delivered, both guard words, and whether the watch should end up running.
struct DeliverCase {
    std::string name;
    int number;
    quint32 w;
    quint32 l;
    bool obeyed;
};
class CopiesCommands : public CopiesForm, public ::testing::WithParamInterface<DeliverCase> {};
TEST_P(CopiesCommands, ArePostedToTheWindowAndObeyedOnlyWithBothGuards)
{
    Make({});
    ASSERT_TRUE(channel->Deliver);
    channel->Deliver(GetParam().number, GetParam().w, GetParam().l);
    // Delivery only posts the command. The command runs when the queue is processed, and the stop
    // at the end keeps a started watch from running on.
    EXPECT_FALSE(Access(*form).Watch().Running) << "obeyed from the queue, not inside the delivery";
    QCoreApplication::processEvents();
    EXPECT_EQ(Access(*form).Watch().Running, GetParam().obeyed);
    Access(*form).actStopExecute();
}
// Swapped guards are refused, so each guard is checked in its own place, not merely as a pair of
// values. An unknown command number with correct guards does nothing.
INSTANTIATE_TEST_SUITE_P(
    Guards, CopiesCommands,
    ::testing::Values(DeliverCase{"both_guards", CmdStart, CommandGuardW, CommandGuardL, true},
                      DeliverCase{"wrong_wparam", CmdStart, CommandGuardW + 1, CommandGuardL, false},
                      DeliverCase{"wrong_lparam", CmdStart, CommandGuardW, 0, false},
                      DeliverCase{"swapped_guards", CmdStart, CommandGuardL, CommandGuardW, false},
                      DeliverCase{"unknown_number", 1400, CommandGuardW, CommandGuardL, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CopiesForm, AddStartsThisProgramFromItsFolder)
{
    Make({});
    QStringList started;
    // The launcher is replaced so nothing is started. It records the program and working folder it
    // receives, and returns true for success.
    Access(*form).Copies()->StartProgram = [&](const QString& program, const QString& folder) {
        started << program << folder;
        return true;
    };
    Find<QToolButton>(*form, "tbAdd")->click();
    const QFileInfo self(QCoreApplication::applicationFilePath());
    EXPECT_EQ(started, (QStringList{self.filePath(), self.absolutePath()}));
}

TEST_F(CopiesForm, CtrlNStartsAnotherCopyAsAddDoes)
{
    Make({});
    int started = 0;
    Access(*form).Copies()->StartProgram = [&](const QString&, const QString&) {
        ++started;
        return true;
    };
    QAction* add = Find<QAction>(*form, "actAdd");
    // The Add action carries the platform's standard New shortcut, Ctrl+N, and triggering it
    // starts exactly one copy.
    EXPECT_EQ(add->shortcut(), QKeySequence(QKeySequence::New));
    add->trigger();
    EXPECT_EQ(started, 1);
}

TEST_F(CopiesForm, AutostartCommandFlipsTheEntryAndTheMark)
{
    // The fake service is installed before the form is built and removed at the end, so later
    // tests do not see it.
    TFakeAutostartService autostart;
    SetAutostartService(&autostart);
    Make({});
    EXPECT_FALSE(Find<QAction>(*form, "actAutostart")->isChecked());
    Find<QAction>(*form, "actAutostart")->trigger();
    EXPECT_TRUE(Find<QAction>(*form, "actAutostart")->isChecked());
    // The autostart entry runs this program with " -autorun", and a second trigger removes the
    // entry along with the check mark.
    EXPECT_EQ(autostart.User.Exec, QCoreApplication::applicationFilePath() + " -autorun");
    Find<QAction>(*form, "actAutostart")->trigger();
    EXPECT_FALSE(Find<QAction>(*form, "actAutostart")->isChecked());
    EXPECT_FALSE(autostart.User.Exists);
    SetAutostartService(nullptr);
}

TEST(CopiesClose, PostsTheGuardedCloseOnlyToCopiesOfThisVeryFile)
{
    auto fake = std::make_unique<TFakeCopyChannel>();
    TFakeCopyChannel& channel = *fake;
    const QString self = QStringLiteral("/opt/a/tickwell");
    // Two peers run from /opt/a/tickwell and one from another folder. Only the two with the exact
    // same path get a post, and each post carries CmdClose with both guards.
    channel.Peers = {Peer("a-1", "Tickwell", {}, self), Peer("b-2", "Tickwell #2", {}, "/opt/b/tickwell"),
                     Peer("a-3", "Tickwell #3", {}, self)};
    TCopies copies(std::move(fake), self);
    EXPECT_EQ(copies.CloseOtherCopies(), 2);
    ASSERT_EQ(channel.Posts.size(), 2);
    for (const auto& p : channel.Posts) {
        EXPECT_TRUE(p.Peer == "a-1" || p.Peer == "a-3");
        EXPECT_EQ(p.Number, CmdClose);
        EXPECT_EQ(p.WParam, CommandGuardW);
        EXPECT_EQ(p.LParam, CommandGuardL);
    }
}
} // namespace
