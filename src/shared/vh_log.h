#pragma once
// The diagnostic log: off unless the program starts with the DEBUG switch. The whole log of
// the run is kept in memory and "Log.txt" is rewritten from it after every entry; the logs of
// the two runs before stay in "Log_2.txt" and "Log_3.txt". Nothing here ever stops the program.
#include <QSize>
#include <QString>
#include <QStringList>

extern bool DebugMode;
// The log of this run, summary lines first.
extern QStringList LogLines;

// The folder of the three log files (where "Data.ini" lives), ending in "/".
QString LogFolder();
void SetLogFolder(const QString& folder);

// Records an entry: a new time-stamped line, or with newLine false an addition to the last
// line; then rewrites "Log.txt". Does nothing without DebugMode.
void WriteLog(const QString& text, bool newLine = true);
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
