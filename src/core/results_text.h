#pragma once
// The results text of the clipboard and the text file: one line per lap, newest first, the
// running lap on line 1; TAB-separated columns "lap name, lap time, total"; CR LF after every
// line. Building and reading it are pure; the main window gathers the values and does the
// clipboard, the dialogs and the files.
#include "core/text_lines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

struct TResultsValues {
    QString lapPrefix;  // "Lap " in English: the lap caption and the unit separator
    double lap = 0;     // the running lap (days)
    double total = 0;   // the total (days)
    QList<double> laps; // total at each lap, oldest first
    bool showDays = false;
};

// One time field: "hh:nn:ss.zzz" with the locale's separator, and "Nd " in front with showDays.
QString FormatExportTime(double t, bool showDays, const QString& timeSeparator);

// The lines, newest first, without line ends.
QStringList BuildResultsLines(const TResultsValues& values, const QString& timeSeparator);
// The lines joined, each followed by CR LF (the clipboard text and the file's text).
QString JoinResultsLines(const QStringList& lines);
// The file's bytes: UTF-8 with a byte-order mark.
QByteArray EncodeResultsFile(const QStringList& lines);

// A results file's text: by its byte-order mark (UTF-8, UTF-16, UTF-32); without one UTF-8
// when the bytes are valid UTF-8, else the Western Windows code page older files were saved in.
QString DecodeResultsFile(const QByteArray& bytes);
// Its lines: SplitLines of core/text_lines.h.

// A field's value in days: an optional "<days>d " part, then TextToTime of the rest.
double ReadResultsField(QStringView field);
// The same, telling a field that does not read (none) from one that reads as zero.
std::optional<double> ReadResultsFieldIfAny(QStringView field);

struct TResultsLine {
    double lap = 0;
    double total = 0;
    bool readable = false; // both fields read as times (zero included)
};
// Column 2 and column 3 of a line, by position; column 1 (the lap name) is ignored.
TResultsLine ReadResultsLine(QStringView line);

struct TLoadedResults {
    bool readable = false; // the first line has a lap time and a total that read, zero or not
    bool loaded = false;   // false: the first line holds no non-zero lap and total
    double lap = 0;
    double total = 0;
    QList<double> laps; // oldest first; lines whose total reads as 0 are left out
};
TLoadedResults ParseResultsLines(const QStringList& lines);
