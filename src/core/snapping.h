#pragma once
// Where a window that the program moves itself comes to rest: pulled onto the edges of the work
// area and of other copies' windows when it comes close. Pure maths on rectangles; reading the
// work area or the list of copies is the caller's business.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The platform's snap distance, in pixels.
inline constexpr int SnapDistance = 10;

// v becomes t when the two are closer than distance.
int SnapCoordinate(int v, int t, int distance = SnapDistance);

// Snaps a proposed top-left position of a window of the given size. The work-area edges are
// tried first, then each copy's rectangle in list order; a later target within reach wins.
// Windows that touch a copy share one pixel column or row with it.
QPoint SnapWindowPosition(QPoint proposed, QSize size, const QRect& workArea,
                          const QList<QRect>& copies = {}, int distance = SnapDistance);

// The rectangle moved back inside the work area: right and bottom edges first, then left and
// top, so a rectangle larger than the work area ends aligned to its left and top.
QRect KeepRectOnWorkArea(QRect rect, const QRect& workArea);
