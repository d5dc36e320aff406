#pragma once
#include "platform/desktop_theme.h"

// A desktop whose answers a test sets; Change() announces them as the portal would.
class TFakeDesktopTheme final : public IDesktopTheme {
public:
    TColorScheme ColorScheme() override { return scheme; }
    bool PaletteIsLight() override { return paletteLight; }
    bool HighContrast() override { return highContrast; }
    void SetChangedHandler(std::function<void()> handler) override { changed = std::move(handler); }
    void Change()
    {
        if (changed)
            changed();
    }
    TColorScheme scheme = TColorScheme::Unknown;
    bool paletteLight = true;
    bool highContrast = false;
    std::function<void()> changed;
};
