#pragma once
// The row gradient of the laps list as plain numbers: which colour each pixel row gets. The
// painter only draws the rows; all rounding lives here so it can be checked by hand.
#include <QList>
#include <QtGlobal>

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the
// result does not fit 32 bits (the platform routine the arithmetic was designed with).
int MulDiv(int a, int b, int c);

// Colours are 0xBBGGRR (red in the low byte). Returns one colour per pixel row, top first:
// from a at the top through the middle colour (share/200 of the way to b) at row height/2,
// on to b at the bottom. Equal colours give a flat fill; a height below 1 gives no rows.
QList<quint32> GradientRowColors(quint32 a, quint32 b, int height, int share);

// The share the laps list uses.
inline constexpr int ListGradientShare = 41;
