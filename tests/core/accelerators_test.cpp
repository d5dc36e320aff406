// Accelerator letters within one menu, and contrast figures as WCAG computes them.
#include "core/accelerators.h"
#include "core/contrast.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {
// One table row: a menu's captions as given, and the captions AssignAccelerators must return with
// & before each chosen letter.
struct AcceleratorCase {
    const char* name;
    QStringList captions;
    QStringList expected;
};
// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const AcceleratorCase& c, std::ostream* os)
{
    *os << c.name;
}

class Accelerators : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(Accelerators, EachCaptionTakesItsFirstFreeLetter)
{
    const AcceleratorCase& c = GetParam();
    EXPECT_EQ(AssignAccelerators(c.captions), c.expected);
}

// A letter already taken is skipped whatever its case, so Stop gets t after Start took S. Marks
// already in a caption are dropped before letters are handed out. Digits take marks like letters,
// and a caption whose every character is taken gets none. Cyrillic letters count too, and empty
// separator captions stay empty.
INSTANTIATE_TEST_SUITE_P(
    Menus, Accelerators,
    ::testing::Values(
        AcceleratorCase{"first_letters_when_free", {"Copy", "Save", "Print"}, {"&Copy", "&Save", "&Print"}},
        AcceleratorCase{"a_taken_letter_moves_on_case_blind",
                        {"Start", "Stop", "Lap", "Reset"},
                        {"&Start", "S&top", "&Lap", "&Reset"}},
        AcceleratorCase{"old_marks_go_first", {"S&tart", "&Stop"}, {"&Start", "S&top"}},
        AcceleratorCase{
            "a_literal_ampersand_stays_literal", {"Save && Close", "Search"}, {"&Save && Close", "S&earch"}},
        AcceleratorCase{"no_free_letter_no_mark", {"00:00", "00:00.0"}, {"&00:00", "00:00.0"}},
        AcceleratorCase{"other_scripts_take_their_letters", {"Старт", "Стоп"}, {"&Старт", "С&топ"}},
        AcceleratorCase{"separators_stay_empty", {"Copy", "", "Close"}, {"&Copy", "", "C&lose"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A single & is removed, && becomes one &, and a trailing & with nothing after it is left as it
// is.
TEST(WithoutAccelerator, DropsTheMarkAndKeepsALiteralAmpersand)
{
    EXPECT_EQ(WithoutAccelerator(QStringLiteral("S&top")), QStringLiteral("Stop"));
    EXPECT_EQ(WithoutAccelerator(QStringLiteral("&Save && Close")), QStringLiteral("Save & Close"));
    EXPECT_EQ(WithoutAccelerator(QStringLiteral("End&")), QStringLiteral("End&"));
}

// The ratio does not depend on argument order, and 1 and 21 are its WCAG bounds.
TEST(ContrastRatio, RunsFromOneForEqualColoursToTwentyOneForBlackOnWhite)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0xFFFFFF, 0x000000), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x777777, 0x777777), 1.0);
    // The old night focus outline on the black readout panel, as measured before.
    EXPECT_NEAR(ContrastRatio(0x3E3E3E, 0x000000), 1.96, 0.01);
}
} // namespace
