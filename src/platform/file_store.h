#pragma once
// Safe replacement of small files shared by several processes.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// A file could not be read, created or replaced. The message begins with a blank, so the
// application's error handler shows it to the user, and names the real cause.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another process kept the lock for the whole wait. Nothing was read or written.
class ELockBusy : public EFileError {
public:
    using EFileError::EFileError;
};

// An exclusive advisory lock (flock) on lockPath, created when missing, held for the object's
// life. Processes that take the same lock take turns; the lock dies with its process, so a
// crash never leaves it held. Waits at most waitMs (0: one try) for another holder to let go,
// then throws ELockBusy; throws EFileError when the lock file cannot be opened.
class TFileLock {
public:
    TFileLock(const QString& lockPath, int waitMs);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int fd_ = -1;
};

// Replaces path with data so that the file is either the old one or the new one, whatever
// happens meanwhile: written to a temporary file beside it, flushed to the disk, renamed over
// it. A symbolic link is followed and its target replaced. A target that is no regular file,
// or that this user may not write, is never replaced. Throws EFileError on failure, and the
// old file is then untouched. Callers hold a lock: the temporary file's name is fixed.
void WriteFileAtomically(const QString& path, const QByteArray& data);

// Files read here are small; anything larger is damage or not the file it should be.
inline constexpr qint64 MaxStoredFileSize = 64 * 1024 * 1024;

// Reads the whole file. Returns false when it does not exist; throws EFileError when it is
// no regular file (a folder, a pipe, a device), is larger than maxSize or cannot be read.
// Never blocks on what it opens.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize = MaxStoredFileSize);
