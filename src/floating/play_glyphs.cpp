/*
 * Draws the floating window's button glyphs into transparent pixmaps, chosen by index: a filled
 * triangle for start and a square for stop, grey strokes for reset and lap, and corner marks for
 * the full-screen pair. The light and night versions of the full-screen pair differ only in
 * colour. Every shape is laid out in fractions of the square's side, so one drawing serves every
 * size. Any index without a case returns the cleared, empty pixmap.
 */
#include "floating/play_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
// Example at s = 20: a = 3.6, b = 16.4, k = 5; outward, the top-left mark has its corner at (3.6,
// 3.6) with arms running to 8.6 along each axis, while inward its corner moves to (8.6, 8.6) and
// the arms run back out to 3.6.
void Corners(QPainter& p, double s, bool outward, const QColor& c)
{
    // Four corner marks, pointing out (enter full screen) or in (leave it).
    QPen pen(c, std::max(1.0, s / 10.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    const double a = s * 0.18, b = s * 0.82, k = s * 0.25;
    const double in = outward ? 1 : -1;
    const QPointF corners[4] = {{a, a}, {b, a}, {a, b}, {b, b}};
    for (const QPointF& q : corners) {
        const double dx = (q.x() < s / 2 ? 1 : -1) * k * in;
        const double dy = (q.y() < s / 2 ? 1 : -1) * k * in;
        const QPointF o = outward ? q : QPointF(q.x() - dx, q.y() - dy);
        p.drawLine(o, QPointF(o.x() + dx, o.y()));
        p.drawLine(o, QPointF(o.x(), o.y() + dy));
    }
}
} // namespace

QPixmap PaintPlayGlyph(int index, int size, qreal devicePixelRatio)
{
    // Allocated in device pixels and then tagged with the ratio, so the painter still works in
    // size units: a size of 16 at ratio 1.5 gives a 24 by 24 pixmap drawn as 16 by 16.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QColor green(0x2E, 0x9E, 0x44), red(0xD8, 0x3B, 0x3B), grey(0x80, 0x80, 0x80),
        light(0xE0, 0xE0, 0xE0);
    switch (index) {
    case 0: { // start
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({{s * 0.25, s * 0.15}, {s * 0.85, s * 0.5}, {s * 0.25, s * 0.85}}));
        break;
    }
    case 2: // stop
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        break;
    case 3: { // reset: an open circle with an arrow head
        QPen pen(grey, std::max(1.0, s / 8.0), Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        const QRectF r(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
        // Angles are in sixteenths of a degree: starting at twelve o'clock, the arc sweeps 270
        // degrees anticlockwise and leaves the top-right quarter open, where the arrow head below
        // points right.
        p.drawArc(r, 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        p.drawPolygon(QPolygonF({{s * 0.42, s * 0.05}, {s * 0.62, s * 0.2}, {s * 0.42, s * 0.35}}));
        break;
    }
    case 4: { // lap: a flag on a pole
        p.setPen(QPen(grey, std::max(1.0, s / 10.0)));
        p.drawLine(QPointF(s * 0.25, s * 0.12), QPointF(s * 0.25, s * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        p.drawPolygon(QPolygonF({{s * 0.3, s * 0.12}, {s * 0.82, s * 0.3}, {s * 0.3, s * 0.5}}));
        break;
    }
    case 7: Corners(p, s, true, grey); break;
    case 8: Corners(p, s, false, grey); break;
    case 10: Corners(p, s, true, light); break;
    case 11: Corners(p, s, false, light); break;
    default: break;
    }
    return pm;
}
