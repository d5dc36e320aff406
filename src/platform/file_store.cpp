/*
 * Implements the file helpers: reading a whole file under a size cap, comparing a file with bytes,
 * replacing a file by writing a temporary and renaming it, and an flock lock that polls until a
 * deadline. Every failure is thrown as an EFileError built by FileError. Its message is a blank,
 * the step's wording, the quoted path and the reason, and it also carries the step, path, cause
 * and size limit for callers that word the message themselves. Descriptors opened for reading or
 * comparing are held by TFd, so each early return or throw closes them. WriteFileAtomically takes
 * no lock itself; callers that share a file combine it with TFileLock.
 */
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

QString StepText(TFileStep step)
{
    switch (step) {
    case TFileStep::Lock:
        return QStringLiteral("Cannot lock");
    case TFileStep::Open:
        return QStringLiteral("Cannot open file");
    case TFileStep::Read:
        return QStringLiteral("Cannot read file");
    case TFileStep::Write:
        return QStringLiteral("Cannot write file");
    case TFileStep::Create:
        return QStringLiteral("Cannot create file");
    case TFileStep::Replace:
        return QStringLiteral("Cannot replace file");
    case TFileStep::Remove:
        return QStringLiteral("Cannot remove file");
    default:
        return QStringLiteral("Cannot use file");
    }
}

// Example: a Write step on /a/b with the reason "Permission denied" gives the message ' Cannot
// write file "/a/b": Permission denied'.
EFileError FileError(TFileStep step, const QString& path, const QString& reason,
                     TFileCause cause = TFileCause::System, qint64 limitMb = 0)
{
    return EFileError(QStringLiteral(" %1 %2: %3").arg(StepText(step), Shown(path), reason), reason,
                      {step, path, cause, limitMb});
}

[[noreturn]] void FailWith(TFileStep step, const QString& path, const QString& reason,
                           TFileCause cause = TFileCause::System, qint64 limitMb = 0)
{
    throw FileError(step, path, reason, cause, limitMb);
}

[[noreturn]] void Fail(TFileStep step, const QString& path, int error)
{
    throw MakeFileError(step, path, error);
}

// A folder is named by the system's words; anything else is not a stored file.
[[noreturn]] void FailNotRegular(TFileStep step, const QString& path, mode_t mode)
{
    // A folder gets the system's own EISDIR wording. Pipes, devices and the rest get our wording
    // with the NotRegular cause.
    if (S_ISDIR(mode))
        Fail(step, path, EISDIR);
    FailWith(step, path, QStringLiteral("it is not a regular file"), TFileCause::NotRegular);
}

[[noreturn]] void FailTooLarge(const QString& path, qint64 maxSize)
{
    // Integer division rounds down: the default cap of 64 MiB reports 64, and a cap of 1.5 MiB
    // would report 1.
    const qint64 mb = maxSize / (1024 * 1024);
    FailWith(TFileStep::Read, path, QStringLiteral("it is larger than %1 MB").arg(mb), TFileCause::TooLarge,
             mb);
}

// The file a lock file guards: "Data.ini" for "Data.ini.lock".
QString LockedFile(const QString& lockPath)
{
    // chopped(5) removes exactly the five characters of ".lock"; any other name is returned
    // unchanged.
    return lockPath.endsWith(QLatin1String(".lock")) ? lockPath.chopped(5) : lockPath;
}

// Opens the temporary file for target; -1 with errno set when it cannot be made.
int CreateTemporary(const QString& target, TTemporaryName naming, QString& temporary)
{
    // The fixed name is opened with O_TRUNC but without O_EXCL, so a ".tmp" left by a crash is
    // reused and emptied.
    if (naming == TTemporaryName::Fixed) {
        temporary = target + QStringLiteral(".tmp");
        return ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                      0666);
    }
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Up to 100 random six-character suffixes, each character drawn from the 62 letters and digits
    // (sizeof minus 1 leaves out the terminating NUL).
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
        // Only a clash (EEXIST) tries another name. Success, or any other error, returns at once
        // with errno intact for the caller's message.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1; // errno is EEXIST
}

// Owns one descriptor and closes it when it leaves scope; copying is deleted so it is never closed
// twice.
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

// A write may take fewer bytes than asked, so the loop advances by what was written and retries
// after a signal interrupts it.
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

// Failing to open the folder or to fsync it is ignored; only durability is lost.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

EFileError MakeFileError(TFileStep step, const QString& path, int error)
{
    return FileError(step, path, QString::fromLocal8Bit(std::strerror(error)));
}

