#include "core/font_fit.h"

#include <algorithm>

int FitFontPointsStepwise(int start, int widthLimit, int height, const TMeasureText& measure)
{
    int s = std::clamp(start, MinReadoutPoints, MaxReadoutPoints);
    for (QSize e = measure(s); e.width() < widthLimit && e.height() < height; e = measure(s)) {
        if (++s > MaxReadoutPoints) {
            s = MaxReadoutPoints;
            break;
        }
    }
    for (QSize e = measure(s); e.width() > widthLimit || e.height() > height; e = measure(s)) {
        if (--s < MinReadoutPoints) {
            s = MinReadoutPoints;
            break;
        }
    }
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

int FitFontPoints(int start, int widthLimit, int height, const TMeasureText& measure)
{
    auto grows = [&](int s) {
        const QSize e = measure(s);
        return e.width() < widthLimit && e.height() < height;
    };
    auto tooBig = [&](int s) {
        const QSize e = measure(s);
        return e.width() > widthLimit || e.height() > height;
    };
    int s = std::clamp(start, MinReadoutPoints, MaxReadoutPoints);
    if (s < MaxReadoutPoints && grows(s))
        s = FirstStop(s, MaxReadoutPoints, +1, [&](int x) { return !grows(x); });
    if (s > MinReadoutPoints && tooBig(s))
        s = FirstStop(s, MinReadoutPoints, -1, [&](int x) { return !tooBig(x); });
    return s;
}
