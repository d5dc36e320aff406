// Contrast of what shows where the keyboard is and which lap is chosen, computed from the
// theme colours of both themes: at least 3:1 against what surrounds it.
#include "core/contrast.h"
#include "main/app_look.h"
#include "main/menu_painter.h"
#include "shared/vh_theme.h"

#include <QColor>
#include <gtest/gtest.h>
#include <iostream>

namespace {
// The colours are held as functions, so palettes and theme colours are computed when the test
// runs, not when the cases are registered.
struct ContrastCase {
    const char* name;
    std::function<QColor()> foreground;
    std::function<QColor()> background;
};
void PrintTo(const ContrastCase& c, std::ostream* os)
{
    *os << c.name;
}

// Drops the alpha byte and keeps only the 24 bits of red, green and blue. For example, opaque
// 0xFF2040A0 becomes 0x2040A0.
quint32 Rgb(const QColor& c)
{
    return c.rgb() & 0xFFFFFF;
}

// A neutral grey with all three channels at n. Grey(243) is the light theme's readout panel.
QColor Grey(int n)
{
    return QColor(n, n, n);
}

class Contrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(Contrast, IsAtLeastThreeToOne)
{
    const ContrastCase& c = GetParam();
    const QColor fg = c.foreground();
    const QColor bg = c.background();
    // The ratio is printed even when the check passes, so the log shows every pair of colours and
    // its margin over 3:1.
    const double ratio = ContrastRatio(Rgb(fg), Rgb(bg));
    std::cout << "  " << c.name << ": " << fg.name().toStdString() << " on " << bg.name().toStdString()
              << " = " << QString::number(ratio, 'f', 2).toStdString() << ":1\n";
    EXPECT_GE(ratio, 3.0);
}

// The readout panel is grey 243 in the light theme and black at night; the big buttons stand
// on it with the palette's button face.
INSTANTIATE_TEST_SUITE_P(
    Themes, Contrast,
    ::testing::Values(
        ContrastCase{"light_focus_outline_on_the_readout_panel",
                     [] { return FocusOutlineOf(LightPalette()); }, [] { return Grey(243); }},
        ContrastCase{"light_focus_outline_on_a_button", [] { return FocusOutlineOf(LightPalette()); },
                     [] { return LightPalette().color(QPalette::Button); }},
        ContrastCase{"night_focus_outline_on_the_readout_panel",
                     [] { return FocusOutlineOf(NightPalette()); }, [] { return QColor(Qt::black); }},
        ContrastCase{"night_focus_outline_on_a_button", [] { return FocusOutlineOf(NightPalette()); },
                     [] { return NightPalette().color(QPalette::Button); }},
        ContrastCase{"night_focus_outline_on_the_window", [] { return FocusOutlineOf(NightPalette()); },
                     [] { return NightPalette().color(QPalette::Window); }},
        ContrastCase{"light_selected_row_outline_on_its_fill",
                     [] { return LightThemeColors(Qt::white).FocusOutline; },
                     [] { return LightThemeColors(Qt::white).Selected.Fill; }},
        ContrastCase{"light_selected_row_outline_on_a_plain_row",
                     [] { return LightThemeColors(Qt::white).FocusOutline; },
                     [] { return LightThemeColors(Qt::white).Normal.Fill; }},
        ContrastCase{"light_selected_row_outline_on_the_hot_row",
                     [] { return LightThemeColors(Qt::white).FocusOutline; },
                     [] { return LightThemeColors(Qt::white).Hot.Fill; }},
        ContrastCase{"night_selected_row_outline_on_its_fill", [] { return NightThemeColors().FocusOutline; },
                     [] { return NightThemeColors().Selected.Fill; }},
        ContrastCase{"night_selected_row_outline_on_a_plain_row",
                     [] { return NightThemeColors().FocusOutline; },
                     [] { return NightThemeColors().Normal.Fill; }},
        ContrastCase{"night_selected_row_outline_on_the_hot_row",
                     [] { return NightThemeColors().FocusOutline; },
                     [] { return NightThemeColors().Hot.Fill; }},
        ContrastCase{"night_check_box_on_the_menu", [] { return NightCheckFrame; },
                     [] { return NightMenuFill; }},
        ContrastCase{"night_check_box_on_the_chosen_item", [] { return NightCheckFrame; },
                     [] { return mipDark().SelectionFrameBrush; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The selected and plain row fills are allowed to differ by less than 3:1. The selected row is
// therefore told apart by its outline, which must be a valid colour in both themes.
TEST(Contrast, TheRowFillsAloneDoNotTellTheSelectedRowApartSoItIsOutlined)
{
    for (const TVhTheme& theme : {LightThemeColors(Qt::white), NightThemeColors()}) {
        EXPECT_LT(ContrastRatio(Rgb(theme.Selected.Fill), Rgb(theme.Normal.Fill)), 3.0);
        EXPECT_TRUE(theme.FocusOutline.isValid());
    }
}
} // namespace
