/*
 * Exercises the local copy channel through which running copies find each other in a runtime
 * folder: claiming a copy number, opening a socket that answers identity queries and posted
 * commands, listing peers and posting to them. OpenCopy claims a number, sets an identity and
 * opens, in that order, while a separate lister channel observes the result through ListPeers and
 * Post. Later tests check that dead or squatting sockets, floods of idle connections, a shortage
 * of descriptors and misbehaving peers neither silence a copy nor hide it from a lister.
 * RuntimeFolder checks where the runtime folder is made and which folders are refused.
 */
#include "platform/copy_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The program file name that copy numbers are counted under.
const QString FileName = QStringLiteral("tickwell");

// Several channels in one runtime folder, as several copies would have them.
struct CopyChannel : ::testing::Test {
    QTemporaryDir runtime;
    QString Folder() const { return runtime.path(); }

    // The frame's x is 10 × number, and only copy 2 is visible, so a listing can tell the copies
    // apart. EXPECT rather than ASSERT lets it still return the channel.
    std::unique_ptr<ICopyChannel> OpenCopy(int number, const QString& caption,
                                           ICopyChannel::TDeliver deliver = {})
    {
        auto channel = NewLocalCopyChannel(Folder());
        EXPECT_TRUE(channel->ClaimNumber(FileName, number));
        TCopyIdentity id;
        id.ClassName = QStringLiteral("TMainForm");
        id.HasToolBar = true;
        id.Caption = caption;
        id.Frame = QRect(10 * number, 20, 300, 200);
        id.Visible = number == 2;
        channel->SetIdentity(id);
        EXPECT_TRUE(channel->Open(std::move(deliver)));
        return channel;
    }
    // QDir::System is needed to list the socket files. The lock files show up as well.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::System | QDir::Files); }
    // The name under which copy `number` answers, as a lister sees it.
    QString NameOf(ICopyChannel& lister, const QString& caption)
    {
        for (const TCopyWindow& w : lister.ListPeers())
            if (w.Caption == caption)
                return w.Name;
        // An empty name when no peer has the caption; callers test this by checking that the path
        // is not just the folder plus "/".
        return {};
    }
};

TEST_F(CopyChannel, ANumberIsHeldByOneChannelUntilItGoes)
{
    auto first = NewLocalCopyChannel(Folder());
    auto second = NewLocalCopyChannel(Folder());
    ASSERT_TRUE(first->ClaimNumber(FileName, 1));
    // The second channel is refused while the first holds number 1.
    EXPECT_FALSE(second->ClaimNumber(FileName, 1));
    // Another program file counts its own numbers.
    auto other = NewLocalCopyChannel(Folder());
    EXPECT_TRUE(other->ClaimNumber(QStringLiteral("tickwell-beta"), 1));
    EXPECT_TRUE(second->ClaimNumber(FileName, 2));
    // Destroying the first channel releases its number for a new one.
    first.reset();
    auto third = NewLocalCopyChannel(Folder());
    EXPECT_TRUE(third->ClaimNumber(FileName, 1));
}

TEST_F(CopyChannel, ClaimsRacingFromManyThreadsNeverShareANumber)
{
    constexpr int Copies = 8;
    std::vector<std::unique_ptr<ICopyChannel>> channels;
    for (int i = 0; i < Copies; ++i)
        channels.push_back(NewLocalCopyChannel(Folder()));
    std::vector<int> numbers(Copies, 0);
    std::vector<std::thread> threads;
    // Holds every thread until all have started, so the claims truly race.
    std::atomic<bool> go{false};
    for (int i = 0; i < Copies; ++i) {
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            // Each thread tries numbers 1 to 16 until one succeeds. Only thread i writes
            // numbers[i], and that slot is read only after the joins.
            for (int k = 1; numbers[i] == 0 && k <= 2 * Copies; ++k)
                if (channels[i]->ClaimNumber(FileName, k))
                    numbers[i] = k;
        });
    }
    go = true;
    for (auto& t : threads)
        t.join();
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < Copies; ++i)
        EXPECT_EQ(numbers[i], i + 1);
}

