#pragma once
// Stand-ins for the VhLib routines this window needs, until the shared library's own land.
// Each follows the documented behaviour of its namesake, so switching is a rename.
class QLabel;
class QWidget;

namespace FloatingSeam {
// Screen pixels per inch / 96 of the primary screen, 1.0 when the screen reports 0.
double DpiFactor();
// n at 96 pixels per inch, otherwise DpiFactor * n rounded to the nearest, halves to even.
int ScaleDpi(int n);
// Pushes a normal-state window back inside the work area of its screen.
void KeepOnWorkArea(QWidget* form);
// Sizes the label's font so that its text fills it: width and height, or height only.
void FitLabelFont(QLabel* label, bool heightOnly);
// Shows nothing new: raises and activates a visible window.
void BringWindowToFront(QWidget* window);
} // namespace FloatingSeam
