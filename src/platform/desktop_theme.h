#pragma once
// The desktop's appearance preferences for applications: light or dark, and high contrast.
// It only reports them; which look the program takes is the main window's decision.
#include <functional>

// What the desktop's settings portal says: no answer, no preference, dark or light.
enum class TColorScheme { Unknown, NoPreference, PreferDark, PreferLight };

class IDesktopTheme {
public:
    virtual ~IDesktopTheme() = default;
    virtual TColorScheme ColorScheme() = 0;
    // Whether the desktop's palette has a light window colour; the answer when the desktop
    // states no preference.
    virtual bool PaletteIsLight() = 0;
    // Whether the desktop asks for high contrast.
    virtual bool HighContrast() = 0;
    // Called on the main thread whenever the desktop announces a change of the colour scheme
    // or the contrast; one handler, replaced by the next call (an empty one removes it).
    virtual void SetChangedHandler(std::function<void()> handler) = 0;
};

// The freedesktop settings portal over the session bus, when one answers quickly; the
// palette the desktop gave the application otherwise.
IDesktopTheme& DesktopTheme();
void SetDesktopTheme(IDesktopTheme* theme);

// Remembers the desktop's own palette while the application palette is still the desktop's;
// the program calls it before it sets a palette of its own, so the palette fallback keeps
// reading the desktop and not the program's night colours.
void NoteDesktopPalette();
