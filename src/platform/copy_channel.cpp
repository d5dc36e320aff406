#include "platform/copy_channel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Frames start with "TKWL"; a query is kind 1, a posted command kind 2 with its three numbers.
constexpr quint32 Magic = 0x544B574Cu;
constexpr quint8 KindQuery = 1;
constexpr quint8 KindPost = 2;
constexpr quint8 PostTaken = 1;
constexpr int AnswerVersion = 1;
constexpr int MaxFrame = 4096;
constexpr int CaptionLimit = 255;
// A copy that does not answer within these is left out; its own server thread answers in
// microseconds when it lives.
constexpr int ListTimeoutMs = 300;
constexpr int PostTimeoutMs = 300;
// A client that sends no whole frame in this time is dropped.
constexpr int ServeTimeoutMs = 2000;
// Clients served at once; a copy meets a handful, each for microseconds.
constexpr int MaxConnections = 64;
// How soon a server that stopped listening is looked at again when it could not be reopened.
constexpr int ReopenCheckMs = 250;

const QRegularExpression& SocketNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{12}-[0-9]{1,9}$"));
    return pattern;
}

QDataStream& Versioned(QDataStream& s)
{
    s.setVersion(QDataStream::Qt_6_4);
    return s;
}

// Creates the folder when missing; it must be a real folder of this user that no one else may
// enter. One that is ours with a looser mode is tightened.
bool PrepareOwnFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

QString ClaimName(const QString& programFileName, int number)
{
    const QByteArray hash =
        QCryptographicHash::hash(programFileName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(12)) + QLatin1Char('-') + QString::number(number);
}

bool FillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray p = QFile::encodeName(path);
    if (p.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
    return true;
}

bool SameUser(int fd, pid_t* pid = nullptr)
{
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    if (pid)
        *pid = cred.pid;
    return cred.uid == ::geteuid();
}

// Removes a socket whose copy is gone. The claim lock tells: a live copy holds it from before
// its socket exists until after it is gone, so holding it here means no live copy owns the name.
void RemoveIfStale(const QString& folder, const QString& name)
{
    const QByteArray socketPath = QFile::encodeName(folder + QLatin1Char('/') + name);
    const QByteArray lockPath = socketPath + ".lock";
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            ::unlink(socketPath.constData());
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(socketPath.constData());
    ::close(fd); // drops the lock
}

// Whether a server listens at path; a full backlog is a busy server, not a dead one.
bool SomeoneAnswers(const QString& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ||
                         (errno != ECONNREFUSED && errno != ENOENT);
    ::close(fd);
    return answers;
}

QByteArray EncodeQuery()
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    Versioned(out) << Magic << KindQuery;
    return frame;
}

QByteArray EncodePost(int number, quint32 wParam, quint32 lParam)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    Versioned(out) << Magic << KindPost << qint32(number) << wParam << lParam;
    return frame;
}

QByteArray EncodeAnswer(const TCopyIdentity& id)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    Versioned(out) << Magic << qint32(AnswerVersion) << id.ClassName << id.HasToolBar << id.HasOwner
                   << id.NoActivate << id.Caption.left(CaptionLimit) << id.Frame << id.Visible;
    return frame;
}

// Whole and well formed, or false; the text of a peer is not trusted to be either.
bool DecodeAnswer(const QByteArray& frame, TCopyIdentity& id)
{
    QDataStream in(frame);
    Versioned(in);
    quint32 magic = 0;
    qint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic || version != AnswerVersion)
        return false;
    in >> id.ClassName >> id.HasToolBar >> id.HasOwner >> id.NoActivate >> id.Caption >> id.Frame >>
        id.Visible;
    id.Caption.truncate(CaptionLimit);
    return in.status() == QDataStream::Ok;
}

// One request to one peer over a plain non-blocking socket, so many run side by side under
// one deadline.
struct TExchange {
    explicit TExchange(QString name) : Name(std::move(name)) {}
    QString Name;
    int Fd = -1;
    pid_t Pid = 0;
    QByteArray Answer;
    bool Refused = false;
    bool Busy = false; // waits to connect again
    bool Done = false;
};

