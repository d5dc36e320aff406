// The tracking tooltip: where it lands on a monitor, and the hint events that show and hide it.
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include "main/app_events.h"
#include "main/tracking_tip.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {
struct PlaceCase {
    const char* name;
    QPoint position;
    QSize size;
    QRect monitor;
    QPoint expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TipPlacement, KeepsTheTipOffTheRightAndBottomEdges)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceTrackingTip(c.position, c.size, c.monitor), c.expected);
}

// The first monitor, and the fallback in the monitor cases; the second lies to its right, from x
// 1280 up to 3199, and is 1080 rows tall where the first has 800.
const QRect Monitor(0, 0, 1280, 800);
const QRect SecondMonitor(1280, 0, 1920, 1080);

// Worked numbers: at x 1250 a tip 80 wide would end at 1330, past 1280, so it moves to 1280 − 80 =
// 1200, while at 1200 it ends exactly at the edge and stays. At y 790 it would end at 810, so it
// goes to 800 − 3 × 20 = 740. On the second monitor, 3150 + 100 passes 3200, giving 3100, and 1070
// + 24 passes 1080, giving 1080 − 72 = 1008.
INSTANTIATE_TEST_SUITE_P(
    Positions, TipPlacement,
    ::testing::Values(
        PlaceCase{"inside_stays_where_asked", {100, 120}, {80, 20}, Monitor, {100, 120}},
        PlaceCase{"touching_the_right_edge_stays", {1200, 120}, {80, 20}, Monitor, {1200, 120}},
        PlaceCase{"past_the_right_edge_ends_at_it", {1250, 120}, {80, 20}, Monitor, {1200, 120}},
        PlaceCase{"touching_the_bottom_edge_stays", {100, 780}, {80, 20}, Monitor, {100, 780}},
        PlaceCase{"past_the_bottom_goes_three_heights_above_it", {100, 790}, {80, 20}, Monitor, {100, 740}},
        PlaceCase{"in_the_corner_both", {1270, 795}, {80, 20}, Monitor, {1200, 740}},
        PlaceCase{"on_a_second_monitor_its_own_edges", {3150, 1070}, {100, 24}, SecondMonitor, {3100, 1008}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MonitorCase {
    const char* name;
    QPoint pointer;
    QRect expected;
};
void PrintTo(const MonitorCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipMonitor : public ::testing::TestWithParam<MonitorCase> {};

// The main window stands on the first monitor (the fallback); the tip goes where the pointer is.
TEST_P(TipMonitor, IsTheOneUnderThePointer)
{
    const MonitorCase& c = GetParam();
    // MonitorUnder takes the pointer, every monitor's rectangle and the rectangle to return when
    // none holds the pointer.
    EXPECT_EQ(MonitorUnder(c.pointer, {Monitor, SecondMonitor}, Monitor), c.expected);
}

// QRect edges are inclusive, so (1279, 799) is still the first monitor and (1280, 0) is the
// second's first point. (100, 900) is below the first monitor's 800 rows and left of the second,
// so the fallback comes back.
INSTANTIATE_TEST_SUITE_P(
    Pointers, TipMonitor,
    ::testing::Values(MonitorCase{"on_the_window_s_monitor", {640, 400}, Monitor},
                      MonitorCase{"on_the_other_monitor", {2000, 500}, SecondMonitor},
                      MonitorCase{"first_column_of_the_other_monitor", {1280, 0}, SecondMonitor},
                      MonitorCase{"last_column_of_the_first", {1279, 799}, Monitor},
                      MonitorCase{"below_the_shorter_monitor_falls_back", {100, 900}, Monitor}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test runs against the main form already shown, so the tip window and hover events act on a
// visible window.
struct TrackingTip : TMainFormFixture {
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        ShowForm();
    }
    // Dereferences the tip window without a check, so the form must already have made it.
    TTrackingTip& Tip() { return *Access(*form).TipWindow(); }
    // The pointer comes to rest over a control, as the window system reports it.
    void Hover(QWidget* control)
    {
        // Moves the real pointer first, so code that reads QCursor::pos finds it over the control;
        // sendEvent then delivers the enter event at once, not through the event queue.
        QCursor::setPos(control->mapToGlobal(control->rect().center()));
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), control->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(control, &enter);
    }
};

TEST_F(TrackingTip, ShowHintReplacesTheStandardWindowAndHintHidesIt)
{
    // Starts true so the test can see the handler clear it, which keeps the standard tooltip
    // window from showing.
    bool canShow = true;
    Access(*form).aeMainShowHint(QStringLiteral("Copy to Clipboard"), canShow, {200, 150});
    EXPECT_FALSE(canShow);
    ASSERT_TRUE(Tip().IsVisible());
    EXPECT_EQ(Tip().Text(), QStringLiteral("Copy to Clipboard"));
    // The point given lies well inside the monitor, so placement leaves it exactly where asked.
    EXPECT_EQ(Tip().Window()->pos(), QPoint(200, 150));
    QLabel* window = Tip().Window();
    // The same text at another point keeps the same window and the old place.
    Access(*form).aeMainShowHint(QStringLiteral("Copy to Clipboard"), canShow, {300, 150});
    EXPECT_EQ(Tip().Window(), window);
    EXPECT_EQ(Tip().Window()->pos(), QPoint(200, 150)) << "the tip already shows it";

    Access(*form).aeMainHint();
    EXPECT_FALSE(Tip().IsVisible());
    EXPECT_TRUE(Tip().Text().isEmpty());
    // A visible tip hidden leaves the short pause. A second hide with nothing shown brings the
    // pause back to 500.
    EXPECT_EQ(Find<TAppEvents>(*form, "aeMain")->HintPause, TAppEvents::HintShortPause)
        << "the next tip follows quickly";
    Access(*form).aeMainHint();
    EXPECT_EQ(Find<TAppEvents>(*form, "aeMain")->HintPause, 500);
    // An empty text hides the tip rather than showing an empty one.
    Access(*form).aeMainShowHint(QString(), canShow, {0, 0});
    EXPECT_FALSE(Tip().IsVisible());
    EXPECT_EQ(Tip().Window(), window) << "the window stays for the next tip";
}

TEST_F(TrackingTip, HoveringAToolButtonShowsItsHintAfterThePauseAndTheNextFollowsSooner)
{
    Hover(Find<QToolButton>(*form, "tbCopy"));
    // 250 ms is inside the pause; the tip then has up to 2 s to appear.
    QTest::qWait(250);
    EXPECT_FALSE(Tip().IsVisible()) << "not before the pause";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tip().IsVisible(); }, 2000));
    EXPECT_EQ(Tip().Text(), Find<QAction>(*form, "actCopy")->toolTip());
    EXPECT_FALSE(QToolTip::isVisible());

    Hover(Find<QToolButton>(*form, "tbSave"));
    EXPECT_FALSE(Tip().IsVisible()) << "hidden as the mouse reaches the next control";
    // The short pause left by hiding the last tip lets the next one appear within 200 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tip().IsVisible(); }, 200));
    EXPECT_EQ(Tip().Text(), Find<QAction>(*form, "actSave")->toolTip());

    // A press cancels the tip; it does not come back on the same control.
    QTest::mousePress(Find<TReadoutLabel>(*form, "lblTime"), Qt::LeftButton);
    QTest::mouseRelease(Find<TReadoutLabel>(*form, "lblTime"), Qt::LeftButton);
    // 600 ms is past the 500 ms pause, and the pointer still rests over tbSave, so a tip would be
    // back by now unless the press cancelled it.
    QTest::qWait(600);
    EXPECT_FALSE(Tip().IsVisible());
}

TEST_F(TrackingTip, TheStandardTooltipEventIsSwallowed)
{
    // The help event carries the same point in button and in global coordinates, as the window
    // system would send it.
    const QPoint global = Find<QToolButton>(*form, "tbCopy")->mapToGlobal(QPoint(2, 2));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), global);
    QCoreApplication::sendEvent(Find<QToolButton>(*form, "tbCopy"), &help);
    EXPECT_FALSE(QToolTip::isVisible());
}
} // namespace
