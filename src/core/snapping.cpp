#include "core/snapping.h"

#include <cstdlib>

int SnapCoordinate(int v, int t, int distance)
{
    return std::abs(v - t) < distance ? t : v;
}

QPoint SnapWindowPosition(QPoint proposed, QSize size, const QRect& workArea,
                          const QList<QRect>& copies, int distance)
{
    // Right and bottom are exclusive edges here (left + width), as window rectangles are.
    const int w = size.width();
    const int h = size.height();
    int x = proposed.x();
    int y = proposed.y();
    auto right = [](const QRect& r) { return r.x() + r.width(); };
    auto bottom = [](const QRect& r) { return r.y() + r.height(); };

    x = SnapCoordinate(x, workArea.x(), distance);
    y = SnapCoordinate(y, workArea.y(), distance);
    x = SnapCoordinate(x, right(workArea) - w, distance);
    y = SnapCoordinate(y, bottom(workArea) - h, distance);
    for (const QRect& r : copies) {
        x = SnapCoordinate(x, r.x() - w + 1, distance);
        y = SnapCoordinate(y, r.y() - h + 1, distance);
        x = SnapCoordinate(x, right(r) - w, distance);
        y = SnapCoordinate(y, bottom(r) - h, distance);
        x = SnapCoordinate(x, r.x(), distance);
        y = SnapCoordinate(y, r.y(), distance);
        x = SnapCoordinate(x, right(r) - 1, distance);
        y = SnapCoordinate(y, bottom(r) - 1, distance);
    }
    return {x, y};
}

QRect KeepRectOnWorkArea(QRect rect, const QRect& workArea)
{
    const int waRight = workArea.x() + workArea.width();
    const int waBottom = workArea.y() + workArea.height();
    if (rect.x() + rect.width() > waRight)
        rect.moveLeft(waRight - rect.width());
    if (rect.y() + rect.height() > waBottom)
        rect.moveTop(waBottom - rect.height());
    if (rect.x() < workArea.x())
        rect.moveLeft(workArea.x());
    if (rect.y() < workArea.y())
        rect.moveTop(workArea.y());
    return rect;
}
