#include "platform/file_store.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Shown(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

[[noreturn]] void FailWith(const QString& what, const QString& path, const QString& reason)
{
    throw EFileError(QStringLiteral(" %1 %2: %3").arg(what, Shown(path), reason), reason);
}

[[noreturn]] void Fail(const QString& what, const QString& path, int error)
{
    FailWith(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// The file a lock file guards: "Data.ini" for "Data.ini.lock".
QString LockedFile(const QString& lockPath)
{
    return lockPath.endsWith(QLatin1String(".lock")) ? lockPath.chopped(5) : lockPath;
}

// Why a file of this type cannot be read or replaced as a stored file.
QString NotRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    return QStringLiteral("it is not a regular file");
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SyncFolder(const QString& folder)
{
    // Makes the rename itself durable; a folder that cannot be opened only loses that.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Opens the temporary file for target; -1 with errno set when it cannot be made.
int CreateTemporary(const QString& target, TTemporaryName naming, QString& temporary)
{
    if (naming == TTemporaryName::Fixed) {
        temporary = target + QStringLiteral(".tmp");
        return ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                      0666);
    }
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix(6, QLatin1Char('x'));
        for (QChar& c : suffix)
            c = QLatin1Char(
                Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(Letters) - 1))]);
        temporary = target + QLatin1Char('.') + suffix;
        // Exclusive, so neither a file that is there already nor a link planted at the name is
        // written through.
        const int fd =
            ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1; // errno is EEXIST
}

class TFd {
public:
    explicit TFd(int fd) : fd(fd) {}
    ~TFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int fd;
};
} // namespace

TFileLock::TFileLock(const QString& lockPath, int waitMs)
{
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        Fail(QStringLiteral("Cannot lock"), lockPath, errno);
    // Polled rather than a blocking flock, which would wait for as long as another program
    // pleases. An uncontended lock is taken by the first try.
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    int pauseMs = 1;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd_);
            fd_ = -1;
            if (error != EWOULDBLOCK)
                Fail(QStringLiteral("Cannot lock"), lockPath, error);
            throw ELockBusy(QStringLiteral(" Cannot save %1: another program keeps it locked. "
                                           "The values are kept and saved once it lets go.")
                                .arg(Shown(LockedFile(lockPath))),
                            QStringLiteral("another program keeps it locked"));
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(pauseMs, deadline.remainingTime() + 1)));
        pauseMs = std::min(pauseMs * 2, 20);
    }
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

void WriteFileAtomically(const QString& path, const QByteArray& data, TTemporaryName temporaryName)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool hadOld = ::stat(targetName.constData(), &old) == 0;
    if (hadOld) {
        // Renaming over a folder, a pipe or a device would replace what is not ours to replace.
        if (!S_ISREG(old.st_mode))
            FailWith(QStringLiteral("Cannot write file"), target, NotRegularReason(old.st_mode));
        // The rename needs only the folder's write right; the file's own right is the user's
        // word on whether it may change.
        if (::access(targetName.constData(), W_OK) != 0)
            Fail(QStringLiteral("Cannot write file"), target, errno);
    }
    QString temporary;
    const int fd = CreateTemporary(target, temporaryName, temporary);
    if (fd < 0)
        Fail(QStringLiteral("Cannot create file"), temporary, errno);
    const QByteArray tmpName = QFile::encodeName(temporary);
    if (hadOld)
        ::fchmod(fd, old.st_mode & 07777); // keep the permissions the user gave the file
    if (!WriteAll(fd, data.constData(), data.size()) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tmpName.constData());
        Fail(QStringLiteral("Cannot write file"), temporary, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        Fail(QStringLiteral("Cannot write file"), temporary, error);
    }
    if (::rename(tmpName.constData(), targetName.constData()) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        Fail(QStringLiteral("Cannot replace file"), target, error);
    }
    SyncFolder(QFileInfo(target).absolutePath());
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize)
{
    data.clear();
    // Non-blocking, so a pipe in the file's place cannot hold the program up.
    TFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) {
        if (errno == ENOENT)
            return false;
        Fail(QStringLiteral("Cannot read file"), path, errno);
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        Fail(QStringLiteral("Cannot read file"), path, errno);
    if (!S_ISREG(st.st_mode))
        FailWith(QStringLiteral("Cannot read file"), path, NotRegularReason(st.st_mode));
    if (st.st_size > maxSize)
        FailWith(QStringLiteral("Cannot read file"), path,
                 QStringLiteral("it is larger than %1 MB").arg(maxSize / (1024 * 1024)));
    // The size is a hint only: the file may grow while it is read, but never past the cap.
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == data.size()) {
            if (data.size() > maxSize)
                FailWith(QStringLiteral("Cannot read file"), path,
                         QStringLiteral("it is larger than %1 MB").arg(maxSize / (1024 * 1024)));
            data.resize(std::min<qsizetype>(data.size() + 4096, maxSize + 1));
        }
        const ssize_t n = ::read(file.fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            data.clear();
            Fail(QStringLiteral("Cannot read file"), path, error);
        }
        if (n == 0)
            break;
        done += n;
    }
    data.resize(done);
    return true;
}
