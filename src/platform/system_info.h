#pragma once
// Facts about the machine for the log's summary and the edition flags. Each reader returns an
// empty text or 0 when its source cannot be read.
#include <QString>

// The processor's brand name from the text of /proc/cpuinfo ("model name", else "Hardware"
// or "Processor"), blanks trimmed; empty when none is given.
QString CpuBrandFromCpuInfo(const QString& cpuinfo);
// The first "cpu MHz" of /proc/cpuinfo as a whole number; 0 when none is given.
int CpuMhzFromCpuInfo(const QString& cpuinfo);
// "MemTotal" of /proc/meminfo in bytes; 0 when missing or unreadable.
qint64 MemTotalFromMemInfo(const QString& meminfo);

QString ReadCpuBrand();
// The rated clock (cpufreq's maximum) where the kernel gives it, else the current one.
int ReadCpuMhz();
qint64 ReadTotalMemory();
// Operating system name, kernel and version, e.g. "Debian GNU/Linux 12 (bookworm) (linux 6.1.0)".
QString OsDescription();
bool Is64BitOs();
// True inside a Flatpak sandbox: the file ".flatpak-info" at the root of rootFolder.
bool InFlatpakSandbox(const QString& rootFolder = QStringLiteral("/"));
