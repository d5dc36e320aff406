/*
 * Checks PullOntoWorkAreas, which turns a stored left, top, width and height into a rectangle that
 * one of the given work areas shows. Table cases pin the result for windows that sit on one
 * screen, straddle both, lie far off or carry the int extremes, and every result must also lie
 * wholly inside some area. With no screens at all, only a rectangle whose edges do not wrap around
 * is required.
 */
#include "core/work_area_fit.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// The int limits, held as qint64 like the PlaceCase fields, feed the most extreme stored values
// into the cases below.
constexpr qint64 Max = std::numeric_limits<int>::max();
constexpr qint64 Min = std::numeric_limits<int>::min();

// Two monitors side by side; the work areas leave out a panel at the bottom.
const QList<QRect> Screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};

struct PlaceCase {
    const char* name;
    qint64 left, top, width, height;
    QRect expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StoredPlacement, LandsWhereAScreenShowsIt)
{
    const auto& c = GetParam();
    const QRect got = PullOntoWorkAreas(c.left, c.top, c.width, c.height, Screens);
    EXPECT_EQ(got, c.expected) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
    // Counts only when one area holds the top-left corner and both far edges; QRect right() and
    // bottom() are inclusive, so a rectangle ending exactly on an area's last column or row still
    // passes.
    bool onOne = false;
    for (const QRect& area : Screens)
        onOne = onOne || (area.contains(got.topLeft()) && got.right() <= area.right() &&
                          got.bottom() <= area.bottom());
    EXPECT_TRUE(onOne);
}

// Straddling case: 1700 to 2403 puts 220 pixels on the first screen and 484 on the second, so the
// window moves to x 1920. Far right: the right edge is pulled back to the second screen's last
// column 3199, giving 3200 - 704 = 2496. Too tall: 3000 is cut to the 1040 of the first work area,
// with the top at 0.
INSTANTIATE_TEST_SUITE_P(
    Placements, StoredPlacement,
    ::testing::Values(PlaceCase{"on_the_first_stays", 100, 50, 704, 560, QRect(100, 50, 704, 560)},
                      PlaceCase{"on_the_second_stays", 2000, 100, 704, 560, QRect(2000, 100, 704, 560)},
                      PlaceCase{"across_both_goes_to_the_larger_share", 1700, 100, 704, 560,
                                QRect(1920, 100, 704, 560)},
                      PlaceCase{"all_at_the_int_maximum", Max, Max, Max, Max, QRect(1920, 0, 1280, 984)},
                      PlaceCase{"all_at_the_int_minimum", Min, Min, Min, Min, QRect(0, 0, 0, 0)},
                      PlaceCase{"far_right_of_the_second", 9000, 300, 704, 560, QRect(2496, 300, 704, 560)},
                      PlaceCase{"above_the_first", 300, -5000, 704, 560, QRect(300, 0, 704, 560)},
                      PlaceCase{"taller_than_any_screen", 10, 10, 704, 3000, QRect(10, 0, 704, 1040)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredPlacementWithoutScreens, IsOnlyBounded)
{
    // Its right and bottom edges must not wrap around.
    const QRect got = PullOntoWorkAreas(Max, Max, Max, Max, {});
    EXPECT_GT(got.right(), got.left());
    EXPECT_GT(got.bottom(), got.top());
}
} // namespace
