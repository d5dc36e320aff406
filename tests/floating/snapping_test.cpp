/*
 * Checks SnapWindowPosition, which adjusts a proposed top-left corner for a 320 by 100 window
 * against a work area and other copies' rectangles. Edges within nine pixels snap on, positions
 * outside are pulled back, and the edges of copies attract as well.
 */
#include "core/snapping.h"

#include <gtest/gtest.h>

namespace {
const QRect WorkArea(0, 0, 1280, 984); // a screen less a 40-pixel task bar
const QSize Size(320, 100);

struct SnapCase {
    const char* name;
    QPoint proposed;
    QList<QRect> copies;
    QPoint expected;
};

class SnapWindowPositionTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapWindowPositionTest, LandsWhereExpected)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(SnapWindowPosition(c.proposed, Size, WorkArea, c.copies), c.expected);
}

// 955 + 320 = 1275 lies five short of 1280, so x becomes 960. Below the copy, whose last row is
// 100 + 500 - 1 = 599, the top lands on 599. Left of it, 161 + 320 = 481 overlaps its first
// column, 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapWindowPositionTest,
    ::testing::Values(
        SnapCase{"far_from_every_edge_stays", {400, 300}, {}, {400, 300}},
        SnapCase{"nine_pixels_from_the_left_snaps_on", {9, 300}, {}, {0, 300}},
        SnapCase{"ten_pixels_from_the_left_stays", {10, 300}, {}, {10, 300}},
        SnapCase{"beyond_the_left_edge_is_pulled_back", {-7, 300}, {}, {0, 300}},
        SnapCase{"near_the_bottom_right_goes_into_the_corner", {955, 880}, {}, {960, 884}},
        SnapCase{"below_a_copy_lines_up_and_shares_its_bottom_row", {485, 605}, {{480, 100, 704, 500}}, {480, 599}},
        SnapCase{"left_of_a_copy_shares_its_left_column", {170, 200}, {{480, 100, 704, 500}}, {161, 200}},
        SnapCase{"a_later_copy_within_reach_wins",
                 {485, 605},
                 {{480, 100, 704, 500}, {486, 100, 704, 508}},
                 {486, 607}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
