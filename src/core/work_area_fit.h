#pragma once
// Where a window stored in a file may land: the stored numbers can be anything (another
// machine's monitors, a hand edit, damage), and a window must never end up where no screen
// shows it. Pure geometry: the caller supplies the work areas.
#include <QList>
#include <QRect>

// The stored rectangle, shrunk to fit and moved onto one work area: the one it overlaps most,
// else the one nearest to it. Without any work area the values are only bounded.
QRect PullOntoWorkAreas(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& workAreas);
