/*
 * Moves a rectangle back inside a work area without resizing it.
 */
#include "core/work_area.h"

QRect KeepRectOnWorkArea(QRect rect, const QRect& workArea)
{
    // Right and bottom are exclusive edges here (left + width).
    const int waRight = workArea.x() + workArea.width();
    const int waBottom = workArea.y() + workArea.height();
    // For an area at x 0 with width 1920, a rectangle at x 1800 with width 300 moves left to 1620.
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