TEST_F(CopyChannel, ACopyTellsWhoItIsAndTakesPostedCommands)
{
    std::mutex m;
    QList<QList<quint32>> received;
    // Guarded by m, which the final check also holds while reading received.
    auto deliver = [&](int number, quint32 w, quint32 l) {
        std::lock_guard lock(m);
        received.append({quint32(number), w, l});
    };
    auto one = OpenCopy(1, QStringLiteral("Tickwell"), deliver);
    auto two = OpenCopy(2, QStringLiteral("01:02 - Tickwell #2"));
    auto lister = NewLocalCopyChannel(Folder());

    const QList<TCopyWindow> peers = lister->ListPeers();
    ASSERT_EQ(peers.size(), 2);
    for (const TCopyWindow& w : peers) {
        EXPECT_EQ(w.ClassName, "TMainForm");
        EXPECT_TRUE(w.HasToolBar);
        EXPECT_EQ(w.Pid, QCoreApplication::applicationPid());
        // The program path is the kernel's, not the peer's word.
        EXPECT_EQ(w.ProgramPath, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        // Only copy 2's caption ends in "#2".
        const int k = w.Caption.endsWith("#2") ? 2 : 1;
        EXPECT_EQ(w.Frame, QRect(10 * k, 20, 300, 200)) << w.Caption.toStdString();
        EXPECT_EQ(w.Visible, k == 2);
    }
    // A copy never lists itself.
    EXPECT_EQ(one->ListPeers().size(), 1);

    const QString name = NameOf(*lister, QStringLiteral("Tickwell"));
    // The first value deliver receives is the first value posted, as the expected list shows.
    ASSERT_TRUE(lister->Post(name, 1426, 7, 8));
    ASSERT_TRUE(lister->Post(name, 1385, 9, 10));
    std::lock_guard lock(m);
    // Taken in order, and before Post returned.
    EXPECT_EQ(received, (QList<QList<quint32>>{{1426, 7, 8}, {1385, 9, 10}}));
}

TEST_F(CopyChannel, ACaptionChangeIsSeenAtOnce)
{
    auto one = OpenCopy(1, QStringLiteral("Tickwell"));
    auto lister = NewLocalCopyChannel(Folder());
    TCopyIdentity id;
    id.ClassName = QStringLiteral("TMainForm");
    id.Caption = QStringLiteral("00:01 - Tickwell");
    // An identity set after Open shows in the very next listing, without reopening.
    one->SetIdentity(id);
    ASSERT_EQ(lister->ListPeers().size(), 1);
    EXPECT_EQ(lister->ListPeers().first().Caption, "00:01 - Tickwell");
}

TEST_F(CopyChannel, ClosedChannelStopsAnsweringButKeepsItsNumber)
{
    auto one = OpenCopy(1, QStringLiteral("Tickwell"));
    auto lister = NewLocalCopyChannel(Folder());
    // Close stops the answers, but the claim lasts until the channel is destroyed.
    one->Close();
    EXPECT_TRUE(lister->ListPeers().isEmpty());
    EXPECT_FALSE(lister->ClaimNumber(FileName, 1));
}

// A socket file no one listens on, as a killed copy leaves it.
void MakeDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
    // Binding makes the socket file. Closing without listening leaves it with no one to answer.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST_F(CopyChannel, AKilledCopysSocketIsRemovedAndItsNumberTakenAgain)
{
    auto probe = NewLocalCopyChannel(Folder());
    ASSERT_TRUE(probe->ClaimNumber(FileName, 3));
    probe.reset(); // the claim's lock file stays, unlocked, as after a kill
    const QString lock = Files().filter(".lock").first();
    // The socket's name is the lock file's name without its five-character ".lock".
    const QString dead = Folder() + "/" + lock.chopped(5);
    MakeDeadSocket(dead);
    auto live = OpenCopy(1, QStringLiteral("Tickwell"));

    auto lister = NewLocalCopyChannel(Folder());
    EXPECT_EQ(lister->ListPeers().size(), 1);
    // The dead socket, whose number no one held, is removed by the lister.
    EXPECT_FALSE(QFile::exists(dead));

    // The same dead socket under a number a starting copy already holds is that copy's to
    // replace: the lister leaves it, the copy opens over it.
    MakeDeadSocket(dead);
    auto starting = NewLocalCopyChannel(Folder());
    ASSERT_TRUE(starting->ClaimNumber(FileName, 3));
    EXPECT_EQ(lister->ListPeers().size(), 1);
    EXPECT_TRUE(QFile::exists(dead));
    EXPECT_TRUE(starting->Open({}));
    EXPECT_EQ(lister->ListPeers().size(), 2);
}

// After probe lets number 1 go, a QLocalServer listens on its socket name. A new channel can claim
// the number, but Open refuses the name, and the squatter stays reachable.
TEST_F(CopyChannel, NeverTakesANameSomeoneAnswersOn)
{
    auto probe = NewLocalCopyChannel(Folder());
    ASSERT_TRUE(probe->ClaimNumber(FileName, 1));
    const QString path = Folder() + "/" + Files().filter(".lock").first().chopped(5);
    probe.reset();
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(path));
    auto channel = NewLocalCopyChannel(Folder());
    ASSERT_TRUE(channel->ClaimNumber(FileName, 1));
    EXPECT_FALSE(channel->Open({}));
    QLocalSocket s;
    s.connectToServer(path);
    EXPECT_TRUE(s.waitForConnected(1000));
}