// Connects and sends the request. A full backlog (a flooded or busy copy, not a dead one)
// leaves the exchange waiting to connect again.
void Start(const QString& folder, TExchange& x, const QByteArray& request)
{
    x.Done = true;
    x.Busy = false;
    sockaddr_un address;
    if (!FillAddress(folder + QLatin1Char('/') + x.Name, address))
        return;
    if (x.Fd < 0)
        x.Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (x.Fd < 0)
        return;
    if (::connect(x.Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        x.Refused = errno == ECONNREFUSED || errno == ENOENT;
        x.Busy = errno == EAGAIN;
        x.Done = !x.Busy;
        return;
    }
    if (!SameUser(x.Fd, &x.Pid))
        return;
    // Small frames fit the socket buffer whole.
    if (::send(x.Fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) !=
        request.size())
        return;
    x.Done = false;
}

// Sends `request` to each named peer and collects what each sends back until it closes or the
// deadline passes.
void Exchange(const QString& folder, QList<TExchange>& peers, const QByteArray& request, int timeoutMs)
{
    // How often a busy copy is tried again.
    constexpr int BusyRetryMs = 5;
    for (TExchange& x : peers)
        Start(folder, x, request);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QList<pollfd> waits;
        QList<TExchange*> owners;
        bool busy = false;
        for (TExchange& x : peers) {
            if (x.Busy)
                busy = true;
            else if (!x.Done) {
                waits.append({x.Fd, POLLIN, 0});
                owners.append(&x);
            }
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if ((waits.isEmpty() && !busy) || left <= 0)
            break;
        const int wait = static_cast<int>(busy ? std::min<qint64>(left, BusyRetryMs) : left);
        if (::poll(waits.data(), static_cast<nfds_t>(waits.size()), wait) < 0 && errno != EINTR)
            break;
        for (qsizetype i = 0; i < waits.size(); ++i) {
            if (waits[i].revents == 0)
                continue;
            TExchange& x = *owners[i];
            char buffer[1024];
            const ssize_t n = ::recv(x.Fd, buffer, sizeof(buffer), 0);
            if (n > 0 && x.Answer.size() + n <= MaxFrame)
                x.Answer.append(buffer, n);
            else if (n >= 0 || (errno != EAGAIN && errno != EINTR))
                x.Done = true; // closed, too long or failed
        }
        for (TExchange& x : peers) {
            if (x.Busy)
                Start(folder, x, request);
        }
    }
    for (TExchange& x : peers) {
        if (x.Fd >= 0)
            ::close(x.Fd);
        x.Fd = -1;
    }
}

// The program file a process runs. One replaced since (an upgrade renames the new file over
// the old) reads "PATH (deleted)": it is still the copy started from PATH.
QString ProcessProgramPath(pid_t pid)
{
    if (pid <= 0)
        return {};
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString replaced = QStringLiteral(" (deleted)");
    return path.endsWith(replaced) ? path.chopped(replaced.size()) : path;
}

// One client of a copy's server: its socket, what it has sent so far, and whether it has sent
// anything at all.
class TServedClient final : public QObject {
public:
    TServedClient(int fd, QObject* parent)
        : QObject(parent), Fd(fd), Notifier(fd, QSocketNotifier::Read, this)
    {
    }
    ~TServedClient() override
    {
        Notifier.setEnabled(false);
        ::close(Fd);
    }
    const int Fd;
    QSocketNotifier Notifier;
    QByteArray Received;
    bool Heard = false;
};

// Answers on a thread of its own, so a copy whose window is busy still says who it is; posted
// commands go on to the main thread's queue through `deliver`. A flood of connections or a
// shortage of descriptors never silences it for long: it holds at most MaxConnections clients,
// waits a while when it cannot accept, and a socket file that went is opened again. Plain
// sockets under the thread's loop: a local socket class would bring a network library's few
// megabytes into every copy.
class TServerThread final : public QThread {
public:
    TServerThread(QString path, ICopyChannel::TDeliver deliver, QMutex& mutex, const TCopyIdentity& identity)
        : path_(std::move(path)), deliver_(std::move(deliver)), mutex_(mutex), identity_(identity)
    {
    }
    std::future<bool> Listening() { return listening_.get_future(); }

protected:
    void run() override
    {
        QObject home;
        home_ = &home;
        const bool ok = Listen();
        listening_.set_value(ok);
        if (ok) {
            // Others may remove or take the socket file: the folder's changes tell, so a
            // steady copy never wakes for this. A socket not back yet, a name someone else
            // answers on, or a folder that cannot be watched is looked at again after a while.
            QTimer retry;
            retry.setSingleShot(true);
            QFileSystemWatcher folderWatch;
            const QString folder = QFileInfo(path_).absolutePath();
            const auto check = [this, &retry, &folderWatch, folder] {
                const bool watched =
                    folderWatch.directories().contains(folder) || folderWatch.addPath(folder);
                // Never take a name someone answers on.
                if (!(IsListening() && SocketFileIsOurs()) && (SocketFileIsOurs() || !SomeoneAnswers(path_)))
                    Listen();
                if (!watched || !IsListening() || !SocketFileIsOurs())
                    retry.start(ReopenCheckMs);
            };
            QObject::connect(&folderWatch, &QFileSystemWatcher::directoryChanged, &home, check);
            QObject::connect(&retry, &QTimer::timeout, &home, check);
            check();
            exec();
        }
        CloseListener(true);
        home_ = nullptr; // its clients go with it
    }

private:
    bool IsListening() const { return listener_ >= 0; }

    void CloseListener(bool removeFile)
    {
        if (listener_ < 0)
            return;
        acceptWatch_.reset();
        ::close(listener_);
        listener_ = -1;
        if (removeFile && SocketFileIsOurs())
            ::unlink(QFile::encodeName(path_).constData());
    }

    // Opens the socket afresh. The claim on its name is ours, so whatever lies at the path is
    // a leftover of this copy or an intruder's.
    bool Listen()
    {
        CloseListener(false);
        const QByteArray path = QFile::encodeName(path_);
        ::unlink(path.constData());
        sockaddr_un address;
        if (!FillAddress(path_, address))
            return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // The folder is this user's alone; the socket's own mode says so as well.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::chmod(path.constData(), 0600) != 0 || ::listen(fd, ListenBacklog) != 0) {
            ::close(fd);
            return false;
        }
        listener_ = fd;
        struct stat st {};
        socketInode_ = ::lstat(path.constData(), &st) == 0 ? st.st_ino : 0;
        acceptWatch_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(acceptWatch_.get(), &QSocketNotifier::activated, home_, [this] { AcceptAll(); });
        return true;
    }

    bool SocketFileIsOurs() const
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path_).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
               st.st_ino == socketInode_;
    }

    void AcceptAll()
    {
        while (listener_ >= 0) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Serve(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // No descriptors or memory left: the waiting clients stay in the backlog until
                // there are.
                acceptWatch_->setEnabled(false);
                QTimer::singleShot(ReopenCheckMs, home_, [this] {
                    if (acceptWatch_)
                        acceptWatch_->setEnabled(true);
                });
            }
            return;
        }
    }

    void Serve(int fd)
    {
        if (!SameUser(fd)) {
            ::close(fd);
            return;
        }
        auto* client = new TServedClient(fd, home_);
        QPointer<TServedClient> guard(client);
        QTimer::singleShot(ServeTimeoutMs, client, [this, guard] { Drop(guard); });
        QObject::connect(&client->Notifier, &QSocketNotifier::activated, client,
                         [this, guard] { Read(guard); });
        clients_.append(client);
        DropExcessClients();
    }

    void Drop(TServedClient* client)
    {
        if (!client)
            return;
        clients_.removeAll(client);
        client->Notifier.setEnabled(false);
        client->deleteLater();
    }

    // The oldest clients that have said nothing go first: a flood of idle connections cannot
    // crowd out a copy that asks.
    void DropExcessClients()
    {
        clients_.removeIf([](const QPointer<TServedClient>& c) { return c.isNull(); });
        while (clients_.size() > MaxConnections) {
            qsizetype victim = 0;
            for (qsizetype i = 0; i < clients_.size(); ++i) {
                if (!clients_[i]->Heard) {
                    victim = i;
                    break;
                }
            }
            Drop(clients_[victim]);
        }
    }

    void Read(TServedClient* client)
    {
        if (!client)
            return;
        client->Heard = true;
        bool closed = false;
        for (;;) {
            char buffer[1024];
            const ssize_t n = ::recv(client->Fd, buffer, sizeof(buffer), 0);
            if (n > 0) {
                client->Received.append(buffer, n);
                if (client->Received.size() > MaxFrame)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        QDataStream in(client->Received);
        Versioned(in);
        quint32 magic = 0;
        quint8 kind = 0;
        in >> magic >> kind;
        qint32 number = 0;
        quint32 wParam = 0;
        quint32 lParam = 0;
        if (kind == KindPost)
            in >> number >> wParam >> lParam;
        if (in.status() != QDataStream::Ok) {
            // Not whole yet: more may come, unless the client is gone or sends too much.
            if (closed || client->Received.size() > MaxFrame)
                Drop(client);
            return;
        }
        if (magic != Magic || (kind != KindQuery && kind != KindPost)) {
            Drop(client);
            return;
        }
        QByteArray answer;
        if (kind == KindQuery) {
            QMutexLocker lock(&mutex_);
            answer = EncodeAnswer(identity_);
        } else {
            if (deliver_)
                deliver_(number, wParam, lParam);
            answer = QByteArray(1, static_cast<char>(PostTaken));
        }
        // Small frames fit the socket buffer whole; the client reads to the end.
        ::send(client->Fd, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
        Drop(client);
    }

    // What the kernel queues for a copy that is busy accepting.
    static constexpr int ListenBacklog = 50;
    const QString path_;
    const ICopyChannel::TDeliver deliver_;
    QMutex& mutex_;
    const TCopyIdentity& identity_;
    std::promise<bool> listening_;
    QObject* home_ = nullptr;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> acceptWatch_;
    ino_t socketInode_ = 0;
    QList<QPointer<TServedClient>> clients_;
};

class TLocalCopyChannel final : public ICopyChannel {
public:
    explicit TLocalCopyChannel(QString folder) : folder_(std::move(folder)) {}
    ~TLocalCopyChannel() override
    {
        Close();
        if (claimFd_ >= 0)
            ::close(claimFd_);
    }

    bool ClaimNumber(const QString& programFileName, int number) override
    {
        if (claimFd_ >= 0)
            return false;
        // Without a folder nothing can be shared: this copy is on its own.
        if (folder_.isEmpty())
            return true;
        const QString name = ClaimName(programFileName, number);
        const QByteArray lockPath = QFile::encodeName(Path(name) + QStringLiteral(".lock"));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        claimFd_ = fd;
        name_ = name;
        return true;
    }

    bool Open(TDeliver deliver) override
    {
        if (name_.isEmpty() || server_)
            return false;
        const QString path = Path(name_);
        // Never take a name someone answers on; a refused connection is a dead copy's socket.
        if (SomeoneAnswers(path))
            return false;
        auto server = std::make_unique<TServerThread>(path, std::move(deliver), mutex_, identity_);
        std::future<bool> listening = server->Listening();
        server->start();
        if (!listening.get()) {
            server->wait();
            return false;
        }
        server_ = std::move(server);
        return true;
    }

    void Close() override
    {
        if (!server_)
            return;
        server_->quit();
        server_->wait();
        server_.reset();
    }

    void SetIdentity(const TCopyIdentity& identity) override
    {
        QMutexLocker lock(&mutex_);
        identity_ = identity;
    }

    QList<TCopyWindow> ListPeers() override
    {
        QList<TCopyWindow> result;
        if (folder_.isEmpty())
            return result;
        QList<TExchange> peers;
        const QStringList names = QDir(folder_).entryList(QDir::System | QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            if (name != name_ && SocketNamePattern().match(name).hasMatch())
                peers.append(TExchange(name));
        }
        Exchange(folder_, peers, EncodeQuery(), ListTimeoutMs);
        for (const TExchange& x : peers) {
            if (x.Refused) {
                RemoveIfStale(folder_, x.Name);
                continue;
            }
            TCopyWindow w;
            if (!DecodeAnswer(x.Answer, w))
                continue;
            w.Name = x.Name;
            w.Pid = x.Pid;
            w.ProgramPath = ProcessProgramPath(x.Pid);
            result.append(w);
        }
        return result;
    }

    bool Post(const QString& peer, int number, quint32 wParam, quint32 lParam) override
    {
        if (folder_.isEmpty() || !SocketNamePattern().match(peer).hasMatch())
            return false;
        QList<TExchange> one{TExchange(peer)};
        Exchange(folder_, one, EncodePost(number, wParam, lParam), PostTimeoutMs);
        return one.first().Answer == QByteArray(1, static_cast<char>(PostTaken));
    }

private:
    QString Path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    const QString folder_;
    int claimFd_ = -1;
    QString name_;
    QMutex mutex_;
    TCopyIdentity identity_;
    std::unique_ptr<TServerThread> server_;
};

// Finds nothing and claims everything: a window on its own.
class TLoneCopyChannel final : public ICopyChannel {
public:
    bool ClaimNumber(const QString&, int) override { return true; }
    bool Open(TDeliver) override { return false; }
    void Close() override {}
    void SetIdentity(const TCopyIdentity&) override {}
    QList<TCopyWindow> ListPeers() override { return {}; }
    bool Post(const QString&, int, quint32, quint32) override { return false; }
};

std::function<std::unique_ptr<ICopyChannel>()>& Factory()
{
    static std::function<std::unique_ptr<ICopyChannel>()> factory;
    return factory;
}
} // namespace

QString CopyRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = runtime + QStringLiteral("/tickwell");
        if (PrepareOwnFolder(folder))
            return folder;
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/tickwell-") + QString::number(::geteuid());
    return PrepareOwnFolder(folder) ? folder : QString();
}

std::unique_ptr<ICopyChannel> NewLocalCopyChannel(const QString& folder)
{
    return std::make_unique<TLocalCopyChannel>(folder);
}

std::unique_ptr<ICopyChannel> NewCopyChannel()
{
    if (Factory())
        return Factory()();
    return std::make_unique<TLoneCopyChannel>();
}

void SetCopyChannelFactory(std::function<std::unique_ptr<ICopyChannel>()> factory)
{
    Factory() = std::move(factory);
}
