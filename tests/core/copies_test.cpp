/*
 * Checks how running copies of the program are told apart and laid out. It covers reading a copy
 * number from a window caption and choosing the number for a new copy. It also covers placing a
 * new window beside the other copies, deciding which listed windows are copies or may be closed,
 * and building the caption from the readout.
 */
#include "core/copies.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// Names each instantiated case after its row's name field, so gtest reports show it.
template <class T> std::string NameOf(const ::testing::TestParamInfo<T>& info)
{
    return info.param.name;
}

struct CaptionNumberCase {
    std::string name;
    QString caption;
    int number;
};
class CaptionNumber : public ::testing::TestWithParam<CaptionNumberCase> {};
TEST_P(CaptionNumber, IsReadAfterTheFirstHash)
{
    EXPECT_EQ(CopyNumberFromCaption(GetParam().caption), GetParam().number);
}
// Only the text after the first # is read. A missing #, a second #, a non-number or an empty rest
// gives 1, while 0 is returned as it is.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionNumber,
    ::testing::Values(CaptionNumberCase{"no_hash_counts_as_one", "Tickwell", 1},
                      CaptionNumberCase{"running_without_hash_counts_as_one", "01:02 - Tickwell", 1},
                      CaptionNumberCase{"clear_copy_two", "Tickwell #2", 2},
                      CaptionNumberCase{"running_copy_three", "01:02 - Tickwell #3", 3},
                      CaptionNumberCase{"not_a_number_counts_as_one", "Tickwell #two", 1},
                      CaptionNumberCase{"second_hash_makes_it_no_number", "Tickwell #2#4", 1},
                      CaptionNumberCase{"zero_is_kept_and_later_ignored", "Tickwell #0", 0},
                      CaptionNumberCase{"hash_at_the_end", "Tickwell #", 1}),
    NameOf<CaptionNumberCase>);

struct NumberCase {
    std::string name;
    QList<int> shown;   // numbers the other copies' captions show
    QList<int> claimed; // numbers claimed by copies that do not answer yet
    int expected;
};
class CopyNumber : public ::testing::TestWithParam<NumberCase> {};
TEST_P(CopyNumber, IsTheLowestNeitherShownNorClaimed)
{
    // claims stands for numbers that copies still starting already hold. The callback refuses
    // those and claims any other number it is offered, so the same number cannot be granted twice.
    QSet<int> claims(GetParam().claimed.cbegin(), GetParam().claimed.cend());
    QList<int> tried;
    const int k = ChooseCopyNumber(GetParam().shown, [&](int n) {
        tried.append(n);
        if (claims.contains(n))
            return false;
        claims.insert(n);
        return true;
    });
    EXPECT_EQ(k, GetParam().expected);
    // A number another copy shows is never even tried.
    for (int n : tried)
        EXPECT_FALSE(GetParam().shown.contains(n)) << n;
}
// The result is the lowest positive number neither shown nor claimed. A number shown twice counts
// once, and zero and negatives are ignored. Example: shown {1} and claimed {2} leave 3.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CopyNumber,
    ::testing::Values(NumberCase{"first_copy", {}, {}, 1}, NumberCase{"second_copy", {1}, {}, 2},
                      NumberCase{"gap_left_by_an_ended_two", {1, 3}, {}, 2},
                      NumberCase{"one_free_when_two_and_three_run", {2, 3}, {}, 1},
                      NumberCase{"two_copies_without_hash_both_count_as_one", {1, 1}, {}, 2},
                      NumberCase{"numbers_far_above_do_not_block", {7}, {}, 1},
                      NumberCase{"nonsense_numbers_are_ignored", {0, -4}, {}, 1},
                      NumberCase{"a_starting_copy_holds_two", {1}, {2}, 3},
                      NumberCase{"four_started_at_once", {}, {1, 2, 3, 4}, 5}),
    NameOf<NumberCase>);

