#pragma once
// The application-wide look: the style with the menu painter, and the palette that every
// window, menu and dialog takes. It does not choose the look (the main window does, from the
// theme and high contrast), and colours no control of its own.
#include <QPalette>

enum class TLook {
    Light,   // the light theme
    Night,   // the night theme
    Desktop, // the desktop's own style and palette (high contrast)
};

// Sets the style and palette for look, and MenusLight. Changes only what differs, so a
// palette-change handler that calls it again ends after one round.
void ApplyLook(TLook look);

QPalette NightPalette();
// The light theme's palette: the desktop's own when it is light, else the style's light one.
QPalette LightPalette();
// The colour the style outlines the keyboard focus with, in a palette.
QColor FocusOutlineOf(const QPalette& palette);
