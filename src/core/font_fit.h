#pragma once
// The readout's font-size search, apart from any font machinery: the caller measures.
#include <QSize>
#include <functional>

inline constexpr int MinReadoutPoints = 4;
inline constexpr int MaxReadoutPoints = 1000;

using TMeasureText = std::function<QSize(int points)>;

// Grows from `start` one point at a time while the text (measured at a size) is narrower than
// `widthLimit` and lower than `height`, then shrinks while it is wider or higher; stays within
// 4..1000. Both loops always run, so a size that exactly reaches a limit while growing stays.
int FitFontPointsStepwise(int start, int widthLimit, int height, const TMeasureText& measure);

// The same result in a handful of measurements (doubling, then halving the step), for text
// whose extents do not shrink as the size grows. A first fit in a 4K window would otherwise
// measure some 500 sizes, each a fresh font load.
int FitFontPoints(int start, int widthLimit, int height, const TMeasureText& measure);
