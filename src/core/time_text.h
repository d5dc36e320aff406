#pragma once
// Time-of-day text of the results file: "hh:nn:ss.zzz" with the locale's time separator in
// place of each ":". Days are not handled here; the results format adds them in front.
#include <QString>
#include <QStringView>
#include <optional>

// t (days) as "hh:nn:ss.zzz", rounded to whole milliseconds; hours wrap at 24. The magnitude
// is written, so a negative duration reads like its positive twin.
QString TimeToText(double t, const QString& timeSeparator);

// Reads "hh:nn:ss.zzz" (or the nine-character "nn:ss.zzz") by position, whatever the
// separators are. Milliseconds that do not read count as 0; anything else that does not read,
// or is out of range for a time of day, gives 0. Result in days.
double TextToTime(QStringView text);
// The same, telling a text that does not read (none) from one that reads as zero.
std::optional<double> ReadTimeText(QStringView text);

// A run of 1 to 9 ASCII digits as a number; -1 for anything else (signs, blanks, empty).
int ReadDigits(QStringView text);
