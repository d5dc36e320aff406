/*
 * Builds the light and night colour sets that painters read through VhTheme, which starts as the
 * light set on white until a theme is applied. Set gives each row state one flat colour, used for
 * both gradient ends and the fill. Neither builder touches the font fields, so both sets keep the
 * struct's font defaults.
 */
#include "shared/vh_theme.h"

TVhTheme VhTheme = LightThemeColors(QColor(255, 255, 255));

namespace {
QColor Grey(int n)
{
    return QColor(n, n, n);
}

TVhThemeColors Set(const QColor& back, const QColor& border, const QColor& text)
{
    return {back, back, back, border, text};
}
} // namespace

TVhTheme LightThemeColors(const QColor& windowColor)
{
    TVhTheme t;
    t.Normal = Set(windowColor, Grey(176), Grey(40));
    t.Selected = Set(QColor(204, 232, 255), QColor(125, 162, 206), Grey(40));
    t.Hot = Set(QColor(229, 243, 255), QColor(125, 162, 206), Grey(40));
    t.FastestTint = QColor(200, 236, 208);
    t.SlowestTint = QColor(250, 212, 208);
    t.MarkText = Grey(40);
    t.FocusOutline = QColor(0, 95, 184);
    return t;
}

TVhTheme NightThemeColors()
{
    TVhTheme t;
    t.Normal = Set(Grey(25), Grey(43), Grey(255));
    t.Selected = Set(Grey(51), Grey(43), Grey(255));
    t.Hot = Set(Grey(77), Grey(43), Grey(255));
    t.FastestTint = QColor(30, 84, 46);
    t.SlowestTint = QColor(110, 36, 40);
    t.MarkText = Grey(255);
    t.FocusOutline = Grey(160);
    return t;
}
