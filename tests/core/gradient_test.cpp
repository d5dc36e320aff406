/*
 * Checks MulDiv's rounding and the row colours GradientRowColors makes between a top and a bottom
 * colour. The colour passes a middle colour at half height and ends on the bottom colour. Each
 * worked case agrees with the middle being the top plus MulDiv(difference, share, 200), for
 * example 200 + MulDiv(-100, 41, 200) = 179.
 */
#include "core/gradient.h"

#include <gtest/gtest.h>

namespace {
// Packs red into the low byte and blue into the third, the order the gradient functions take.
quint32 Bgr(int r, int g, int b)
{
    return static_cast<quint32>(r) | static_cast<quint32>(g) << 8 | static_cast<quint32>(b) << 16;
}

struct MulDivCase {
    const char* name;
    int a, b, c, expected;
};
class MulDivRounding : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounding, RoundsToNearestWithHalvesAwayFromZero)
{
    const MulDivCase& t = GetParam();
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected);
}

// Halves round away from zero: 20.5 gives 21 and -20.5 gives -21. A zero divisor, or a result too
// large for an int such as 8e9, gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounding,
                         ::testing::Values(MulDivCase{"half_up", 100, 41, 200, 21},
                                           MulDivCase{"half_of_a_negative_down", -100, 41, 200, -21},
                                           MulDivCase{"below_half_down", 1, 2, 5, 0},
                                           MulDivCase{"above_half_up", 2, 42, 5, 17},
                                           MulDivCase{"negative_divisor", 7, 3, -2, -11},
                                           MulDivCase{"zero_divisor_gives_minus_one", 5, 5, 0, -1},
                                           MulDivCase{"overflow_gives_minus_one", 2'000'000'000, 4, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientRowColors, RunsThroughTheMiddleColourAtHalfHeightAndEndsOnTheBottomColour)
{
    // Worked by hand for height 6, share 41: red 200 -> 100 has middle 179 and top run end 158,
    // green 100 -> 200 the mirror image; blue stays 0.
    const QList<quint32> rows = GradientRowColors(Bgr(200, 100, 0), Bgr(100, 200, 0), 6, 41);
    const QList<quint32> expected = {Bgr(200, 100, 0), Bgr(192, 108, 0), Bgr(183, 117, 0),
                                     Bgr(179, 121, 0), Bgr(132, 168, 0), Bgr(100, 200, 0)};
    EXPECT_EQ(rows, expected);
}

TEST(GradientRowColors, OddHeightPutsTheMiddleColourOnTheCentreRow)
{
    // Height 5, blue 0 -> 255: middle 52 (52.275) at row 2, top run end 130 (52 * 5 / 2); past
    // the middle the run restarts from 52 - 203 * 5 / 2 + ... = -253, so it ends on 255.
    const QList<quint32> rows = GradientRowColors(Bgr(0, 0, 0), Bgr(0, 0, 255), 5, 41);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], Bgr(0, 0, 0));
    EXPECT_EQ(rows[1], Bgr(0, 0, 33)); // 130 / 4 = 32.5
    EXPECT_EQ(rows[2], Bgr(0, 0, 52));
    EXPECT_EQ(rows[3], Bgr(0, 0, 128)); // -253 + 3 * 508 / 4
    EXPECT_EQ(rows[4], Bgr(0, 0, 255));
}

TEST(GradientRowColors, EqualColoursFillFlatAndOneRowIsTheMiddleColour)
{
    EXPECT_EQ(GradientRowColors(Bgr(1, 2, 3), Bgr(1, 2, 3), 3, 41), QList<quint32>(3, Bgr(1, 2, 3)));
    // A height of zero gives no rows at all.
    EXPECT_TRUE(GradientRowColors(Bgr(1, 2, 3), Bgr(4, 5, 6), 0, 41).isEmpty());
    // A single row is the middle colour: 10 + MulDiv(10, 41, 200) = 10 + 2 = 12.
    EXPECT_EQ(GradientRowColors(Bgr(10, 0, 0), Bgr(20, 0, 0), 1, 41), QList<quint32>{Bgr(12, 0, 0)});
}
} // namespace