TEST(CopyNumber, FallsBackToTheLowestNotShownWhenNoClaimHolds)
{
    // Even when every claim fails, the result is the lowest number not shown: 3 for {1, 2}.
    EXPECT_EQ(ChooseCopyNumber({1, 2}, [](int) { return false; }), 3);
}

struct PlaceCase {
    std::string name;
    QRect own;
    QList<QRect> group;
    QPoint expected;
};
class Placement : public ::testing::TestWithParam<PlaceCase> {};
TEST_P(Placement, BesideTheGroup)
{
    // The work area is 1280 by 770 in every row; 20 is the downward step the cascade rows show.
    const QRect work(0, 0, 1280, 770);
    EXPECT_EQ(PlaceBesideGroup(GetParam().own, GetParam().group, work, 20), GetParam().expected);
}
// Placement tries the right first, at the group's top, sharing the group's last column. If that
// does not fit it tries the left, sharing the group's first column, and otherwise goes down one
// step past the lowest copy on the same line. Example: a group at x 482, width 400, would push the
// new window to columns 881..1280, one past the edge 1279, so it goes left to 482 - 400 + 1 = 83.
// Frames within a few pixels of a step count as on it, while copies at another x or above the
// start do not.
INSTANTIATE_TEST_SUITE_P(
    Sides, Placement,
    ::testing::Values(
        // The new window shares the group's last pixel column.
        PlaceCase{"right_of_one", {100, 50, 400, 300}, {{100, 50, 400, 300}}, {499, 50}},
        PlaceCase{"right_of_a_group_at_its_top",
                  {0, 0, 400, 300},
                  {{0, 100, 400, 300}, {399, 40, 400, 300}},
                  {798, 40}},
        PlaceCase{"right_fits_to_the_last_pixel", {0, 0, 400, 300}, {{481, 0, 400, 300}}, {880, 0}},
        PlaceCase{"left_when_the_right_is_full", {0, 0, 400, 300}, {{482, 30, 400, 300}}, {83, 30}},
        PlaceCase{"left_fits_to_the_first_pixel", {0, 0, 400, 300}, {{399, 0, 881, 300}}, {0, 0}},
        PlaceCase{
            "down_when_neither_side_has_room", {300, 200, 704, 560}, {{300, 200, 704, 560}}, {300, 220}},
        // Copies that restored the same place cascade instead of landing on each other.
        PlaceCase{"down_beyond_the_last_one_down_there",
                  {300, 200, 704, 560},
                  {{300, 200, 704, 560}, {300, 220, 704, 560}, {300, 240, 704, 560}},
                  {300, 260}},
        PlaceCase{"down_beyond_the_last_one_still_open",
                  {300, 200, 704, 560},
                  {{300, 240, 704, 560}, {300, 200, 704, 560}},
                  {300, 260}},
        PlaceCase{"frames_a_few_pixels_off_still_count",
                  {300, 200, 704, 560},
                  {{296, 196, 704, 560}, {305, 224, 704, 560}},
                  {300, 240}},
        PlaceCase{"copies_off_the_line_do_not_count",
                  {300, 200, 704, 560},
                  {{300, 200, 704, 560}, {600, 240, 704, 560}, {300, 100, 704, 560}},
                  {300, 220}}),
    NameOf<PlaceCase>);

TEST(Placement, GroupBoxHoldsEveryWindow)
{
    // The union of every rectangle: left 0 and top 5, right edge 349 from the second window and
    // bottom 209 from the third, so 350 by 205. An empty list gives a null rect.
    EXPECT_EQ(GroupBox({{10, 20, 100, 100}, {300, 5, 50, 50}, {0, 200, 10, 10}}), QRect(0, 5, 350, 205));
    EXPECT_TRUE(GroupBox({}).isNull());
}

// A window that passes both tests for /opt/a/tickwell, as the same_program_file row shows; each
// row changes one field.
TCopyWindow Window(const QString& path)
{
    TCopyWindow w;
    w.Name = QStringLiteral("abc-2");
    w.ProgramPath = path;
    w.ClassName = QStringLiteral("TMainForm");
    w.HasToolBar = true;
    return w;
}

