#pragma once
// Keeping a window on its monitor's work area: pure geometry, the caller reads the areas.
#include <QRect>

// The rectangle moved back inside the work area: right and bottom edges first, then left and
// top, so a rectangle larger than the work area ends aligned to its left and top.
QRect KeepRectOnWorkArea(QRect rect, const QRect& workArea);
