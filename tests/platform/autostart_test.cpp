#include "settings/app_ini.h"
#include "settings/autostart.h"
#include "support/fakes/fake_autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct ExecCase {
    std::string name;
    QStringList arguments;
    QString line;
};
class ExecLine : public ::testing::TestWithParam<ExecCase> {};
TEST_P(ExecLine, RunsEachArgumentAsItself)
{
    EXPECT_EQ(DesktopExecLine(GetParam().arguments), GetParam().line);
}
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecLine,
    ::testing::Values(
        ExecCase{"plain_path", {"/opt/tickwell/tickwell", "-autorun"}, "/opt/tickwell/tickwell -autorun"},
        ExecCase{"blank_in_path",
                 {"/home/u/My Apps/tickwell", "-autorun"},
                 "\"/home/u/My Apps/tickwell\" -autorun"},
        ExecCase{
            "quote_dollar_and_backslash", {"/x/a\"b$c\\d", "-autorun"}, "\"/x/a\\\"b\\$c\\\\d\" -autorun"},
        ExecCase{"percent_is_no_field_code", {"/x/100%/tickwell", "-autorun"}, "/x/100%%/tickwell -autorun"}),
    [](const auto& info) { return info.param.name; });

// The user's and the system's autostart folders in a temporary folder of their own.
struct Autostart : ::testing::Test {
    QTemporaryDir root;
    QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    TXdgAutostartService service;
    QStringList errors;

    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("home")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath("sys1") + ":" + root.filePath("sys2")));
        SetBackgroundErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        SetBackgroundErrorHandler(nullptr);
        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("XDG_CONFIG_DIRS", savedDirs);
    }
    TAutostart For(const QString& program) { return TAutostart(service, false, program); }
    QString UserEntry() const { return root.filePath("home/autostart/tickwell.desktop"); }
    void WriteEntry(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Autostart, OnAndOffThroughTheUsersEntry)
{
    TAutostart a = For("/opt/tick well/tickwell");
    EXPECT_FALSE(a.IsAutostartOn());
    a.AddAutostart();
    EXPECT_TRUE(a.IsAutostartOn());
    EXPECT_TRUE(Read(UserEntry()).contains("\nExec=\"/opt/tick well/tickwell\" -autorun\n"));
    // Adding again replaces, it does not pile up.
    a.AddAutostart();
    EXPECT_EQ(Read(UserEntry()).count("Exec="), 1);
    a.RemoveAutostart();
    EXPECT_FALSE(a.IsAutostartOn());
    EXPECT_FALSE(QFile::exists(UserEntry()));
    a.RemoveAutostart(); // nothing left to remove is no error
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(Autostart, AMovedProgramFileIsNotOnUntilAddedAgain)
{
    For("/old/tickwell").AddAutostart();
    TAutostart moved = For("/new/tickwell");
    EXPECT_FALSE(moved.IsAutostartOn());
    moved.AddAutostart();
    EXPECT_TRUE(moved.IsAutostartOn());
    EXPECT_FALSE(For("/old/tickwell").IsAutostartOn());
}

TEST_F(Autostart, ASystemEntryCountsAndStays)
{
    const QString system = root.filePath("sys2/autostart/tickwell.desktop");
    WriteEntry(system, "[Desktop Entry]\nType=Application\nExec=/opt/tickwell -autorun\n");
    TAutostart a = For("/opt/tickwell");
    EXPECT_TRUE(a.IsAutostartOn());
    a.RemoveAutostart();
    EXPECT_TRUE(a.IsAutostartOn());
    EXPECT_TRUE(QFile::exists(system));
}

struct EntryCase {
    std::string name;
    QByteArray text;
    bool on;
};
class UserEntryText : public Autostart, public ::testing::WithParamInterface<EntryCase> {};
TEST_P(UserEntryText, CountsOnlyWhenInForceAndExact)
{
    WriteEntry(UserEntry(), GetParam().text);
    EXPECT_EQ(For("/opt/tickwell").IsAutostartOn(), GetParam().on);
}
INSTANTIATE_TEST_SUITE_P(
    Entries, UserEntryText,
    ::testing::Values(
        EntryCase{"exact", "[Desktop Entry]\nExec=/opt/tickwell -autorun\n", true},
        EntryCase{"crlf_lines", "[Desktop Entry]\r\nExec=/opt/tickwell -autorun\r\n", true},
        EntryCase{"hidden", "[Desktop Entry]\nExec=/opt/tickwell -autorun\nHidden=true\n", false},
        EntryCase{"switched_off",
                  "[Desktop Entry]\nExec=/opt/tickwell -autorun\nX-GNOME-Autostart-enabled=false\n", false},
        EntryCase{"without_autorun", "[Desktop Entry]\nExec=/opt/tickwell\n", false},
        EntryCase{"other_group", "[Desktop Action x]\nExec=/opt/tickwell -autorun\n", false},
        EntryCase{"garbage", QByteArray("\x00\xff[[=\n=\n", 8), false}, EntryCase{"empty", "", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Autostart, AFailedWriteReachesTheUserAndChangesNothing)
{
    // The autostart folder's place is taken by a file.
    WriteEntry(root.filePath("home/autostart"), "not a folder");
    TAutostart a = For("/opt/tickwell");
    a.AddAutostart();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(' ')) << "errors meant for the user begin with a blank";
    EXPECT_FALSE(a.IsAutostartOn());
}

TEST(AutostartStoreEdition, NeverShowsTheMarkAndAsksTheDesktop)
{
    TFakeAutostartService fake;
    TAutostart a(fake, true, "/app/bin/tickwell");
    fake.UserExec = a.AutostartCommand();
    EXPECT_FALSE(a.IsAutostartOn());
    a.AddAutostart();
    EXPECT_EQ(fake.Asked, (QList<QStringList>{{"/app/bin/tickwell", "-autorun"}}));
}
} // namespace