struct TestCase {
    std::string name;
    std::function<void(TCopyWindow&)> change;
    bool isCopy;
    bool isClosed;
};
class CopyAndCloseTests : public ::testing::TestWithParam<TestCase> {};
TEST_P(CopyAndCloseTests, Decide)
{
    const QString own = QStringLiteral("/opt/a/tickwell");
    TCopyWindow w = Window(own);
    GetParam().change(w);
    EXPECT_EQ(PassesCopyTest(w, own), GetParam().isCopy);
    EXPECT_EQ(PassesCloseTest(w, own), GetParam().isClosed);
}
// A copy needs the same file name in any folder, compared with case, plus the same class, a tool
// bar and no owner. A no-activate window and the program's own window still count as copies.
// Closing also needs the same full path, and it excludes no-activate and own windows, but it does
// not need the tool bar.
INSTANTIATE_TEST_SUITE_P(
    Windows, CopyAndCloseTests,
    ::testing::Values(
        TestCase{"same_program_file", [](TCopyWindow&) {}, true, true},
        TestCase{"same_name_in_another_folder", [](TCopyWindow& w) { w.ProgramPath = "/home/u/tickwell"; },
                 true, false},
        TestCase{"other_file_name", [](TCopyWindow& w) { w.ProgramPath = "/opt/a/tickwell2"; }, false, false},
        TestCase{"name_differs_in_case", [](TCopyWindow& w) { w.ProgramPath = "/opt/a/Tickwell"; }, false,
                 false},
        TestCase{"unknown_program", [](TCopyWindow& w) { w.ProgramPath.clear(); }, false, false},
        TestCase{"other_class", [](TCopyWindow& w) { w.ClassName = "TFloatingForm"; }, false, false},
        TestCase{"no_tool_bar_is_still_closed", [](TCopyWindow& w) { w.HasToolBar = false; }, false, true},
        TestCase{"owned_window", [](TCopyWindow& w) { w.HasOwner = true; }, false, false},
        TestCase{"no_activate_window_is_a_copy_but_not_closed", [](TCopyWindow& w) { w.NoActivate = true; },
                 true, false},
        TestCase{"own_window_is_listed_never_closed", [](TCopyWindow& w) { w.Own = true; }, true, false}),
    NameOf<TestCase>);

struct CaptionCase {
    std::string name;
    QString readout;
    bool clear;
    bool fraction;
    int number;
    QString caption;
};
class Caption : public ::testing::TestWithParam<CaptionCase> {};
TEST_P(Caption, DropsOnlyTheFraction)
{
    const CaptionCase& c = GetParam();
    EXPECT_EQ(CopyCaption(c.readout, c.clear, c.fraction, c.number), c.caption);
}
INSTANTIATE_TEST_SUITE_P(
    Captions, Caption,
    ::testing::Values(CaptionCase{"clear", "00:00.00", true, true, 1, "Tickwell"},
                      CaptionCase{"clear_copy_two", "00:00.00", true, true, 2, "Tickwell #2"},
                      CaptionCase{"running_copy_two", "01:02.45", false, true, 2, "01:02 - Tickwell #2"},
                      CaptionCase{"days", "1d 02:03:04.5", false, true, 1, "1d 02:03:04 - Tickwell"},
                      CaptionCase{"whole_seconds", "01:02", false, false, 1, "01:02 - Tickwell"},
                      CaptionCase{"dot_time_separator", "00.01.02.50", false, true, 1, "00.01.02 - Tickwell"},
                      CaptionCase{"dot_time_separator_whole_seconds", "00.01.02", false, false, 3,
                                  "00.01.02 - Tickwell #3"},
                      CaptionCase{"dot_separator_with_days", "2d 00.01.02.5", false, true, 1,
                                  "2d 00.01.02 - Tickwell"}),
    NameOf<CaptionCase>);
} // namespace
