#pragma once
// The small glyphs of the floating window's buttons, by their index in the play image lists
// (0 start, 2 stop, 3 reset, 4 lap, 7/8 full screen on/off light, 10/11 the same for night).
// Drawn here until the program's icon set provides the lists; the window only knows indices.
#include <QPixmap>

// A square glyph of size x size device-independent pixels; an unknown index gives an empty one.
QPixmap PaintPlayGlyph(int index, int size, qreal devicePixelRatio);
