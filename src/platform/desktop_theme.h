#pragma once
// The desktop's light or dark preference for applications.

// What the desktop's settings portal says: no answer, no preference, dark or light.
enum class TColorScheme { Unknown, NoPreference, PreferDark, PreferLight };

class IDesktopTheme {
public:
    virtual ~IDesktopTheme() = default;
    virtual TColorScheme ColorScheme() = 0;
    // Whether the application palette's window colour is light; the answer when the desktop
    // states no preference.
    virtual bool PaletteIsLight() = 0;
};

// A theme whose answers a test sets.
class TFakeDesktopTheme final : public IDesktopTheme {
public:
    TColorScheme ColorScheme() override { return scheme; }
    bool PaletteIsLight() override { return paletteLight; }
    TColorScheme scheme = TColorScheme::Unknown;
    bool paletteLight = true;
};

// The freedesktop settings portal over the session bus, when one answers quickly.
IDesktopTheme& DesktopTheme();
void SetDesktopTheme(IDesktopTheme* theme);
