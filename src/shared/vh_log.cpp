/*
 * Keeps this run's diagnostic log in LogLines and, after each WriteLog, writes all of it to
 * Log.txt in the folder given to SetLogFolder. WriteLog passes the text through LogEntryText, then
 * either starts a new time-stamped line or extends the last one, and calls SaveLog. SaveLog
 * rebuilds the whole file from memory as UTF-8 with CR LF line ends. RotateLogs has to run before
 * this run's first write; called later, it would copy this run's own log into Log_2. LogSystemInfo
 * adds lines to memory only, and they reach the disk with the next WriteLog.
 */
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

// Only WriteLog and RotateLogs check this flag; LogSystemInfo fills LogLines either way.
bool DebugMode = false;
QStringList LogLines;

namespace {
// Empty until SetLogFolder is called.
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
    // Copies into a ".new" side file first, so a failed copy leaves the target untouched; any side
    // file left from an earlier failure is removed before the copy.
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return;
    // QFile::rename does not overwrite, so the old target has to go first.
    QFile::remove(target);
    QFile::rename(temp, target);
}

void SaveLog()
{
    // UTF-8 byte-order mark, ahead of every line.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : std::as_const(LogLines)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Replaced whole and atomically, so a crash or a full disk never leaves half a log; copies
    // logging into one folder take turns. A log that cannot be written must not stop the program.
    const QString path = LogPath(QStringLiteral("Log.txt"));
    // Only EFileError is swallowed; any other exception still reaches the caller.
    try {
        // A log is not worth a frozen window: another holder gets a moment, not longer.
        TFileLock lock(path + QStringLiteral(".lock"), 500);
        WriteFileAtomically(path, bytes);
    } catch (const EFileError&) {
    }
}
} // namespace

QString LogFolder()
{
    return logFolder;
}

void SetLogFolder(const QString& folder)
{
    logFolder = WithTrailingSlash(folder);
}

QString LogEntryText(const QString& text)
{
    QString t = text;
    // Only CR LF pairs are replaced; a lone CR or LF stays in the entry.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // 202 characters are kept whole; 203 become the first 200 plus "...", which is 203 again.
    if (t.size() > 202)
        t = t.left(200) + QStringLiteral("...");
    return t;
}

void WriteLog(const QString& text, bool newLine)
{
    if (!DebugMode)
        return;
    const QString entry = LogEntryText(text);
    // The very first entry always gets its own stamped line, even with newLine false, because
    // there is no last line to extend.
    if (newLine || LogLines.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        // The time of day as a fraction of a day for TimeToText; noon gives 0.5.
        const double timeOfDay = now.time().msecsSinceStartOfDay() / MsPerDay;
        LogLines << QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                        TimeToText(timeOfDay) + QStringLiteral(" : ") + entry;
    } else {
        LogLines.last() += QLatin1Char(' ') + entry;
    }
    SaveLog();
}

void RotateLogs()
{
    if (!DebugMode)
        return;
    // Log_2 moves on before Log overwrites it; in the other order, the oldest log would be lost.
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
    // With no QGuiApplication, screen stays invalid and SummaryLines leaves out the RES line.
    if (qGuiApp) {
        // Size times pixel ratio gives device pixels: 1280x720 at ratio 1.5 becomes 1920x1080.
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
    // The brand is trimmed, cut to 48 characters, then trimmed again, so padding at either end of
    // the cut is dropped.
    if (!facts.cpuBrand.isEmpty())
        lines << QStringLiteral("CPU: ") + facts.cpuBrand.trimmed().left(48).trimmed() +
                     QStringLiteral(" (") + QString::number(facts.cpuMhz) + QLatin1Char(')');
    // Whole mebibytes by integer division: 8589934592 bytes give "RAM: 8192 MB".
    if (facts.ramBytes > 0)
        lines << QStringLiteral("RAM: ") + QString::number(facts.ramBytes / 1048576) + QStringLiteral(" MB");
    if (facts.screen.isValid() && !facts.screen.isEmpty())
        lines << QStringLiteral("RES: ") + QString::number(facts.screen.width()) + QLatin1Char('x') +
                     QString::number(facts.screen.height());
    return lines;
}

void LogSystemInfo()
{
    // Appends after anything already logged, so the summary leads only if this runs before the
    // first WriteLog.
    LogLines << SummaryLines(ReadLogSummaryFacts());
}
