#include "platform/file_store.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void Fail(const QString& what, const QString& path, int error)
{
    const QString message =
        QStringLiteral(" %1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
    throw EFileError(message.toStdString());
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
} // namespace

TFileLock::TFileLock(const QString& lockPath)
{
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        Fail(QStringLiteral("Cannot lock"), lockPath, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            Fail(QStringLiteral("Cannot lock"), lockPath, error);
        }
    }
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

void WriteFileAtomically(const QString& path, const QByteArray& data)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const QString temporary = target + QStringLiteral(".tmp");
    const QByteArray tmpName = QFile::encodeName(temporary);

    struct stat old {};
    const bool hadOld = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(QStringLiteral("Cannot create file"), temporary, errno);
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
    if (::rename(tmpName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        Fail(QStringLiteral("Cannot replace file"), target, error);
    }
    SyncFolder(QFileInfo(target).absolutePath());
}

bool ReadWholeFile(const QString& path, QByteArray& data)
{
    data.clear();
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file"), path, EACCES);
    data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot read file"), path, EIO);
    return true;
}
