#pragma once
#include <QString>

// Readout text of a duration (days). The layout follows showDays/showHours, which the caller
// derives from the total, not from the value itself, so a lap takes the total's layout.
// timeFormat: 0 = ms, 1 = hundredths, 2 = tenths, 3 (or anything else) = whole seconds.
QString FormatElapsed(double duration, int timeFormat, bool showDays, bool showHours,
                      const QString& timeSeparator);
