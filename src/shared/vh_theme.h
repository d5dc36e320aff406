#pragma once
// The colours and row font that the laps list and the floating window paint with, for the
// theme in force. Filled when a theme is applied; read by painters only.
#include <QColor>
#include <QFlags>
#include <QString>

struct TVhThemeColors {
    QColor GradientTop;
    QColor GradientBottom;
    QColor Fill;
    QColor Border;
    QColor Text;
};

// The row font's style, a set of these.
enum class TFontStyle : quint8 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

struct TVhTheme {
    TVhThemeColors Normal;
    TVhThemeColors Selected;
    TVhThemeColors Hot;
    // The fastest and slowest lap marks: tints, and the colour of their glyph, word and frame.
    // A tint that is not valid (high contrast) leaves the mark in the text colour alone.
    QColor FastestTint;
    QColor SlowestTint;
    QColor MarkText;
    // The outline of the selected row (one pixel) and of the focused one (two): at least 3:1
    // against every row colour, so the row Delete will remove can be seen.
    QColor FocusOutline;
    quint16 FontSize = 10;
    QString FontName = QStringLiteral("Tahoma");
    TFontStyles FontStyle;
};

// The light and night colour sets; windowColor stands for the system window colour.
TVhTheme LightThemeColors(const QColor& windowColor);
TVhTheme NightThemeColors();

extern TVhTheme VhTheme;
