#pragma once
// Safe replacement of small files shared by several processes.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// A file could not be read, created or replaced. The message begins with a blank, so the
// application's error handler shows it to the user.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An exclusive advisory lock (flock) on lockPath, created when missing, held for the object's
// life. Processes that take the same lock take turns; the lock dies with its process, so a
// crash never leaves it held. Throws EFileError when the lock file cannot be opened.
class TFileLock {
public:
    explicit TFileLock(const QString& lockPath);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int fd_ = -1;
};

// Replaces path with data so that the file is either the old one or the new one, whatever
// happens meanwhile: written to a temporary file beside it, flushed to the disk, renamed over
// it. A symbolic link is followed and its target replaced. Throws EFileError on failure, and
// the old file is then untouched. Callers hold a lock: the temporary file's name is fixed.
void WriteFileAtomically(const QString& path, const QByteArray& data);

// Reads the whole file. Returns false when it does not exist; throws EFileError when it exists
// but cannot be read.
bool ReadWholeFile(const QString& path, QByteArray& data);
