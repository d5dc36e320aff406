// What the bounded lock adds to an uncontended save: the polled lock (one non-blocking try
// when nobody holds it) against the blocking flock it replaced, alone and around a whole save
// of a typical "Data.ini" (about 1 KB: options, the stopwatch and a few laps).
#include "platform/file_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <type_traits>
#include <unistd.h>

namespace {
// The lock as it was: open, then flock without a time limit.
class TBlockingLock {
public:
    explicit TBlockingLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TBlockingLock() { ::close(fd_); }

private:
    int fd_;
};

QByteArray TypicalFile()
{
    QByteArray text("\xEF\xBB\xBF[Main]\r\n");
    for (int i = 0; i < 40; ++i)
        text += "Value" + QByteArray::number(i) + "=46000.4309042014\r\n";
    return text + "\r\n";
}

template <class TLock> void LockOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("Data.ini.lock"));
    for (auto _ : state) {
        if constexpr (std::is_same_v<TLock, TFileLock>) {
            TFileLock held(lock, 2000);
        } else {
            TLock held(lock);
        }
    }
}

template <class TLock> void LockedSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Data.ini"));
    const QString lock = file + QStringLiteral(".lock");
    const QByteArray bytes = TypicalFile();
    QByteArray read;
    for (auto _ : state) {
        auto take = [&] {
            if constexpr (std::is_same_v<TLock, TFileLock>)
                return TFileLock(lock, 2000);
            else
                return TLock(lock);
        };
        [[maybe_unused]] const auto held = take();
        ReadWholeFile(file, read);
        WriteFileAtomically(file, bytes);
    }
}

void BM_LockBounded(benchmark::State& state)
{
    LockOnly<TFileLock>(state);
}
void BM_LockBlocking(benchmark::State& state)
{
    LockOnly<TBlockingLock>(state);
}
void BM_SaveWithBoundedLock(benchmark::State& state)
{
    LockedSave<TFileLock>(state);
}
void BM_SaveWithBlockingLock(benchmark::State& state)
{
    LockedSave<TBlockingLock>(state);
}
BENCHMARK(BM_LockBounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockBlocking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWithBoundedLock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWithBlockingLock)->Unit(benchmark::kMicrosecond);
} // namespace
