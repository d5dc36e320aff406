#include "core/snapping.h"

#include <gtest/gtest.h>

namespace {
const QRect WorkArea(0, 0, 1280, 1000);
const QSize Window(400, 300);

struct SnapCase {
    const char* name;
    QPoint proposed;
    QList<QRect> others;
    QPoint expected;
};
class Snapping : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snapping, PlacesTheWindow)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(SnapWindowPosition(c.proposed, Window, WorkArea, c.others), c.expected);
}

// A copy's window to the right: left edge 700, top 100, 300 x 300.
const QRect Copy(700, 100, 300, 300);
// A taller one, so that lining up tops and lining up bottoms land apart (100 and 300).
const QRect TallCopy(700, 100, 300, 500);

INSTANTIATE_TEST_SUITE_P(
    Table, Snapping,
    ::testing::Values(
        SnapCase{"nine_pixels_from_the_left_edge_snaps", {9, 200}, {}, {0, 200}},
        SnapCase{"ten_pixels_from_the_left_edge_stays", {10, 200}, {}, {10, 200}},
        SnapCase{"nine_pixels_past_the_left_edge_snaps_back", {-9, 200}, {}, {0, 200}},
        SnapCase{"nine_pixels_from_the_top_snaps", {300, 9}, {}, {300, 0}},
        SnapCase{"right_edge_meets_the_work_area_right", {871, 200}, {}, {880, 200}},
        SnapCase{"bottom_edge_meets_the_work_area_bottom", {300, 691}, {}, {300, 700}},
        SnapCase{"corner_snaps_both_ways", {5, 695}, {}, {0, 700}},
        // Our right edge near the copy's left edge: one pixel column shared.
        SnapCase{"beside_a_copy_overlaps_one_pixel", {295, 100}, {Copy}, {301, 100}},
        SnapCase{"below_a_copy_overlaps_one_pixel", {700, 395}, {Copy}, {700, 399}},
        SnapCase{"left_edges_line_up", {706, 450}, {Copy}, {700, 450}},
        SnapCase{"right_edges_line_up_beside_a_taller_copy", {604, 150}, {TallCopy}, {600, 150}},
        SnapCase{"bottom_edges_line_up_beside_a_taller_copy", {100, 296}, {TallCopy}, {100, 300}},
        SnapCase{"right_and_bottom_edges_line_up", {595, 305}, {TallCopy}, {600, 300}},
        SnapCase{"far_from_a_copy_stays", {200, 500}, {Copy}, {200, 500}},
        // The work-area left (0) is reached first; the copy's right edge minus one (5) is
        // checked later and wins.
        SnapCase{"a_later_target_within_reach_wins", {3, 500}, {QRect(-296, 450, 302, 100)}, {5, 500}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
