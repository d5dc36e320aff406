#pragma once
// An append-only file written by a thread of its own: each append reaches the disk
// (fdatasync) before the next is taken, and the caller never waits for the disk unless it asks
// to. What the bytes mean is the caller's (core/state_journal.h).
#include "platform/file_store.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TJournalFile {
public:
    // Opens path for appending, keeping its first keepBytes bytes (what follows them is a torn
    // tail); with keepBytes 0, or when the file cannot keep them, it starts over with header.
    // Failures go to onError, on the writer's thread, once until a write succeeds again.
    TJournalFile(const QString& path, const QByteArray& header, qsizetype keepBytes,
                 std::function<void(const EFileError& error)> onError);
    // Writes what is queued, then ends the thread.
    ~TJournalFile();
    TJournalFile(const TJournalFile&) = delete;
    TJournalFile& operator=(const TJournalFile&) = delete;

    const QString& Path() const { return path_; }
    // Queues bytes to be appended.
    void Append(QByteArray bytes);
    // Queues a fresh start: the file holds only header afterwards.
    void Restart(QByteArray header);
    // Waits until everything queued is on the disk, at most timeoutMs; true when it is and every
    // write went through.
    bool Flush(int timeoutMs);
    // Everything queued so far is on the disk (nothing waits, the last write went through).
    bool UpToDate() const;
    // Milliseconds of the latest append from its queueing to the end of its fdatasync.
    double LastAppendMs() const;

private:
    struct TJob {
        bool restart = false;
        QByteArray bytes;
        std::chrono::steady_clock::time_point queued;
    };
    void Run();
    bool OpenFile(const QByteArray& header, qsizetype keepBytes);
    bool Do(const TJob& job);
    void Fail(TFileStep step, int error);

    QString path_;
    std::function<void(const EFileError&)> onError_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<TJob> queue_;
    quint64 queuedCount_ = 0, doneCount_ = 0;
    bool stop_ = false;
    bool failed_ = false;
    QByteArray startHeader_;
    qsizetype startKeep_ = 0;
    double lastAppendMs_ = 0;
    std::thread thread_;
};
