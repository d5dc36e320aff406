/*
 * Drives the floating readout window of a main window through its fixture. The tests cover the
 * placement loaded per copy and pulled onto the screen, press-drag with edge snapping, a plain
 * click that brings up the main window, and resizing from the corner grip. They also cover the
 * one-second deferred save, full screen, the hover parts hidden by a 100 ms timer, and start,
 * stop, lap and reset buttons that are rebound on every watch change. FloatingTest builds the main
 * window only in Start, so a test can first write into the in-memory store or set its copy number.
 * Two free tables check the glyph-size and button-measure helpers on their own.
 */
#include "floating/floating_form.h"
#include "main/main_form.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_lib.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A main window on a fake clock with its floating window; the store is in memory.
// SetInstanceNumber(n) before Start stands for n - 1 copies running.
struct FloatingTest : TMainFormFixture {
    FloatingTest()
        : TMainFormFixture(
              {.store = TTestStore::Memory, .copies = CopiesBelowOwnNumber, .createInSetUp = false})
    {
    }
    TAppIni& store = around.Store();
    std::unique_ptr<TMainForm>& main = form;
    // Null until Start runs, so every helper that touches the window calls Start first.
    TFloatingForm* f = nullptr;

    void Start()
    {
        CreateForm();
        // Must follow CreateForm, since the floating window is reached through the main window
        // that call builds.
        f = Access(*main).FloatingForm();
    }
    // Shows the floating window at a place away from the work-area edges.
    void ShowAt(QPoint topLeft)
    {
        Start();
        f->show();
        // Moved after show, since showing can put the window at its stored or corrected place; the
        // check below fails fast if a snap or pull-back spoiled the position the test expects.
        f->move(topLeft);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        ASSERT_EQ(f->pos(), topLeft);
    }
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The pointer moved with the left button held, to a point given in the window's
    // coordinates as they were when the button went down.
    void Move(QWidget* w, QPoint globalPos)
    {
        // The button that caused the event is NoButton while the held buttons are LeftButton,
        // which is how a drag step reads; the local point is mapped at send time.
        QMouseEvent e(QEvent::MouseMove, w->mapFromGlobal(globalPos), globalPos, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Drag(QWidget* w, QPoint local, QPoint delta)
    {
        const QPoint start = w->mapToGlobal(local);
        QTest::mousePress(w, Qt::LeftButton, {}, local);
        Move(w, start + delta);
        // The release point is mapped after the move, so it is given in the window's new
        // coordinates at the same global spot as the last move.
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(start + delta));
    }
    void Enter(QWidget* w)
    {
        // Built by hand so that hover handling runs without a real pointer; the local, window and
        // global points all stand for (5, 5) inside the widget.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    }
    void Leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(FloatingTest, FirstStartPutsTheDefaultSizeInTheBottomRightCornerOnTop)
{
    Start();
    const QSize size(ScaleDpi(320), ScaleDpi(100));
    const QRect wa = WorkArea();
    // QRect right() is left + width - 1, so right() + 1 - width puts the window's last column on
    // the work area's last column: a 320-wide window on an area ending at column 1919 gets x 1600.
    EXPECT_EQ(f->frameGeometry(),
              QRect(QPoint(wa.right() + 1 - size.width(), wa.bottom() + 1 - size.height()), size));
    EXPECT_TRUE(f->IsStayOnTop());
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Building the form does not show it; showing is left to the stored option or the menu item.
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FloatingTest, StoredPlacementAndOptionAreLoadedPerCopy)
{
    SetInstanceNumber(2);
    // Copy 2's keys carry its number as a prefix, as the expected 150, 160, 250 by 90 placement
    // proves.
    store.WriteInteger("2TFloatingFormLeft", 150);
    store.WriteInteger("2TFloatingFormTop", 160);
    store.WriteInteger("2TFloatingFormWidth", 250);
    store.WriteInteger("2TFloatingFormHeight", 90);
    store.WriteBool("2FloatingOnTop", false);
    store.WriteInteger("TFloatingFormLeft", 0); // copy 1's value is not this copy's
    Start();
    EXPECT_EQ(f->frameGeometry(), QRect(150, 160, 250, 90));
    EXPECT_FALSE(f->IsStayOnTop());
    EXPECT_FALSE(f->pmiStayOnTop->isChecked());
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FloatingTest, AStoredPlacementOffTheScreenIsPulledBackWhenShownAndOnClick)
{
    store.WriteInteger("TFloatingFormLeft", 5000);
    store.WriteInteger("TFloatingFormTop", -300);
    Start();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The stored 5000, -300 lies off the work area, so showing pulls the whole frame back inside
    // it.
    EXPECT_TRUE(WorkArea().contains(f->frameGeometry())) << f->frameGeometry().x();

    f->move(-50, 100);
    // A click pulls the window back too: x -50 lies left of the work area and goes to its left
    // edge, while the in-range y of 100 is kept.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(f->pos(), QPoint(WorkArea().x(), 100));
}

struct DamagedCase {
    const char* name;
    const char* width;
    const char* height;
    QSize expected; // empty: the work area's size
};

class FloatingDamagedSize : public FloatingTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(FloatingDamagedSize, GivesAUsableWindowOnTheWorkArea)
{
    const DamagedCase& c = GetParam();
    store.WriteString("TFloatingFormWidth", c.width);
    store.WriteString("TFloatingFormHeight", c.height);
    Start();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // An empty expected size stands for the work area's own size.
    EXPECT_EQ(f->size(), c.expected.isEmpty() ? WorkArea().size() : c.expected);
    EXPECT_TRUE(WorkArea().contains(f->frameGeometry()));
}

// -5 by -70 rise to the 100 by 50 minimum, 100000 by 90000 shrink to the work area, and text that
// is not a number keeps the 320 by 100 default.
INSTANTIATE_TEST_SUITE_P(Cases, FloatingDamagedSize,
                         ::testing::Values(DamagedCase{"negative_takes_the_minimum", "-5", "-70", {100, 50}},
                                           DamagedCase{"huge_is_cut_to_the_work_area", "100000", "90000", {}},
                                           DamagedCase{
                                               "not_a_number_keeps_the_default", "abc", "", {320, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    const char* name;
    QPoint start;
    QPoint delta;
    QPoint expected;
};

class FloatingDrag : public FloatingTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(FloatingDrag, MovesTheWindowAndDoesNotBringUpTheMainWindow)
{
    const DragCase& c = GetParam();
    ShowAt(c.start);
    ASSERT_FALSE(main->isVisible());
    Drag(f, QPoint(60, 40), c.delta);
    EXPECT_EQ(f->pos(), c.expected);
    EXPECT_FALSE(main->isVisible());
    // After the release the face must have left its pressed state.
    EXPECT_FALSE(f->IsPressed());
}

// Snap case: 40 - 32 = 8 lies within the snapping reach of the left edge, so x becomes 0; the free
// cases just add the delta, as 200 + 30 = 230.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingDrag,
    ::testing::Values(DragCase{"free_drag_follows_the_pointer", {200, 200}, {30, 20}, {230, 220}},
                      DragCase{"drag_upwards_and_left", {200, 200}, {-45, -70}, {155, 130}},
                      DragCase{"close_to_the_left_edge_snaps_onto_it", {40, 200}, {-32, 0}, {0, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingTest, APressAndReleaseWithoutMovementBringsUpTheMainWindow)
{
    ShowAt({200, 200});
    // With no movement between press and release the pair counts as a click, which shows the main
    // window and leaves this one where it was.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(f->pos(), QPoint(200, 200));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(FloatingTest, OnlyTheClickThatEndsADragIsSwallowed)
{
    ShowAt({200, 200});
    // Only the drag's own release is swallowed; if the swallowing lasted beyond it, the next click
    // would fail to show the main window.
    Drag(f, QPoint(60, 40), {25, 0});
    EXPECT_FALSE(main->isVisible());
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(FloatingTest, SnappingHoldsTheWindowUntilThePointerGoesFurther)
{
    ShowAt({0, 200});
    const QPoint start = f->mapToGlobal(QPoint(60, 40));
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_TRUE(f->IsPressed()); // the face takes the pressed colour
    // Six pixels from the left edge is still inside the snap reach, so the window stays at 0.
    Move(f, start + QPoint(6, 0));
    EXPECT_EQ(f->x(), 0);
    Move(f, start + QPoint(15, 0)); // measured from the press, not from the last step
    // Fifteen is beyond the reach, so the window takes the pointer's full offset from the press.
    EXPECT_EQ(f->x(), 15);
    QTest::mouseRelease(f, Qt::LeftButton, {}, f->mapFromGlobal(start + QPoint(15, 0)));
}

struct GripCase {
    const char* name;
    QPoint delta;
    QSize expected; // from a 320 x 100 window
};

class FloatingGrip : public FloatingTest, public ::testing::WithParamInterface<GripCase> {};

TEST_P(FloatingGrip, ResizesFromTheCornerDownToTheMinimum)
{
    const GripCase& c = GetParam();
    ShowAt({100, 100});
    // Resized after ShowAt so every case starts from the 320 by 100 that the expected sizes
    // assume.
    f->resize(320, 100);
    // The grip shows only on hover, so the pointer has to enter first.
    Enter(f);
    ASSERT_TRUE(f->imgGrip->isVisible());
    const QPoint local(4, 4);
    const QPoint start = f->imgGrip->mapToGlobal(local);
    QTest::mousePress(f->imgGrip, Qt::LeftButton, {}, local);
    Move(f->imgGrip, start + c.delta);
    QTest::mouseRelease(f->imgGrip, Qt::LeftButton, {}, f->imgGrip->mapFromGlobal(start + c.delta));
    // 320 + 40 by 100 + 30 gives 360 by 130; -500 each way would go negative and stops at the 100
    // by 50 minimum.
    EXPECT_EQ(f->size(), c.expected);
    // Resizing from the bottom-right corner keeps the top-left corner in place.
    EXPECT_EQ(f->pos(), QPoint(100, 100));
    // The grip follows the corner, one pixel inside it.
    EXPECT_EQ(f->imgGrip->geometry().bottomRight(), QPoint(f->width() - 2, f->height() - 2));
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatingGrip,
                         ::testing::Values(GripCase{"grows_by_the_pointer_delta", {40, 30}, {360, 130}},
                                           GripCase{"shrinks_by_the_pointer_delta", {-100, -20}, {220, 80}},
                                           GripCase{"stops_at_100_by_50", {-500, -500}, {100, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingTest, MovesAreSavedOneSecondAfterTheLastAndNotInFullScreen)
{
    ShowAt({200, 200});
    // Saving first records 200, 200, so the unchanged value below proves the drag alone wrote
    // nothing.
    f->SaveSettings();
    Drag(f, QPoint(60, 40), {30, 20});
    // Not yet: the save waits for the one-second timer that each move restarts.
    EXPECT_EQ(store.ReadInteger("TFloatingFormLeft", -1), 200);
    EXPECT_TRUE(f->tmrSave->isActive());
    EXPECT_EQ(f->tmrSave->interval(), 1000);
    EXPECT_TRUE(f->tmrSave->isSingleShot());

    // Calling the slot stands for the timer firing, so the test waits no real second.
    f->tmrSaveTimer(); // the tick
    EXPECT_EQ(store.ReadInteger("TFloatingFormLeft", -1), 230);
    EXPECT_EQ(store.ReadInteger("TFloatingFormTop", -1), 220);
    EXPECT_EQ(store.ReadInteger("TFloatingFormWidth", -1), f->width());
    EXPECT_EQ(store.ReadInteger("TFloatingFormHeight", -1), f->height());
    EXPECT_TRUE(store.ReadBool("FloatingOnTop", false));
    EXPECT_FALSE(f->tmrSave->isActive());

    const int width = f->width();
    f->SetFullScreen(true);
    // The width changes only once the window system has applied full screen, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->width() != width; }));
    EXPECT_TRUE(f->tmrSave->isActive()); // the full-screen move asks for a save ...
    f->tmrSaveTimer();                   // ... which writes nothing
    EXPECT_EQ(store.ReadInteger("TFloatingFormLeft", -1), 230);
    // The stored values keep the windowed placement, so a full-screen geometry never becomes the
    // stored one.
    EXPECT_EQ(store.ReadInteger("TFloatingFormWidth", -1), width);
}

TEST_F(FloatingTest, FullScreenHidesTheHoverPartsAndReturnsToTheSavedStyle)
{
    ShowAt({200, 200});
    // Stay-on-top is turned off first, so the return to that style after full screen, which forces
    // on-top, can be seen.
    f->SetStayOnTop(false);
    const QRect before = f->geometry();
    f->pmiFullscreen->trigger();
    EXPECT_TRUE(f->IsFullScreen());
    EXPECT_TRUE(f->pmiFullscreen->isChecked());
    EXPECT_TRUE(f->isFullScreen());
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // In full screen the stay-on-top item is hidden and the exit button is shown.
    EXPECT_FALSE(f->pmiStayOnTop->isVisible());
    EXPECT_TRUE(f->btnExitFullScreen->isVisible());
    Enter(f);
    // Hover no longer brings up the grip or the full-screen button.
    EXPECT_FALSE(f->imgGrip->isVisible());
    EXPECT_FALSE(f->btnFullscreen->isVisible());
    // A press on the face in full screen starts no drag.
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_FALSE(f->IsPressed());
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(60, 40)); // the click leaves it
    EXPECT_FALSE(f->IsFullScreen());
    EXPECT_FALSE(f->isFullScreen());
    // A click that leaves full screen does not show the main window, unlike a click in the
    // windowed state.
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->pmiStayOnTop->isVisible());
    EXPECT_FALSE(f->btnExitFullScreen->isVisible());
    // The old geometry returns only after the window system has handled the change, hence the
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->geometry() == before; }));
}

TEST_F(FloatingTest, EscapeAndTheExitButtonLeaveFullScreen)
{
    ShowAt({200, 200});
    // The full-screen button is hidden until hover, so it is shown by hand to make it clickable.
    f->btnFullscreen->show();
    f->btnFullscreen->click();
    ASSERT_TRUE(f->IsFullScreen());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->IsFullScreen());
    // Entered directly, because the exit button is visible only in full screen.
    f->SetFullScreen(true);
    f->btnExitFullScreen->click();
    EXPECT_FALSE(f->IsFullScreen());
}

TEST_F(FloatingTest, HoverShowsGripAndFullScreenButtonAndHidesThem100msAfterLeaving)
{
    ShowAt({200, 200});
    EXPECT_FALSE(f->imgGrip->isVisible());
    EXPECT_FALSE(f->btnFullscreen->isVisible());
    // Start-stop and reset-lap stay visible without hover; only the grip and the full-screen
    // button are hover parts.
    EXPECT_TRUE(f->btnStartStop->isVisible());
    EXPECT_TRUE(f->btnResetLap->isVisible());
    Enter(f);
    EXPECT_TRUE(f->imgGrip->isVisible());
    EXPECT_TRUE(f->btnFullscreen->isVisible());

    Leave(f); // out and straight back in: nothing flickers
    // A leave only starts the 100 ms timer; the parts stay until it fires.
    EXPECT_TRUE(f->tmrLeave->isActive());
    EXPECT_EQ(f->tmrLeave->interval(), 100);
    Enter(f);
    // Re-entering before the tick cancels the pending hide.
    EXPECT_FALSE(f->tmrLeave->isActive());
    EXPECT_TRUE(f->imgGrip->isVisible());

    Leave(f);
    f->tmrLeaveTimer(); // the tick
    EXPECT_FALSE(f->imgGrip->isVisible());
    EXPECT_FALSE(f->btnFullscreen->isVisible());
    EXPECT_FALSE(f->tmrLeave->isActive());
}

TEST_F(FloatingTest, LeavingWhileTheButtonIsHeldOnTheFaceKeepsTheGrip)
{
    ShowAt({200, 200});
    Enter(f);
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(60, 40));
    Leave(f);
    // With the button held on the face a leave starts no hide timer, so the grip stays while a
    // drag takes the pointer outside.
    EXPECT_FALSE(f->tmrLeave->isActive());
    EXPECT_TRUE(f->imgGrip->isVisible());
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(60, 40));
}

TEST_F(FloatingTest, ButtonsRunTheActionsOfTheStateAndAreReboundOnEveryChange)
{
    Start();
    f->show();
    // Pairs the action a button runs with its glyph index, so one comparison checks both.
    auto bound = [&](TGlyphButton* b) { return std::make_pair(b->BoundAction(), b->Glyph()); };
    // Stopped and clear: start with glyph 0 and reset with glyph 3, the latter disabled.
    EXPECT_EQ(bound(f->btnStartStop), std::make_pair(Find<QAction>(*main, "actStart"), 0));
    EXPECT_EQ(bound(f->btnResetLap), std::make_pair(Find<QAction>(*main, "actReset"), 3));
    EXPECT_FALSE(f->btnResetLap->isEnabled()); // nothing to reset

    f->btnStartStop->click();
    EXPECT_TRUE(Access(*main).Watch().Running);
    // Once running, the same two buttons run stop with glyph 2 and lap with glyph 4.
    EXPECT_EQ(bound(f->btnStartStop), std::make_pair(Find<QAction>(*main, "actStop"), 2));
    EXPECT_EQ(bound(f->btnResetLap), std::make_pair(Find<QAction>(*main, "actLap"), 4));
    clock.AdvanceMs(1500);
    f->btnResetLap->click();
    // 1.5 seconds on the fake clock gives the lap a time to record.
    EXPECT_EQ(Access(*main).Watch().Laps.size(), 1);

    f->btnStartStop->click();
    EXPECT_FALSE(Access(*main).Watch().Running);
    EXPECT_EQ(bound(f->btnStartStop), std::make_pair(Find<QAction>(*main, "actStart"), 0));
    // Stopped with time on the watch, reset becomes enabled.
    EXPECT_TRUE(f->btnResetLap->isEnabled());
    f->btnResetLap->click();
    EXPECT_TRUE(Access(*main).Watch().IsClear);
    EXPECT_EQ(f->lblTime->text(), Find<TReadoutLabel>(*main, "lblTime")->text());
}

struct ArrangeCase {
    const char* name;
    int a;
    double dpiFactor;
    int buttonSize;
};

class ArrangeButtonsTable : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(ArrangeButtonsTable, ChoosesTheGlyphSizeByMeasureAndDpi)
{
    const ArrangeCase& c = GetParam();
    // The button is the glyph plus 8, so sizes 18, 24, 32 and 40 stand for glyphs of 10, 16, 24
    // and 32 pixels: measure 18 at 96 dpi gets 10 while 19 gets 16, and a higher dpi factor raises
    // the glyph for the same measure.
    EXPECT_EQ(PlayImageSize(c.a, c.dpiFactor) + 8, c.buttonSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrangeButtonsTable,
                         ::testing::Values(ArrangeCase{"a18_at_96dpi_takes_the_10px_glyphs", 18, 1.0, 18},
                                           ArrangeCase{"a18_at_150pct_takes_the_16px_glyphs", 18, 1.5, 24},
                                           ArrangeCase{"a31_at_200pct_takes_the_24px_glyphs", 31, 2.0, 32},
                                           ArrangeCase{"a40_takes_the_24px_glyphs", 40, 1.0, 32},
                                           ArrangeCase{"a47_takes_the_24px_glyphs", 47, 1.0, 32},
                                           ArrangeCase{"a48_takes_the_32px_glyphs", 48, 1.0, 40},
                                           ArrangeCase{"a19_at_96dpi_takes_the_16px_glyphs", 19, 1.0, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonMeasureTest, IsHalfTheSpaceLeftByTheDigitsAtMostASixthOfTheWidth)
{
    EXPECT_EQ(ButtonMeasure(320, 100, 40), 30); // (100 - 40) / 2 = 30 < 53
    EXPECT_EQ(ButtonMeasure(120, 100, 20), 20); // 120 / 6 = 20 < 40
    // Not clamped: (50 - 60) / 2 = -5 is below 320 / 6 = 53, so the smaller value wins even though
    // it is negative.
    EXPECT_EQ(ButtonMeasure(320, 50, 60), -5);  // digits taller than the window
}

TEST_F(FloatingTest, ButtonsSitInTheirCornersAndShareOneSize)
{
    ShowAt({100, 100});
    for (const QSize size : {QSize(320, 100), QSize(700, 400), QSize(100, 50)}) {
        f->resize(size);
        // All four buttons take the start-stop button's width as their side, at every window size.
        const int s = f->btnStartStop->width();
        for (TGlyphButton* b : {f->btnStartStop, f->btnResetLap, f->btnFullscreen, f->btnExitFullScreen})
            EXPECT_EQ(b->size(), QSize(s, s)) << b->objectName().toStdString();
        EXPECT_EQ(s, f->btnStartStop->ImageSize() + 8);
        // Start-stop sits one pixel in from the bottom-left corner with reset-lap right beside it,
        // full screen one pixel in from the top-right, and the exit button flush with the
        // top-right corner.
        EXPECT_EQ(f->btnStartStop->pos(), QPoint(1, f->height() - s - 1));
        EXPECT_EQ(f->btnResetLap->pos(), QPoint(1 + s, f->height() - s - 1));
        EXPECT_EQ(f->btnFullscreen->pos(), QPoint(f->width() - s - 1, 1));
        EXPECT_EQ(f->btnExitFullScreen->pos(), QPoint(f->width() - s, 0));
    }
    f->resize(700, 400);
    EXPECT_GT(f->btnStartStop->ImageSize(), 10); // a larger window takes larger glyphs
}

TEST_F(FloatingTest, AVisibleLargeFloatingReadoutAloneSlowsTheRefresh)
{
    Start();
    // The main readout small, whatever the window's fit made of it.
    QFont small = Find<TReadoutLabel>(*main, "lblTime")->font();
    // Set after Start, since the main window's own fit chooses its font; 40 points keeps the main
    // readout small.
    small.setPointSize(40);
    Find<TReadoutLabel>(*main, "lblTime")->setFont(small);
    f->resize(780, 500);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_GT(f->lblTime->font().pointSize(), 100);
    // Only the floating readout is large, over 100 points, and visible, and the shared interval
    // goes from 33 to 66 ms.
    EXPECT_EQ(Access(*main).RefreshInterval().load(), 66);
    f->hide();
    // Once hidden it no longer counts, and the interval returns to 33.
    EXPECT_EQ(Access(*main).RefreshInterval().load(), 33);
    f->show();
    f->resize(320, 100);
    EXPECT_LE(f->lblTime->font().pointSize(), 100);
    // Shrunk back to 320 by 100, its font is 100 points or less and the interval stays at 33.
    EXPECT_EQ(Access(*main).RefreshInterval().load(), 33);
}

TEST_F(FloatingTest, TheMenuOptionShowsAndHidesItAndClosingUnchecksIt)
{
    Start();
    Access(*main).actStartExecute();
    clock.AdvanceMs(2000);
    Access(*main).Watch().StampNow();
    // After two running seconds a stamp and update change the main readout's text while the hidden
    // floating one keeps its old text.
    Access(*main).UpdateDisplay(false);
    EXPECT_NE(f->lblTime->text(), Find<TReadoutLabel>(*main, "lblTime")->text()); // hidden: not fed

    Find<QAction>(*main, "miShowFloatingWindow")->trigger();
    EXPECT_TRUE(Find<QAction>(*main, "miShowFloatingWindow")->isChecked());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblTime->text(), Find<TReadoutLabel>(*main, "lblTime")->text());
    Access(*main).tmrLazySaveSettingsTimer(); // the option is stored by the window's deferred save
    EXPECT_TRUE(store.ReadBool("ShowFloatingWindow", false));

    clock.AdvanceMs(1000);
    Access(*main).Watch().StampNow();
    Access(*main).UpdateDisplay(false);
    EXPECT_EQ(f->lblTime->text(), Find<TReadoutLabel>(*main, "lblTime")->text()); // visible: fed

    // Closing from the floating window's own menu hides it and unchecks the main window's item.
    f->pmiClose->trigger();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(Find<QAction>(*main, "miShowFloatingWindow")->isChecked());
    EXPECT_NE(f, nullptr);
    Access(*main).actStopExecute();
}

TEST_F(FloatingTest, ALongerReadoutIsRefittedIntoTheWindow)
{
    Start();
    Find<QAction>(*main, "miShowFloatingWindow")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const int before = f->lblTime->font().pointSize();
    Access(*main).actStartExecute();
    // Days and hours appear: the text nearly doubles, so even a narrow digits face that was
    // bound by the height before must shrink.
    clock.AdvanceMs((10LL * 24 + 10) * 3600 * 1000);
    Access(*main).Watch().StampNow();
    Access(*main).UpdateDisplay(false);
    Access(*main).actStopExecute();
    // Ten days and ten hours make the text longer than 8 characters.
    ASSERT_GT(f->lblTime->text().size(), 8);
    EXPECT_LT(f->lblTime->font().pointSize(), before);
    const QFontMetrics fm(f->lblTime->font());
    // A refit means both the text's width and the font's height fit inside the label.
    EXPECT_LE(fm.horizontalAdvance(f->lblTime->text()), f->lblTime->width());
    EXPECT_LE(fm.height(), f->lblTime->height());
}

TEST_F(FloatingTest, TheStayOnTopItemTogglesTheOptionAndItIsSaved)
{
    ShowAt({200, 200});
    // Triggering the item turns the on-top default off.
    f->pmiStayOnTop->trigger();
    EXPECT_FALSE(f->IsStayOnTop());
    EXPECT_FALSE(f->pmiStayOnTop->isChecked());
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->isVisible()); // Qt hides a window whose flags change; it is shown again
    EXPECT_EQ(f->pos(), QPoint(200, 200));
    f->SaveSettings();
    EXPECT_FALSE(store.ReadBool("FloatingOnTop", true));
}

TEST_F(FloatingTest, ClosingTheMainWindowSavesThePlacement)
{
    ShowAt({210, 220});
    main->close();
    // Closing the main window writes the floating placement at once, without waiting for the
    // one-second timer.
    EXPECT_EQ(store.ReadInteger("TFloatingFormLeft", -1), 210);
    EXPECT_EQ(store.ReadInteger("TFloatingFormTop", -1), 220);
}

TEST_F(FloatingTest, AStoredShowOptionShowsItAtStartUp)
{
    // The stored option alone makes the window visible at start-up and fed with the main readout's
    // text.
    store.WriteBool("ShowFloatingWindow", true);
    Start();
    EXPECT_TRUE(Find<QAction>(*main, "miShowFloatingWindow")->isChecked());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblTime->text(), Find<TReadoutLabel>(*main, "lblTime")->text());
}
} // namespace
