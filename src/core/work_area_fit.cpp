#include "core/work_area_fit.h"

#include <algorithm>

namespace {
// Far beyond any desktop, and small enough that sums of two stay within an int.
constexpr qint64 Limit = 1 << 24;

qint64 Bound(qint64 v, qint64 low)
{
    return std::clamp(v, low, Limit);
}

qint64 Overlap(qint64 a1, qint64 a2, qint64 b1, qint64 b2)
{
    return std::max<qint64>(0, std::min(a2, b2) - std::max(a1, b1));
}

// Distance of the interval [a1, a2) from [b1, b2), 0 when they meet.
qint64 Gap(qint64 a1, qint64 a2, qint64 b1, qint64 b2)
{
    return a2 <= b1 ? b1 - a2 : (b2 <= a1 ? a1 - b2 : 0);
}
} // namespace

QRect PullOntoWorkAreas(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& workAreas)
{
    left = Bound(left, -Limit);
    top = Bound(top, -Limit);
    width = Bound(width, 0);
    height = Bound(height, 0);
    if (workAreas.isEmpty())
        return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                     static_cast<int>(height));

    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestGap = 0;
    for (const QRect& area : workAreas) {
        const qint64 ax1 = area.x(), ax2 = ax1 + area.width(), ay1 = area.y(), ay2 = ay1 + area.height();
        // A window with no size still has a place: count its corner as one pixel.
        const qint64 w = std::max<qint64>(width, 1), h = std::max<qint64>(height, 1);
        const qint64 overlap = Overlap(left, left + w, ax1, ax2) * Overlap(top, top + h, ay1, ay2);
        const qint64 dx = Gap(left, left + w, ax1, ax2), dy = Gap(top, top + h, ay1, ay2);
        const qint64 gap = dx * dx + dy * dy;
        if (!best || overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
            best = &area;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    const QRect& area = *best;
    width = std::min<qint64>(width, area.width());
    height = std::min<qint64>(height, area.height());
    left = std::clamp<qint64>(left, area.x(), area.x() + area.width() - width);
    top = std::clamp<qint64>(top, area.y(), area.y() + area.height() - height);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}
