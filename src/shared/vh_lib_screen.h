#pragma once
// Screen, DPI and window-placement routines of the utility library.
class QWidget;
class QRect;

// Logical pixels per inch of the primary screen / 96; 1.0 when the screen reports 0.
double DpiFactor();
// n at 96 pixels per inch, otherwise DpiFactor() * n rounded to nearest, halves to even.
int ScaleDpi(int n);
// The work area (screen minus panels) of the monitor that holds the window.
QRect WorkAreaOf(const QWidget* form);
// Moves the window back onto its work area: right and bottom first, then left and top, so a
// window larger than the area ends aligned to its left and top. Leaves maximised and
// minimised windows alone.
void KeepOnWorkArea(QWidget* form);
// Shrinks the window to the work area's height and width where it is larger.
void FitToWorkArea(QWidget* form);
// Centres the window's frame on its work area.
void CenterOnWorkArea(QWidget* form);
// The face name under which the digits font is registered.
const char* DigitsFontName();
