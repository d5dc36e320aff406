/*
 * Checks how autostart is switched on and off through desktop entry files: the Exec line built
 * from the program's arguments, and the user's entry weighed against the system folders' entries.
 * It also checks which entry texts count as on, how a failed write reaches the background error
 * handler, and the store edition that only asks a desktop service. The Autostart fixture points
 * XDG_CONFIG_HOME and XDG_CONFIG_DIRS into a temporary folder, collects background errors and
 * restores both variables afterwards. ArgumentsOfExecLine parses a written Exec value back into
 * arguments, so a round trip is checked apart from DesktopExecLine.
 */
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
// A blank makes the whole path quoted. Inside quotes, a double quote, a dollar sign and a
// backslash each get a backslash, giving "/x/a\"b\$c\\d". A percent sign is always doubled, so it
// is not read as a field code.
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
        // Two system folders in order; only the first, sys1, holds the entry that counts.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath("sys1") + ":" + root.filePath("sys2")));
        // Collects each background error's text, so tests can assert there was none or exactly
        // one.
        SetBackgroundErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        SetBackgroundErrorHandler(nullptr);
        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("XDG_CONFIG_DIRS", savedDirs);
    }
    // Passes false where the store-edition test below passes true with the fake service.
    TAutostart For(const QString& program) { return TAutostart(service, false, program); }
    QString UserEntry() const { return root.filePath("home/autostart/tickwell.desktop"); }
    // Makes the parent folders first, so an entry can go into a folder that does not exist yet.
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
        // A missing file reads as empty, so checks with contains simply fail instead of erroring.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Autostart, OnAndOffThroughTheUsersEntry)
{
    // A blank in the path, so the Exec line must quote it.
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

// What a desktop runs from the entry's Exec line: the string value's escapes undone, then the
// line split into arguments by its own quoting rules.
QStringList ArgumentsOfExecLine(const QString& raw)
{
    // First pass: the string escapes \s, \n, \t and \r become their characters, any other escaped
    // character stands for itself, and a lone backslash at the end is kept. For example, a\sb
    // becomes "a b".
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        const QChar c = raw[++i];
        value += c == 's'   ? QChar(' ')
                 : c == 'n' ? QChar('\n')
                 : c == 't' ? QChar('\t')
                 : c == 'r' ? QChar('\r')
                            : c;
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false, started = false;
    // Second pass: inside quotes a backslash takes the next character as it is, and a quote
    // toggles quoting and starts an argument, so "" still yields an empty argument. An unquoted
    // blank ends an argument, and "%%" becomes "%", while a single % is kept.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (inQuotes && c == '\\' && i + 1 < value.size()) {
            current += value[++i];
        } else if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (c == ' ' && !inQuotes) {
            // Runs of blanks add no empty arguments, because started is false again after the
            // first.
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            current += c;
            ++i;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

class ProgramPathInEntry : public Autostart, public ::testing::WithParamInterface<const char*> {};
TEST_P(ProgramPathInEntry, RunsThisProgramAfterARoundTripThroughTheFile)
{
    const QString program = QString::fromUtf8(GetParam());
    TAutostart a = For(program);
    a.AddAutostart();
    QString exec;
    for (const QString& line : Read(UserEntry()).split('\n'))
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    // The program must come back as the first argument exactly, with -autorun as the only other.
    EXPECT_EQ(ArgumentsOfExecLine(exec), (QStringList{program, "-autorun"})) << exec.toStdString();
    EXPECT_TRUE(a.IsAutostartOn());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
INSTANTIATE_TEST_SUITE_P(Paths, ProgramPathInEntry,
                         ::testing::Values("/opt/a\\b/tickwell", "/opt/two  blanks\\/tickwell",
                                           "/x/a\"b$c`d/tickwell", "/x/100%/tickwell", "/x/tab\there"),
                         [](const auto& info) { return "path" + std::to_string(info.index); });

TEST_F(Autostart, AMovedProgramFileIsNotOnUntilAddedAgain)
{
    // The entry records the program path. A copy started from another path is off until it adds
    // its own entry, which then replaces the old one.
    For("/old/tickwell").AddAutostart();
    TAutostart moved = For("/new/tickwell");
    EXPECT_FALSE(moved.IsAutostartOn());
    moved.AddAutostart();
    EXPECT_TRUE(moved.IsAutostartOn());
    EXPECT_FALSE(For("/old/tickwell").IsAutostartOn());
}

// What stands in the user's and the system's folder, and the mark before and after two
// clicks on the command; the user's entry decides wherever it stands.
enum class Entry { None, Ours, OursHidden, Other };
// The entries in sys1 and in the user's folder, and the expected state before, after one and after
// two clicks.
struct ClickCase {
    std::string name;
    Entry system;
    Entry user;
    bool before;
    bool afterOne;
    bool afterTwo;
};
class AutostartClicks : public Autostart, public ::testing::WithParamInterface<ClickCase> {
public:
    // Ours runs exactly what For("/opt/tickwell") would write, and Other runs another path. None
    // writes nothing.
    void Put(const QString& path, Entry entry)
    {
        static const QByteArray ours = "[Desktop Entry]\nType=Application\nExec=/opt/tickwell -autorun\n";
        if (entry == Entry::Ours)
            WriteEntry(path, ours);
        else if (entry == Entry::OursHidden)
            WriteEntry(path, ours + "Hidden=true\n");
        else if (entry == Entry::Other)
            WriteEntry(path, "[Desktop Entry]\nType=Application\nExec=/usr/bin/tickwell -autorun\n");
    }
};
TEST_P(AutostartClicks, FollowTheDesktopsRules)
{
    const QString system = root.filePath("sys1/autostart/tickwell.desktop");
    Put(system, GetParam().system);
    // A later system folder never counts over the first.
    Put(root.filePath("sys2/autostart/tickwell.desktop"), Entry::Other);
    Put(UserEntry(), GetParam().user);
    // Kept to show afterwards that the system's entry is untouched.
    const QByteArray systemText = Read(system).toUtf8();

    TAutostart a = For("/opt/tickwell");
    // Toggles as the menu command would and returns the new state.
    auto click = [&] {
        if (a.IsAutostartOn())
            a.RemoveAutostart();
        else
            a.AddAutostart();
        return a.IsAutostartOn();
    };
    EXPECT_EQ(a.IsAutostartOn(), GetParam().before);
    EXPECT_EQ(click(), GetParam().afterOne);
    EXPECT_EQ(click(), GetParam().afterTwo);
    EXPECT_EQ(Read(system).toUtf8(), systemText) << "the system's entry is never changed";
    // Switched off: a system entry that would run this program is hidden for the user, else
    // the user's entry goes and what the system runs is as before.
    if (!a.IsAutostartOn()) {
        const bool hides = GetParam().system == Entry::Ours;
        EXPECT_EQ(QFile::exists(UserEntry()), hides);
        EXPECT_EQ(Read(UserEntry()).contains("\nHidden=true\n"), hides);
    } else {
        // TICKWELL_APP_ID is a string literal, joined to the pieces beside it at compile time.
        EXPECT_TRUE(Read(UserEntry()).contains("\nIcon=" TICKWELL_APP_ID "\n"))
            << "the installed icon's name";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
// Take system_overridden_by_another_program: the user's Other entry masks the system's Ours, so
// autostart starts off. One click writes ours, which turns it on. The second click finds the
// system entry is ours, so it must leave a hidden user entry.
INSTANTIATE_TEST_SUITE_P(
    Entries, AutostartClicks,
    ::testing::Values(
        ClickCase{"nothing", Entry::None, Entry::None, false, true, false},
        ClickCase{"users_own", Entry::None, Entry::Ours, true, false, true},
        ClickCase{"users_own_hidden", Entry::None, Entry::OursHidden, false, true, false},
        ClickCase{"system", Entry::Ours, Entry::None, true, false, true},
        ClickCase{"system_and_users_own", Entry::Ours, Entry::Ours, true, false, true},
        ClickCase{"system_hidden_by_the_user", Entry::Ours, Entry::OursHidden, false, true, false},
        ClickCase{"system_hidden_itself", Entry::OursHidden, Entry::None, false, true, false},
        ClickCase{"system_for_another_program", Entry::Other, Entry::None, false, true, false},
        ClickCase{"system_overridden_by_another_program", Entry::Ours, Entry::Other, false, true, false}),
    [](const auto& info) { return info.param.name; });

struct EntryCase {
    std::string name;
    QByteArray text;
    bool on;
};
class UserEntryText : public Autostart, public ::testing::WithParamInterface<EntryCase> {};
// CRLF lines still count. A Hidden or switched-off key, a missing -autorun, an Exec outside
// [Desktop Entry], unreadable text and an empty file each count as off.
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
    // Exactly one error reaches the handler, and the state stays off.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(' ')) << "errors meant for the user begin with a blank";
    EXPECT_FALSE(a.IsAutostartOn());
}

TEST(AutostartStoreEdition, NeverShowsTheMarkAndAsksTheDesktop)
{
    TFakeAutostartService fake;
    TAutostart a(fake, true, "/app/bin/tickwell");
    // The fake reports an entry for this exact command, yet the store edition still shows no mark.
    fake.User = {true, true, a.AutostartCommand()};
    EXPECT_FALSE(a.IsAutostartOn());
    a.AddAutostart(QStringLiteral("Die Stoppuhr bei der Anmeldung starten"));
    // Adding passes the command as separate arguments, together with the reason, to the desktop
    // service.
    EXPECT_EQ(fake.Asked, (QList<QStringList>{{"/app/bin/tickwell", "-autorun"}}));
    EXPECT_EQ(fake.Reasons, QStringList{QStringLiteral("Die Stoppuhr bei der Anmeldung starten")});
}
} // namespace