// Idle connections beyond the cap go, oldest first, while the copy keeps answering; a socket
// file taken away is back within a second (the copy sees its folder change).
TEST_F(CopyChannel, IdleCrowdsAndALostSocketFileDoNotSilenceACopy)
{
    auto one = OpenCopy(1, QStringLiteral("Tickwell"));
    auto lister = NewLocalCopyChannel(Folder());
    const QString path = Folder() + "/" + NameOf(*lister, "Tickwell");
    ASSERT_NE(path, Folder() + "/");

    std::vector<int> idle;
    // 300 connections that never send anything; the copy must drop the oldest ones to keep
    // answering.
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << i;
        idle.push_back(fd);
    }
    // The first ones are closed by the copy: a read there ends at once.
    QElapsedTimer t;
    t.start();
    char c;
    // recv returning 0 means the copy closed that connection in an orderly way.
    EXPECT_EQ(::recv(idle.front(), &c, 1, 0), 0);
    EXPECT_LT(t.elapsed(), 1000) << "dropped for the newer ones, not by the serve time-out";
    // The backlog is still full here: the lister tries again within its bound.
    EXPECT_EQ(lister->ListPeers().size(), 1);
    for (int fd : idle)
        ::close(fd);

    // Takes the socket file away. The loop polls every 20 ms for up to 3 s, but expects the copy
    // back within 1 s.
    ASSERT_TRUE(QFile::remove(path));
    t.restart();
    while (lister->ListPeers().isEmpty() && t.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_LT(t.elapsed(), 1000);
    ASSERT_EQ(lister->ListPeers().size(), 1);
    EXPECT_TRUE(lister->Post(NameOf(*lister, "Tickwell"), 1426, 1, 2));
}