TFileLock::TFileLock(const QString& lockPath, int waitMs)
{
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        Fail(TFileStep::Lock, lockPath, errno);
    // Polled rather than a blocking flock, which would wait for as long as another program
    // pleases. An uncontended lock is taken by the first try.
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    // A negative wait counts as 0, which gives one try. Between failed tries the pause doubles, 1,
    // 2, 4, 8 and 16 ms, then stays at 20.
    int pauseMs = 1;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        // Any error other than contention fails at once. Contention fails only once the deadline
        // has passed.
        if (error != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd_);
            fd_ = -1;
            if (error != EWOULDBLOCK)
                Fail(TFileStep::Lock, lockPath, error);
            // The descriptor was closed first because a throwing constructor never runs the
            // destructor. The message names the guarded file, not the lock file.
            throw ELockBusy(QStringLiteral(" Cannot save %1: another program keeps it locked. "
                                           "The values are kept and saved once it lets go.")
                                .arg(Shown(LockedFile(lockPath))),
                            QStringLiteral("another program keeps it locked"),
                            {TFileStep::Busy, LockedFile(lockPath), TFileCause::Busy});
        }
        // The sleep never runs past the deadline by more than 1 ms: with 3 ms left and a pause of
        // 8, it sleeps 4.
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
    // A symbolic link is replaced through its resolved target, so the link itself stays. A
    // dangling link resolves to empty, and then the path itself is renamed over, replacing the
    // link.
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
            FailNotRegular(TFileStep::Write, target, old.st_mode);
        // The rename needs only the folder's write right; the file's own right is the user's
        // word on whether it may change.
        if (::access(targetName.constData(), W_OK) != 0)
            Fail(TFileStep::Write, target, errno);
    }
    QString temporary;
    const int fd = CreateTemporary(target, temporaryName, temporary);
    if (fd < 0)
        Fail(TFileStep::Create, temporary, errno);
    const QByteArray tmpName = QFile::encodeName(temporary);
    // The mask keeps the permission bits plus setuid, setgid and sticky from the old file.
    if (hadOld)
        ::fchmod(fd, old.st_mode & 07777); // keep the permissions the user gave the file
    // fsync comes before the rename, so the rename never publishes a file whose data is not yet on
    // the disk.
    if (!WriteAll(fd, data.constData(), data.size()) || ::fsync(fd) != 0) {
        // errno is saved before close and unlink can change it. Each failure path removes the
        // temporary, leaving the old file and the folder as they were.
        const int error = errno;
        ::close(fd);
        ::unlink(tmpName.constData());
        Fail(TFileStep::Write, temporary, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        Fail(TFileStep::Write, temporary, error);
    }
    if (::rename(tmpName.constData(), targetName.constData()) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        Fail(TFileStep::Replace, target, error);
    }
    // Makes the rename itself durable by syncing the folder of the resolved target.
    SyncFolder(QFileInfo(target).absolutePath());
}

TFileMatch CompareFile(const QString& path, const QByteArray& bytes)
{
    TFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0)
        return errno == ENOENT ? TFileMatch::Missing : TFileMatch::Different;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size())
        return TFileMatch::Different;
    // The buffer is one byte larger than the expected size, capped at 1 MiB, so a file that grew
    // since fstat is caught: for 10 bytes, a read of 11 fails the length check.
    QByteArray block(std::min<qsizetype>(bytes.size() + 1, 1 << 20), Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd, block.data(), static_cast<size_t>(block.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return TFileMatch::Different;
        }
        // At end of file the match holds only when exactly bytes.size() bytes were read; a file
        // that shrank since fstat gives Different.
        if (n == 0)
            return done == bytes.size() ? TFileMatch::Same : TFileMatch::Different;
        if (done + n > bytes.size() ||
            std::memcmp(block.constData(), bytes.constData() + done, static_cast<size_t>(n)) != 0)
            return TFileMatch::Different;
        done += n;
    }
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize)
{
    data.clear();
    // Non-blocking, so a pipe in the file's place cannot hold the program up.
    TFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) {
        if (errno == ENOENT)
            return false;
        Fail(TFileStep::Read, path, errno);
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        Fail(TFileStep::Read, path, errno);
    if (!S_ISREG(st.st_mode))
        FailNotRegular(TFileStep::Read, path, st.st_mode);
    // An oversized file is refused from fstat alone, before anything is read.
    if (st.st_size > maxSize)
        FailTooLarge(path, maxSize);
    // The size is a hint only: the file may grow while it is read, but never past the cap.
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    for (;;) {
        // When the buffer is full it grows by 4096, but never beyond maxSize + 1. A file that grew
        // past the cap fills that extra byte, and the next pass throws. A file exactly at the cap
        // ends on a zero read instead.
        if (done == data.size()) {
            if (data.size() > maxSize)
                FailTooLarge(path, maxSize);
            data.resize(std::min<qsizetype>(data.size() + 4096, maxSize + 1));
        }
        const ssize_t n = ::read(file.fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Cleared so a failed read never leaves the caller with part of the file.
            data.clear();
            Fail(TFileStep::Read, path, error);
        }
        if (n == 0)
            break;
        done += n;
    }
    // Trims the unused tail of the last growth step; an empty file ends as an empty array.
    data.resize(done);
    return true;
}
