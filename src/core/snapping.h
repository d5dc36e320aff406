#pragma once
// Where a window lands when the program places it near the work area's edges or beside
// another copy's window. Pure geometry: the caller supplies the rectangles.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr int SnapDistance = 10;

// v := t when |v - t| < distance.
void SnapCoordinate(int& v, int t, int distance = SnapDistance);

// The position for a window of `size` proposed at `pos`: snapped to the work area's edges,
// then to each other window in order (so a later target within reach wins). Beside another
// window the two share one pixel column or row. `others` must not hold the window itself.
QPoint SnapWindowPosition(QPoint pos, QSize size, const QRect& workArea, const QList<QRect>& others,
                          int distance = SnapDistance);