// With no descriptor left, the copy cannot take a client in; the client waits in the backlog
// and is answered once descriptors are free again. The socket file is the user's alone.
TEST_F(CopyChannel, AShortageOfDescriptorsOnlyDelaysTheAnswer)
{
    auto one = OpenCopy(1, QStringLiteral("Tickwell"));
    auto lister = NewLocalCopyChannel(Folder());
    const QString path = Folder() + "/" + NameOf(*lister, "Tickwell");
    ASSERT_NE(path, Folder() + "/");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    // No group or other permission bits are set on the socket file.
    EXPECT_EQ(st.st_mode & 077, 0u);

    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // A limit just above the descriptors open now, so the fillers are few.
    int highest = 0;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd"))
                                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs))
        highest = std::max(highest, name.toInt());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highest + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    // Saved at once, before any later call can change errno.
    const int openError = errno;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
    // The connect needs no descriptor on the copy's side, so it succeeds and waits in the backlog.
    const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    // The copy tries to take it in and cannot.
    QThread::msleep(100);
    for (int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // Checked only after the limit is restored, so a failure cannot leave the process short of
    // descriptors.
    ASSERT_EQ(openError, EMFILE);
    ASSERT_TRUE(connected);
    const char query[] = {0x54, 0x4B, 0x57, 0x4C, 1}; // "TKWL", a query
    ASSERT_EQ(::send(client, query, sizeof(query), MSG_NOSIGNAL), ssize_t(sizeof(query)));
    // A two-second receive bound makes a missing answer fail the test instead of hanging it.
    timeval bound{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    char answer[64];
    EXPECT_GT(::recv(client, answer, sizeof(answer), 0), 0) << "answered once descriptors were free";
    ::close(client);
    EXPECT_EQ(lister->ListPeers().size(), 1);
}

// A peer that answers nonsense, one that never answers, and a client that sends nonsense:
// each is passed over, and the good copy is still found.
TEST_F(CopyChannel, BadPeersAreSkippedWithinTheBound)
{
    auto good = OpenCopy(1, QStringLiteral("Tickwell"));
    QThread peers;
    // The bad servers live on their own thread, so their events run while the test thread blocks
    // in ListPeers. BlockingQueuedConnection waits until both are listening.
    peers.start();
    QLocalServer* garbage = new QLocalServer;
    QLocalServer* silent = new QLocalServer;
    garbage->moveToThread(&peers);
    silent->moveToThread(&peers);
    QMetaObject::invokeMethod(
        garbage,
        [&] {
            garbage->listen(Folder() + "/0123456789ab-7");
            QObject::connect(garbage, &QLocalServer::newConnection, garbage, [garbage] {
                QLocalSocket* s = garbage->nextPendingConnection();
                // 3000 bytes of 0xff, then a hang-up. The silent server never reads or answers.
                s->write(QByteArray(3000, '\xff'));
                s->disconnectFromServer();
            });
            silent->listen(Folder() + "/0123456789ab-8");
        },
        Qt::BlockingQueuedConnection);

    QLocalSocket rude;
    rude.connectToServer(Folder() + "/" + NameOf(*NewLocalCopyChannel(Folder()), "Tickwell"));
    ASSERT_TRUE(rude.waitForConnected(1000));
    // Sends 5000 bytes of junk to the good copy itself.
    rude.write(QByteArray(5000, 'x'));
    rude.flush();

    auto lister = NewLocalCopyChannel(Folder());
    QElapsedTimer t;
    t.start();
    const QList<TCopyWindow> found = lister->ListPeers();
    EXPECT_LT(t.elapsed(), 5000) << "a silent peer must not hold the lister";
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().Caption, "Tickwell");
    // Posting to the silent peer fails, and a name that climbs out of the folder is refused.
    EXPECT_FALSE(lister->Post("0123456789ab-8", 1426, 1, 2));
    EXPECT_FALSE(lister->Post("../../etc/passwd", 1426, 1, 2));

    QMetaObject::invokeMethod(
        garbage,
        [&] {
            // Deleted on their own thread before that thread stops.
            delete garbage;
            delete silent;
        },
        Qt::BlockingQueuedConnection);
    peers.quit();
    peers.wait();
}

struct RuntimeFolder : ::testing::Test {
    QTemporaryDir root;
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray savedTmp = qgetenv("TMPDIR");
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTmp);
    }
    // lstat reports a link itself, not what it points to. If the call fails, st stays zeroed and
    // the mode reads as 0.
    static mode_t Mode(const QString& path)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 0777;
    }
};

TEST_F(RuntimeFolder, IsMadeOnlyForThisUserWhereverItLies)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path()));
    // With XDG_RUNTIME_DIR set, the folder is "tickwell" inside it.
    EXPECT_EQ(CopyRuntimeFolder(), root.path() + "/tickwell");
    EXPECT_EQ(Mode(root.path() + "/tickwell"), 0700u);

    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    // Without it, the folder is TMPDIR/tickwell-<effective uid>, here first made wide open with
    // mode 0777.
    const QString tmpFolder = root.path() + "/tickwell-" + QString::number(::geteuid());
    QDir().mkdir(tmpFolder);
    ::chmod(QFile::encodeName(tmpFolder).constData(), 0777);
    EXPECT_EQ(CopyRuntimeFolder(), tmpFolder);
    EXPECT_EQ(Mode(tmpFolder), 0700u) << "a loose folder of ours is tightened";
}

TEST_F(RuntimeFolder, RefusesAFolderSomeoneElsePutThere)
{
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    const QString tmpFolder = root.path() + "/tickwell-" + QString::number(::geteuid());

    // A link to a folder of the attacker's choosing.
    QDir().mkdir(root.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", tmpFolder));
    // A link in the folder's place is refused with an empty string, and the link is then removed.
    EXPECT_EQ(CopyRuntimeFolder(), QString());
    QFile::remove(tmpFolder);

    // A folder another user owns (the tests run as root, who can make one).
    if (::geteuid() == 0) {
        QDir().mkdir(tmpFolder);
        ASSERT_EQ(::chown(QFile::encodeName(tmpFolder).constData(), 65534, 65534), 0);
        EXPECT_EQ(CopyRuntimeFolder(), QString());
    }
}
} // namespace
