#include "core/font_fit.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
bool HasRoom(const QSizeF& e, qreal widthLimit, qreal height)
{
    return e.width() < widthLimit && e.height() < height;
}

bool TooBig(const QSizeF& e, qreal widthLimit, qreal height)
{
    return e.width() > widthLimit || e.height() > height;
}
} // namespace

int FitFontPointsStepwise(int start, qreal widthLimit, qreal height, const TMeasureText& measure)
{
    auto grows = [&](int s) { return HasRoom(measure(s), widthLimit, height); };
    auto tooBig = [&](int s) { return TooBig(measure(s), widthLimit, height); };
    int s = std::clamp(start, 1, MaxFontPoints);
    while (s < MaxFontPoints && grows(s))
        ++s;
    while (s > MinFontPoints && tooBig(s))
        --s;
    return s;
}

namespace {
// The first size in (from, to] for which stop(size) holds, walking as if one point at a time;
// `to` when none does. stop must not turn back to false as sizes move away from `from`.
template <typename Stop> int FirstStop(int from, int to, int dir, Stop stop)
{
    // Gallop: from + dir, from + 3 dir, from + 7 dir, ... until stop or the end.
    int good = from; // last size known not to stop
    int step = 1;
    int bad = to + dir; // first size known to stop (or past the end)
    for (;;) {
        int probe = good + dir * step;
        if ((to - probe) * dir < 0)
            probe = to;
        if (stop(probe)) {
            bad = probe;
            break;
        }
        good = probe;
        if (probe == to)
            return to;
        step *= 2;
    }
    // Bisect between good (no stop) and bad (stop).
    while ((bad - good) * dir > 1) {
        const int mid = good + (bad - good) / 2;
        if (stop(mid))
            bad = mid;
        else
            good = mid;
    }
    return bad;
}
} // namespace

int FitFontPoints(int start, qreal widthLimit, qreal height, const TMeasureText& measure)
{
    // Each measurement may load a font; the two phases ask for their meeting size twice.
    std::vector<std::pair<int, QSizeF>> measured;
    auto extent = [&](int s) {
        for (const auto& [points, e] : measured)
            if (points == s)
                return e;
        return measured.emplace_back(s, measure(s)).second;
    };
    auto grows = [&](int s) { return HasRoom(extent(s), widthLimit, height); };
    auto tooBig = [&](int s) { return TooBig(extent(s), widthLimit, height); };
    int s = std::clamp(start, 1, MaxFontPoints);
    if (s < MaxFontPoints && grows(s))
        s = FirstStop(s, MaxFontPoints, +1, [&](int x) { return !grows(x); });
    if (s > MinFontPoints && tooBig(s))
        s = FirstStop(s, MinFontPoints, -1, [&](int x) { return !tooBig(x); });
    return s;
}
