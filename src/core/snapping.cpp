/*
 * Moves a window's top-left corner onto nearby edges: first the work area's inner edges, then each
 * other window's edges. Every target is tested against the coordinate as already snapped, so a
 * later target within reach wins.
 */
#include "core/snapping.h"

#include <cstdlib>

void SnapCoordinate(int& v, int t, int distance)
{
    // The window must be strictly closer than distance. With distance 10, a gap of 9 pixels snaps
    // and a gap of 10 does not.
    if (std::abs(v - t) < distance)
        v = t;
}

QPoint SnapWindowPosition(QPoint pos, QSize size, const QRect& workArea, const QList<QRect>& others,
                          int distance)
{
    int x = pos.x();
    int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    // Right and bottom are exclusive edges here (left + width).
    auto right = [](const QRect& r) { return r.x() + r.width(); };
    auto bottom = [](const QRect& r) { return r.y() + r.height(); };
    SnapCoordinate(x, workArea.x(), distance);
    SnapCoordinate(y, workArea.y(), distance);
    SnapCoordinate(x, right(workArea) - w, distance);
    SnapCoordinate(y, bottom(workArea) - h, distance);
    for (const QRect& r : others) {
        // Places the window beside r on its left with one pixel of overlap, since x + w = r.x() +
        // 1.
        SnapCoordinate(x, r.x() - w + 1, distance);
        SnapCoordinate(y, r.y() - h + 1, distance);
        SnapCoordinate(x, right(r) - w, distance);
        SnapCoordinate(y, bottom(r) - h, distance);
        SnapCoordinate(x, r.x(), distance);
        SnapCoordinate(y, r.y(), distance);
        SnapCoordinate(x, right(r) - 1, distance);
        SnapCoordinate(y, bottom(r) - 1, distance);
    }
    return {x, y};
}
