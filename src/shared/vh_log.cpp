#include "shared/vh_log.h"

#include "core/paths.h"
#include "platform/file_store.h"
#include "platform/system_info.h"
#include "shared/vh_lib.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool DebugMode = false;
QStringList LogLines;

namespace {
QString logFolder;

QString LogPath(const QString& name)
{
    return JoinPath(LogFolder(), name);
}

// Replaces target by a copy of source; the source stays.
void CopyOver(const QString& source, const QString& target)
{
    if (!QFile::exists(source))
        return;
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return;
    QFile::remove(target);
    QFile::rename(temp, target);
}

// Where this run's entries end in "Log.txt" after its last write; while the file is still that
// one (same file, same size), an entry is appended instead of the log being written again.
struct TWrittenLog {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t end = 0;
};
TWrittenLog written;

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Adds `bytes` to the end of the log as this run left it; with `continued` they replace the
// last line's end first. False when the file is not as left (a new run, a failed write,
// another copy's log) or the write fails: the caller then writes the whole log.
bool AppendEntry(const QString& path, const QByteArray& bytes, bool continued, TLogSync sync)
{
    if (!written.known)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    bool done = ::fstat(fd, &st) == 0 && st.st_dev == written.device && st.st_ino == written.inode &&
                st.st_size == written.end && (!continued || ::ftruncate(fd, written.end - 2) == 0) &&
                WriteAll(fd, bytes) && (sync == TLogSync::Later || ::fsync(fd) == 0);
    if (done)
        written.end = (continued ? written.end - 2 : written.end) + bytes.size();
    ::close(fd);
    return done;
}

void RewriteLog(const QString& path)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : std::as_const(LogLines)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Replaced whole and atomically (and synced), so a crash or a full disk never leaves half a log.
    WriteFileAtomically(path, bytes);
    struct stat st {};
    written.known = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    written.device = st.st_dev;
    written.inode = st.st_ino;
    written.end = st.st_size;
}

// The first entry of a run writes the whole log; later ones are appended. Copies logging into
// one folder take turns. A log that cannot be written must not stop the program.
void SaveEntry(const QByteArray& bytes, bool continued, TLogSync sync)
{
    const QString path = LogPath(QStringLiteral("Log.txt"));
    try {
        // A log is not worth a frozen window: another holder gets a moment, not longer.
        TFileLock lock(path + QStringLiteral(".lock"), 500);
        if (!AppendEntry(path, bytes, continued, sync))
            RewriteLog(path);
    } catch (const EFileError&) {
        written.known = false;
    }
}
} // namespace

QString LogFolder()
{
    return logFolder;
}

void SetLogFolder(const QString& folder)
{
    written.known = false;
    logFolder = WithTrailingSlash(folder);
}

QString LogEntryText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (t.size() > 202)
        t = t.left(200) + QStringLiteral("...");
    return t;
}

void WriteLog(const QString& text, bool newLine, TLogSync sync)
{
    if (!DebugMode)
        return;
    const QString entry = LogEntryText(text);
    const bool continued = !newLine && !LogLines.isEmpty();
    QString added;
    if (continued) {
        added = QLatin1Char(' ') + entry;
        LogLines.last() += added;
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        const double timeOfDay = now.time().msecsSinceStartOfDay() / MsPerDay;
        added = QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                TimeToText(timeOfDay) + QStringLiteral(" : ") + entry;
        LogLines << added;
    }
    SaveEntry(added.toUtf8() + "\r\n", continued, sync);
}

void RotateLogs()
{
    written.known = false;
    if (!DebugMode)
        return;
    CopyOver(LogPath(QStringLiteral("Log_2.txt")), LogPath(QStringLiteral("Log_3.txt")));
    CopyOver(LogPath(QStringLiteral("Log.txt")), LogPath(QStringLiteral("Log_2.txt")));
}

TLogSummaryFacts ReadLogSummaryFacts()
{
    TLogSummaryFacts facts;
    facts.version = GetAppVersion();
    facts.os = OsDescription();
    facts.is64Bit = Is64BitOs();
    facts.cpuBrand = ReadCpuBrand();
    facts.cpuMhz = ReadCpuMhz();
    facts.ramBytes = ReadTotalMemory();
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            facts.screen = screen->size() * screen->devicePixelRatio();
    }
    return facts;
}

QStringList SummaryLines(const TLogSummaryFacts& facts)
{
    QStringList lines;
    lines << QStringLiteral("Version: ") + facts.version;
    if (!facts.os.isEmpty())
        lines << QStringLiteral("OS: ") + facts.os +
                     (facts.is64Bit ? QStringLiteral(" x64") : QStringLiteral(" x32"));
    if (!facts.cpuBrand.isEmpty())
        lines << QStringLiteral("CPU: ") + facts.cpuBrand.trimmed().left(48).trimmed() +
                     QStringLiteral(" (") + QString::number(facts.cpuMhz) + QLatin1Char(')');
    if (facts.ramBytes > 0)
        lines << QStringLiteral("RAM: ") + QString::number(facts.ramBytes / 1048576) + QStringLiteral(" MB");
    if (facts.screen.isValid() && !facts.screen.isEmpty())
        lines << QStringLiteral("RES: ") + QString::number(facts.screen.width()) + QLatin1Char('x') +
                     QString::number(facts.screen.height());
    return lines;
}

void LogSystemInfo()
{
    LogLines << SummaryLines(ReadLogSummaryFacts());
}
