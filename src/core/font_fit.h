#pragma once
// The one font-size search (the main readout, the floating readout, any label fitted to its
// box), apart from any font machinery: the caller measures.
#include <QSizeF>
#include <functional>

inline constexpr int MinFontPoints = 4;
inline constexpr int MaxFontPoints = 1000;

// The text's extent at a point size.
using TMeasureText = std::function<QSizeF(int points)>;

// The size a one-point walk reaches: from `start` it grows while the text is narrower than
// `widthLimit` and lower than `height`, up to 1000 points, then shrinks while it is wider or
// higher, down to 4; so a size that exactly reaches a limit while growing stays, and a font
// already under 4 points is only ever grown. Found in a handful of measurements (doubling, then
// halving the step) for text whose extents do not shrink as the size grows: a first fit in a
// 4K window would otherwise measure some 500 sizes, each a fresh font load. No size is
// measured twice.
int FitFontPoints(int start, qreal widthLimit, qreal height, const TMeasureText& measure);

// The one-point walk itself, the reference the fast search is checked against.
int FitFontPointsStepwise(int start, qreal widthLimit, qreal height, const TMeasureText& measure);
