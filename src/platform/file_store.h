#pragma once
// Safe replacement of small files shared by several processes.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// What failed, for callers that word the message in the user's language: the step, the file,
// and whether the cause is the system's own words (errno) or one of ours.
enum class TFileStep { Other, Lock, Busy, Open, Read, Write, Create, Replace, Remove };
enum class TFileCause { System, Busy, NotRegular, TooLarge };
struct TFileFailure {
    TFileStep Step = TFileStep::Other;
    QString Path;
    TFileCause Cause = TFileCause::System;
    qint64 LimitMb = 0; // with TooLarge
};

// A file could not be read, created or replaced. The message begins with a blank, so the
// application's error handler shows it to the user, and names the real cause.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EFileError(const QString& message, const QString& reason, const TFileFailure& failure = {})
        : std::runtime_error(message.toStdString()), reason_(reason), failure_(failure)
    {
    }
    // The cause alone ("Permission denied", "it is not a regular file"), for callers that
    // word the message themselves; empty when there is none.
    const QString& Reason() const { return reason_; }
    const TFileFailure& Failure() const { return failure_; }

private:
    QString reason_;
    TFileFailure failure_;
};

// The error of a step on path that failed with the system's errno, worded as every file error.
EFileError MakeFileError(TFileStep step, const QString& path, int error);

// Writes all of data to fd, through short writes and interruptions; false with errno set.
bool WriteAll(int fd, const char* data, qsizetype size);
// Makes a rename or a new file in folder durable; a folder that cannot be opened only loses that.
void SyncFolder(const QString& folder);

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

// How the temporary file beside the target is named.
enum class TTemporaryName {
    // "<name>.tmp": for a file whose writers hold a lock, so a crash leaves at most this one.
    Fixed,
    // "<name>.XXXXXX", made exclusively: for files nobody locks, which several copies (or a
    // file of the user's called "<name>.tmp") may meet at once.
    Unique,
};

// Replaces path with data so that the file is either the old one or the new one, whatever
// happens meanwhile: written to a temporary file beside it, flushed to the disk, renamed over
// it. A symbolic link is followed and its target replaced; a new file gets the usual rights
// (umask), a replaced one keeps its own. A target that is no regular file, or that this user
// may not write, is never replaced. Throws EFileError on failure, and the old file is then
// untouched and no temporary file is left.
void WriteFileAtomically(const QString& path, const QByteArray& data,
                         TTemporaryName temporaryName = TTemporaryName::Fixed);

// Files read here are small; anything larger is damage or not the file it should be.
inline constexpr qint64 MaxStoredFileSize = 64 * 1024 * 1024;

// Reads the whole file. Returns false when it does not exist; throws EFileError when it is
// no regular file (a folder, a pipe, a device), is larger than maxSize or cannot be read.
// Never blocks on what it opens.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize = MaxStoredFileSize);

enum class TFileMatch { Missing, Same, Different };
// Whether the file holds exactly these bytes, read a block at a time so a big file is never
// held twice. Any doubt (it cannot be opened or read, it is no regular file) says Different:
// a whole read then tells what is wrong.
TFileMatch CompareFile(const QString& path, const QByteArray& bytes);
