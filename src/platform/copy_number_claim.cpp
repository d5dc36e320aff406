#include "platform/copy_number_claim.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TCopyNumberClaim::TCopyNumberClaim(QString dataFile) : dataFile_(std::move(dataFile)) {}

TCopyNumberClaim::~TCopyNumberClaim()
{
    Release();
}

QString TCopyNumberClaim::LockPath(const QString& dataFile, int number)
{
    return dataFile + QStringLiteral(".copy") + QString::number(number) + QStringLiteral(".lock");
}

void TCopyNumberClaim::Release()
{
    if (fd_ >= 0)
        ::close(fd_); // drops the lock
    fd_ = -1;
    number_ = 0;
}

bool TCopyNumberClaim::Claim(int number)
{
    Release();
    if (dataFile_.isEmpty()) {
        number_ = number;
        return true;
    }
    const QByteArray path = QFile::encodeName(LockPath(dataFile_, number));
    // Never blocks on what lies there; a lock file another user made may be read-only to us,
    // and flock needs no more.
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | Flags, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | Flags);
    if (fd < 0) {
        const bool cannotMake = errno == ENOENT || errno == EROFS || errno == EACCES;
        // A folder without write access (or no such folder): with no lock file there is
        // nothing to claim beside the data. An existing file we may not open is someone's.
        if (cannotMake && !QFile::exists(QFile::decodeName(path))) {
            number_ = number;
            return true;
        }
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    number_ = number;
    return true;
}
