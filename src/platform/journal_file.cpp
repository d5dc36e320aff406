/*
 * Runs the journal's writes on a thread of its own. Append and Restart push jobs onto queue_ under
 * mutex_ and count them in queuedCount_. Run first opens the file through OpenFile, which keeps
 * the wanted prefix or starts over with the header, then takes one job at a time, writes it with
 * the lock released and counts it in doneCount_, so Flush and UpToDate only compare the two
 * counters. Do opens the file again when it is closed and cuts back an append that failed part
 * way, and Fail reports the first failure of a run of failures.
 */
#include "platform/journal_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TJournalFile::TJournalFile(const QString& path, const QByteArray& header, qsizetype keepBytes,
                           std::function<void(const EFileError& error)> onError)
    : path_(path), onError_(std::move(onError)), startHeader_(header), startKeep_(keepBytes)
{
    // Started in the body, after every member exists, because Run reads startHeader_ and
    // startKeep_ at once.
    thread_ = std::thread([this] { Run(); });
}

TJournalFile::~TJournalFile()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Run returns only once the queue is empty, so every queued job is written before the join
    // ends and fd_ is closed.
    thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void TJournalFile::Append(QByteArray bytes)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({false, std::move(bytes), std::chrono::steady_clock::now()});
        ++queuedCount_;
    }
    wake_.notify_one();
}

void TJournalFile::Restart(QByteArray header)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({true, std::move(header), std::chrono::steady_clock::now()});
        ++queuedCount_;
    }
    wake_.notify_one();
}

bool TJournalFile::Flush(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // Only jobs queued before this call are waited for: with 5 queued and 3 done, it waits for 2
    // more, even if others are queued meanwhile.
    const quint64 target = queuedCount_;
    done_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return doneCount_ >= target; });
    return doneCount_ >= target && !failed_;
}

bool TJournalFile::UpToDate() const
{
    std::lock_guard lock(mutex_);
    return doneCount_ == queuedCount_ && !failed_;
}

double TJournalFile::LastAppendMs() const
{
    std::lock_guard lock(mutex_);
    return lastAppendMs_;
}

void TJournalFile::Run()
{
    {
        // The file is opened here, so a slow disk never holds up the window.
        const bool opened = OpenFile(startHeader_, startKeep_);
        std::lock_guard lock(mutex_);
        failed_ = !opened;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty() && stop_)
            return;
        TJob job = std::move(queue_.front());
        queue_.pop_front();
        // The disk write runs unlocked, so Append, Flush and UpToDate never wait for an fdatasync.
        lock.unlock();
        const bool ok = Do(job);
        const auto end = std::chrono::steady_clock::now();
        lock.lock();
        failed_ = !ok;
        if (!job.restart)
            lastAppendMs_ = std::chrono::duration<double, std::milli>(end - job.queued).count();
        ++doneCount_;
        done_.notify_all();
    }
}

bool TJournalFile::OpenFile(const QByteArray& header, qsizetype keepBytes)
{
    const QByteArray name = QFile::encodeName(path_);
    // O_NOFOLLOW: the journal is ours; a link planted at its name is not written through.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        Fail(TFileStep::Open, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        Fail(TFileStep::Open, EINVAL);
        return false;
    }
    // A file of 1200 bytes with keepBytes 1000 is cut to 1000 and kept without a new header; a
    // file of 800 bytes cannot keep them and starts over below.
    if (keepBytes > 0 && st.st_size >= keepBytes) {
        if (::ftruncate(fd_, keepBytes) != 0 || ::fdatasync(fd_) != 0) {
            Fail(TFileStep::Write, errno);
            return false;
        }
        return true;
    }
    // A restart job: the file is truncated to zero, then the header is written and synced.
    const bool ok = Do({true, header, {}});
    SyncFolder(QFileInfo(path_).absolutePath());
    return ok;
}

bool TJournalFile::Do(const TJob& job)
{
    // A file that failed to open is tried again on each job, starting over with the first header
    // because nothing in it can be kept.
    if (fd_ < 0 && !OpenFile(startHeader_, 0))
        return false;
    struct stat st {};
    // The size before writing, so a failed append can be cut back to it; -1 when it is unknown,
    // and then nothing is cut.
    const off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
    if (job.restart && ::ftruncate(fd_, 0) != 0) {
        Fail(TFileStep::Write, errno);
        return false;
    }
    if (!WriteAll(fd_, job.bytes.constData(), job.bytes.size()) || ::fdatasync(fd_) != 0) {
        const int error = errno;
        // A record written in part would hide every later one: cut it off again.
        if (!job.restart && before >= 0) [[maybe_unused]]
            const int cut = ::ftruncate(fd_, before);
        Fail(TFileStep::Write, error);
        return false;
    }
    if (failed_) {
        std::lock_guard lock(mutex_);
        failed_ = false;
    }
    return true;
}

void TJournalFile::Fail(TFileStep step, int error)
{
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = !failed_;
        failed_ = true;
    }
    // The callback runs after the lock is released, so it may call UpToDate without locking mutex_
    // a second time.
    if (first && onError_)
        onError_(MakeFileError(step, path_, error));
}
