#pragma once
// The colours and row font that the laps list and the floating window paint with, for the
// theme in force. Filled when a theme is applied; read by painters only.
#include <QColor>
#include <QFont>
#include <QString>

struct TVhThemeColors {
    QColor GradientTop;
    QColor GradientBottom;
    QColor Fill;
    QColor Border;
    QColor Text;
};

struct TVhTheme {
    TVhThemeColors Normal;
    TVhThemeColors Selected;
    TVhThemeColors Hot;
    quint16 FontSize = 10;
    QString FontName = QStringLiteral("Tahoma");
    QFont::Style FontStyle = QFont::StyleNormal;
};

// The light and night colour sets; windowColor stands for the system window colour.
TVhTheme LightThemeColors(const QColor& windowColor);
TVhTheme NightThemeColors();

extern TVhTheme VhTheme;
