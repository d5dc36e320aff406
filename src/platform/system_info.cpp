/*
 * Reads processor, memory and system facts, mostly from text files under /proc and /sys. Each Read
 * function fetches a file through ReadSmallFile and hands its text to a parser that works on plain
 * text, so the parsers can be tried on sample text. An unreadable file gives empty text, which the
 * parsers turn into an empty name or 0.
 */
#include "platform/system_info.h"

#include "core/paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <cmath>

namespace {
QString ReadSmallFile(const QString& path)
{
    QFile f(path);
    // Files under /proc report size 0; read to the end instead.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB (1 << 20 bytes) is read, decoded as UTF-8.
    return QString::fromUtf8(f.read(1 << 20));
}

// The value of the first "key : value" line whose key matches, trimmed.
QString FieldValue(const QString& text, const QString& key)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first colon splits the line, so a value that holds colons is kept whole; the
        // key is matched without regard to case.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

QString CpuBrandFromCpuInfo(const QString& cpuinfo)
{
    for (const char* key : {"model name", "Hardware", "Processor"}) {
        const QString v = FieldValue(cpuinfo, QLatin1String(key)).simplified();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

int CpuMhzFromCpuInfo(const QString& cpuinfo)
{
    bool ok = false;
    const double mhz = FieldValue(cpuinfo, QStringLiteral("cpu MHz")).toDouble(&ok);
    // Example: "cpu MHz : 2394.6" rounds to 2395; text that is not a positive number gives 0.
    return ok && mhz > 0 ? static_cast<int>(std::lround(mhz)) : 0;
}

qint64 MemTotalFromMemInfo(const QString& meminfo)
{
    static const QRegularExpression re(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(meminfo);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 kb = m.captured(1).toLongLong(&ok);
    // The kernel's kB are taken as 1024 bytes, so 2048 kB gives 2097152.
    return ok ? kb * 1024 : 0;
}

QString ReadCpuBrand()
{
    return CpuBrandFromCpuInfo(ReadSmallFile(QStringLiteral("/proc/cpuinfo")));
}

int ReadCpuMhz()
{
    bool ok = false;
    const qint64 khz = ReadSmallFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
                           .trimmed()
                           .toLongLong(&ok);
    // cpuinfo_max_freq is in kHz, so 3600000 gives 3600; a missing or zero value falls back to
    // /proc/cpuinfo.
    if (ok && khz > 0)
        return static_cast<int>(khz / 1000);
    return CpuMhzFromCpuInfo(ReadSmallFile(QStringLiteral("/proc/cpuinfo")));
}

qint64 ReadTotalMemory()
{
    return MemTotalFromMemInfo(ReadSmallFile(QStringLiteral("/proc/meminfo")));
}

QString OsDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QLatin1Char(')');
}

bool Is64BitOs()
{
    // True for architecture names that hold "64", such as x86_64 or arm64.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

bool InFlatpakSandbox(const QString& rootFolder)
{
    return QFile::exists(JoinPath(rootFolder, QStringLiteral(".flatpak-info")));
}
