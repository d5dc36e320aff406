#pragma once
// The diagnostic log: off unless the program starts with the DEBUG switch. The whole log of
// the run is kept in memory; its first entry writes "Log.txt" whole, later ones are appended
// (the whole file is written again only when it is not as this run left it). The logs of the
// two runs before stay in "Log_2.txt" and "Log_3.txt". Nothing here ever stops the program.
#include <QSize>
#include <QString>
#include <QStringList>

extern bool DebugMode;
// The log of this run, summary lines first.
extern QStringList LogLines;

// The folder of the three log files (where "Data.ini" lives), ending in "/".
QString LogFolder();
void SetLogFolder(const QString& folder);

// Whether an appended entry is synced to the disk before WriteLog returns: only for entries
// that must outlive a crash of the machine (an error report), since a sync costs milliseconds.
enum class TLogSync { Later, Now };

// Records an entry: a new time-stamped line, or with newLine false an addition to the last
// line; then adds it to "Log.txt". Does nothing without DebugMode.
void WriteLog(const QString& text, bool newLine = true, TLogSync sync = TLogSync::Later);
// An entry's text as it is logged: CR LF pairs become spaces, more than 202 characters are
// cut to 200 and "...".
QString LogEntryText(const QString& text);

// Copies Log_2 over Log_3 and Log over Log_2; only in DebugMode.
void RotateLogs();

// What the summary is built from; an empty text or 0 is a fact that could not be read.
struct TLogSummaryFacts {
    QString version;
    QString os;
    bool is64Bit = false;
    QString cpuBrand;
    int cpuMhz = 0;
    qint64 ramBytes = 0;
    QSize screen;
};
TLogSummaryFacts ReadLogSummaryFacts();
// "Version: …", then "OS: …", "CPU: …", "RAM: … MB", "RES: WxH", each left out when its facts
// are missing.
QStringList SummaryLines(const TLogSummaryFacts& facts);
// Adds the summary of this machine to LogLines (in memory only).
void LogSystemInfo();
