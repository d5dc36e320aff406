/*
 * Checks FitFontPoints against FitFontPointsStepwise, with text measured by a function passed in.
 * Both must return the largest size whose width and height stay within the limits, growing or
 * shrinking from the given size and staying between 4 and 1000 points. A start below 4 is kept
 * when even 4 points does not fit.
 */
#include "core/font_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// A text 10 pixels wide and 2 high per point.
QSize Linear(int points)
{
    return {points * 10, points * 2};
}

struct FitCase {
    const char* name;
    int start, widthLimit, height, expected;
};
class FontFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FontFit, StopsWhereTheTextFills)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitFontPoints(c.start, c.widthLimit, c.height, Linear), c.expected);
    EXPECT_EQ(FitFontPointsStepwise(c.start, c.widthLimit, c.height, Linear), c.expected);
}

// At 10 pixels per point, a width of 400 gives exactly 40 points, which is kept. A width of 405
// would need 40.5, so it also gives 40; a height of 100 at 2 per point stops at 50.
INSTANTIATE_TEST_SUITE_P(
    Table, FontFit,
    ::testing::Values(FitCase{"exactly_reaching_the_width_keeps_that_size", 30, 400, 1000, 40},
                      FitCase{"overshooting_the_width_shrinks_back", 30, 405, 1000, 40},
                      FitCase{"height_binds_first", 30, 10000, 100, 50},
                      FitCase{"shrinking_from_a_large_size", 300, 400, 1000, 40},
                      FitCase{"a_tiny_box_stays_at_four_points", 30, 10, 5, 4},
                      FitCase{"a_huge_box_stops_at_a_thousand_points", 30, 100000, 100000, 1000},
                      FitCase{"starting_at_the_maximum_stays", 1000, 100000, 100000, 1000},
                      FitCase{"a_font_under_four_points_is_not_raised_into_a_tiny_box", 2, 10, 5, 2},
                      FitCase{"a_font_under_four_points_grows_when_there_is_room", 2, 400, 1000, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontFit, GrowsFromTheCurrentSizeNotFromAFixedOne)
{
    // Records the sizes asked for; the first measurement must be of the starting size 77, which
    // shows the search begins there.
    std::vector<int> asked;
    auto recording = [&](int points) {
        asked.push_back(points);
        return Linear(points);
    };
    FitFontPointsStepwise(77, 1000, 1000, recording);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 77);
    asked.clear();
    FitFontPoints(77, 1000, 1000, recording);
    EXPECT_EQ(asked.front(), 77);
}

TEST(FontFit, FewMeasurementsGiveTheSameSizeAsTheOnePointWalk)
{
    // Uneven but never shrinking extents, like hinted glyphs.
    auto uneven = [](int p) {
        // The widths floor(7.3p) + p/13 and the heights 1.5p, plus 1 at multiples of 7, grow
        // unevenly but never fall as p rises.
        return QSize(static_cast<int>(std::floor(p * 7.3)) + p / 13, p * 3 / 2 + (p % 7 == 0 ? 1 : 0));
    };
    for (int start : {4, 5, 30, 99, 500, 999, 1000})
        for (int limit : {1, 30, 31, 500, 2345, 7299, 7400, 100000})
            for (int height : {1, 7, 60, 700, 1501, 100000})
                ASSERT_EQ(FitFontPoints(start, limit, height, uneven),
                          FitFontPointsStepwise(start, limit, height, uneven))
                    << "start " << start << " limit " << limit << " height " << height;
}
} // namespace
