#pragma once
// A real window's placement in the settings store: what the window system says about the
// window goes in, and the stored place comes back onto a screen. The values and their
// arithmetic are TAppIni's (settings/app_ini.h); this is the side that touches widgets.
#include <QString>

class QWidget;
class TAppIni;

// Writes the window's placement under `name` (its class name when empty).
void SaveWindowPlacement(TAppIni& ini, QWidget* window, const QString& name = {});
// A window whose designed position centres it sets the dynamic property "CenteredPosition"
// to true; it is then centred on its screen's work area first, and the stored values (where
// there are any) move it from there.
void LoadWindowPlacement(TAppIni& ini, QWidget* window, const QString& name = {});
