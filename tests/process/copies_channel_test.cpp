#include "copies_lab.h"
#include "core/command_messages.h"
#include "platform/descriptor_limit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
const QRegularExpression Running1(QStringLiteral("^\\d\\d:\\d\\d - Tickwell$"));

// Opens up to `count` connections to a socket within `ms`, kept open and silent.
std::vector<int> Flood(const QString& path, int count, int ms)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
    std::vector<int> fds;
    QDeadlineTimer deadline(ms);
    while (static_cast<int>(fds.size()) < count && !deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            fds.push_back(fd);
            continue;
        }
        ::close(fd);
        // A full backlog: the copy is accepting, try again.
        if (errno == EAGAIN)
            QThread::usleep(100);
    }
    return fds;
}

QString SoftFileLimit(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files"))
            return QString::fromLatin1(line.mid(26).simplified().split(' ').value(0));
    }
    return {};
}

struct FloodEnd {
    const char* name;
    bool bySignal;
};
void PrintTo(const FloodEnd& c, std::ostream* os)
{
    *os << c.name;
}
class CopiesFlood : public ::testing::TestWithParam<FloodEnd> {};

// 1 500 silent connections in two seconds, more than the copy may open files: its readout goes
// on, it still answers, and it ends with its final save.
TEST_P(CopiesFlood, KeepsTheCopyLiveReachableAndSaving)
{
    ASSERT_TRUE(RaiseDescriptorLimit());
    TCopiesLab lab;
    // A session's low soft limit under a hard one the flood passes: the copy raises the first,
    // and only its cap on connections keeps it clear of the second.
    QProcess& copy = lab.LaunchWith('a', {"/START"}, {"prlimit", "--nofile=256:1024", "--"});
    ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
    EXPECT_EQ(SoftFileLimit(copy.processId()), "1024");
    const QString socket = lab.SocketOf(copy);
    ASSERT_FALSE(socket.isEmpty());
    const QString before = lab.WaitForCaption(copy, Running1).Caption;
    ASSERT_FALSE(before.isEmpty());

    const std::vector<int> flood = Flood(socket, 1500, 2000);
    EXPECT_EQ(flood.size(), 1500u);
    // The readout moves on, as the copy tells it afterwards.
    const QRegularExpression moved(
        QStringLiteral("^(?!%1$)\\d\\d:\\d\\d - Tickwell$").arg(QRegularExpression::escape(before)));
    EXPECT_FALSE(lab.WaitForCaption(copy, moved, 3000).Name.isEmpty()) << "stuck at " << before.toStdString();
    EXPECT_TRUE(QFile::exists(socket));

    // Only the final save can bring the file back.
    const QString data = lab.FilePath('a', "Data.ini");
    ASSERT_TRUE(QFile::remove(data));
    if (GetParam().bySignal)
        ::kill(static_cast<pid_t>(copy.processId()), SIGTERM);
    else
        EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    EXPECT_EQ(TCopiesLab::WaitForEnd(copy, 5000), 0);
    EXPECT_EQ(SavedValue(data, "IsStopped"), "0");
    EXPECT_EQ(SavedValue(data, "IsClear"), "0");
    for (int fd : flood)
        ::close(fd);
}
INSTANTIATE_TEST_SUITE_P(Ends, CopiesFlood,
                         ::testing::Values(FloodEnd{"closed_by_another_launch", false},
                                           FloodEnd{"terminated", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

namespace {
// An upgrade writes the new program file beside the old and renames it over: the running
// copies are still copies of that file, for numbering and for CLOSE.
TEST(Copies, AnUpgradedProgramFileStillClosesTheCopiesItStarted)
{
    TCopiesLab lab;
    QProcess& first = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(1).size(), 1);
    QProcess& second = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(2).size(), 2);

    const QString program = lab.ProgramPath('a');
    const QString upgrade = program + ".new";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TICKWELL_BINARY), upgrade));
    ASSERT_TRUE(QFile(upgrade).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(::rename(QFile::encodeName(upgrade).constData(), QFile::encodeName(program).constData()), 0);
    ASSERT_TRUE(
        QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(first.processId())).endsWith(" (deleted)"));

    QProcess& third = lab.Launch('a');
    ASSERT_EQ(lab.WaitForCopies(3).size(), 3);
    EXPECT_EQ(lab.CopyOf(third).Caption, "Tickwell #3") << "the old copies are counted";
    EXPECT_EQ(lab.RunToEnd('a', {"/CLOSE"}), 0);
    for (QProcess* p : {&first, &second, &third})
        EXPECT_EQ(TCopiesLab::WaitForEnd(*p), 0);
}
} // namespace

namespace {
struct RuntimeCase {
    const char* name;
    bool plantedByAnotherUser; // the second copy's folder under TMPDIR belongs to someone else
};
void PrintTo(const RuntimeCase& c, std::ostream* os)
{
    *os << c.name;
}
class CopiesOverOneDataFile : public ::testing::TestWithParam<RuntimeCase> {};

// Two copies of one folder, one started from the desktop and one from a shell without
// XDG_RUNTIME_DIR (su, ssh, cron): they cannot meet on the channel, yet never share a number.
TEST_P(CopiesOverOneDataFile, TakeTwoNumbersWhateverTheirRuntimeFolders)
{
    TCopiesLab lab;
    const QString tmp = lab.Root() + "/tmp";
    QDir().mkpath(tmp);
    if (GetParam().plantedByAnotherUser) {
        const QString planted = tmp + "/tickwell-" + QString::number(::geteuid());
        QDir().mkpath(planted);
        if (::chown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "only root can plant another user's folder";
    }
    QProcess& first = lab.Launch('a', {"/START"});
    ASSERT_FALSE(lab.WaitForCaption(first, Running1).Name.isEmpty());
    QProcess& second =
        lab.LaunchWith('a', {"/START", "/DEBUG"}, {}, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp}});

    const QString data = lab.FilePath('a', "Data.ini");
    EXPECT_TRUE(TCopiesLab::WaitForFileText(data, "2IsClear=0")) << "the second copy took number 2";
    EXPECT_TRUE(Running1.match(lab.CopyOf(first).Caption).hasMatch()) << "the first stays number 1";
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    EXPECT_EQ(TCopiesLab::WaitForEnd(second), 0);
    ASSERT_TRUE(lab.Post(first, CmdClose, CommandGuardW, CommandGuardL));
    EXPECT_EQ(TCopiesLab::WaitForEnd(first), 0);

    for (const char* key : {"IsClear", "2IsClear"})
        EXPECT_EQ(SavedValue(data, key), "0") << key;
    EXPECT_NE(SavedValue(data, "StartTime"), "<missing>");
    EXPECT_NE(SavedValue(data, "2StartTime"), "<missing>");
    EXPECT_EQ(SavedValue(data, "3IsClear"), "<missing>");
    // Without entries there is no log at all.
    QFile log(lab.FilePath('a', "Log.txt"));
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_EQ(logged.contains("Copies channel is off"), GetParam().plantedByAnotherUser)
        << logged.toStdString();
}
INSTANTIATE_TEST_SUITE_P(Runtime, CopiesOverOneDataFile,
                         ::testing::Values(RuntimeCase{"one_in_a_temporary_folder_of_its_own", false},
                                           RuntimeCase{"one_whose_temporary_folder_another_user_made", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
