// The main window's settings step, show/save timers, readout fit, refresh pace, tool bar and
// panel heights, on the offscreen platform with a fresh settings store per test.
#include "floating/floating_form.h"
#include "main/image_lists.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "main/splitter_bar.h"
#include "settings/app_ini.h"
#include "shared/vh_lib.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Each test makes the window after writing the settings it needs.
struct MainWindow : TMainFormFixture {
    // Uses a file-backed store and holds off making the window, so each test can write settings
    // before calling CreateForm.
    explicit MainWindow(TMainFormOptions options = {.store = TTestStore::File, .createInSetUp = false})
        : TMainFormFixture(std::move(options))
    {
    }
    // ini refers to the fixture's store and is bound when the fixture is built, before any form
    // exists.
    TAppIni& ini = around.Store();

    // Client width in the platform's sense equals the window's width here.
    void SetClientWidth(int w) { form->resize(w, form->height()); }
};

// With an empty store the client is 704 by 521 and the laps height is 521 / 2.8, which truncates
// to 186. Time format 1 is used, the optional features are off and the watch is clear.
TEST_F(MainWindow, FirstStartWithNoStoredSettings)
{
    CreateForm();
    EXPECT_EQ(Access(*form).ClientWidth(), 704);
    EXPECT_EQ(Access(*form).ClientHeight(), 521);
    const QRect wa = WorkAreaOf(form.get());
    EXPECT_EQ(form->frameGeometry().center().x(), wa.center().x()) << "centred on the work area";
    // The vertical centre may differ by one pixel for rounding.
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - wa.center().y()), 1);
    EXPECT_EQ(Access(*form).LapsHeight(), static_cast<int>(521 / 2.8));
    EXPECT_EQ(Access(*form).TimeFormat(), 1);
    EXPECT_TRUE(Find<QAction>(*form, "miTimeFormat1")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "miMetronomeOn")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "miShowFloatingWindow")->isChecked());
    // ASSERT is used because the next check dereferences the floating form.
    ASSERT_NE(Access(*form).FloatingForm(), nullptr);
    EXPECT_FALSE(Access(*form).FloatingForm()->isVisible());
    EXPECT_FALSE(Access(*form).StayOnTop());
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    EXPECT_TRUE(Access(*form).StartupDone());
    // FirstStarted is written into the store during this first creation.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("FirstStarted"), false)) << "written once";
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->font().family(), DigitsFontName());
}

TEST_F(MainWindow, StoredSettingsAreAppliedAndTheStoredLapsHeightIsCheckedLast)
{
    ini.WriteInteger(QStringLiteral("TimeFormat"), 3);
    ini.WriteBool(QStringLiteral("MetronomeOn"), true);
    ini.WriteBool(QStringLiteral("ShowFloatingWindow"), true);
    ini.WriteBool(QStringLiteral("StayOnTop"), true);
    ini.WriteBool(QStringLiteral("FirstStarted"), true);
    // Taller than the client allows: the panel rule, the last step, cuts it back.
    ini.WriteInteger(QStringLiteral("LapsHeight"), 5000);
    CreateForm();
    EXPECT_EQ(Access(*form).TimeFormat(), 3);
    EXPECT_TRUE(Find<QAction>(*form, "miTimeFormat3")->isChecked());
    EXPECT_TRUE(Find<QAction>(*form, "miMetronomeOn")->isChecked());
    EXPECT_TRUE(Find<QAction>(*form, "miShowFloatingWindow")->isChecked());
    EXPECT_TRUE(Access(*form).FloatingForm()->isVisible());
    EXPECT_TRUE(Access(*form).StayOnTop());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The allowed laps height is the client height minus the splitter, the tool bar's size hint
    // and the splitter's MinSize, so the readout panel keeps exactly its minimum.
    const int allowed = Access(*form).ClientHeight() - Find<TSplitterBar>(*form, "spltMain")->height() -
                        Find<QToolBar>(*form, "tbrMain")->sizeHint().height() -
                        Find<TSplitterBar>(*form, "spltMain")->MinSize;
    EXPECT_EQ(Access(*form).LapsHeight(), allowed);
    EXPECT_EQ(Find<QWidget>(*form, "pnlTop")->height(), Find<TSplitterBar>(*form, "spltMain")->MinSize);
}

TEST_F(MainWindow, AStoredLapsHeightWithinTheRulesIsKept)
{
    // 250 is within the limits of the default client, so both the stored value and the panel
    // height keep it.
    ini.WriteInteger(QStringLiteral("LapsHeight"), 250);
    CreateForm();
    EXPECT_EQ(Access(*form).LapsHeight(), 250);
    EXPECT_EQ(Find<QWidget>(*form, "pnlLaps")->height(), 250);
}

TEST_F(MainWindow, TheLazySaveWaitsThreeSecondsAfterTheLastMoveOrResize)
{
    CreateForm(true);
    // Calling the timer handler directly flushes any save that showing the window had queued.
    Access(*form).tmrLazySaveSettingsTimer(); // whatever showing queued
    // The key is deleted after that flush, so any later write to it can be detected.
    ini.DeleteValue(QStringLiteral("LapsHeight"));
    EXPECT_FALSE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());

    // A resize arms a 3000 ms single-shot timer but writes nothing yet.
    form->resize(form->width() + 20, form->height());
    EXPECT_TRUE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
    EXPECT_TRUE(Find<QTimer>(*form, "tmrLazySaveSettings")->isSingleShot());
    EXPECT_EQ(Find<QTimer>(*form, "tmrLazySaveSettings")->interval(), 3000);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("LapsHeight")))
        << "nothing is written before the timer fires";

    // A move restarts the wait from the beginning.
    Find<QTimer>(*form, "tmrLazySaveSettings")->stop();
    // Stopping the timer first shows that the move alone is what arms it again.
    form->move(form->pos() + QPoint(15, 0));
    EXPECT_TRUE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("LapsHeight")));

    // The timer's expiry is what writes.
    QMetaObject::invokeMethod(Find<QTimer>(*form, "tmrLazySaveSettings"), "timeout");
    EXPECT_FALSE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
    // The stored height is WantedLapsHeight. Other settings such as ShowFloatingWindow are written
    // in the same pass.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LapsHeight"), -1), Access(*form).WantedLapsHeight());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("ShowFloatingWindow")));
}

TEST_F(MainWindow, AHiddenWindowDoesNotStartTheLazySave)
{
    CreateForm();
    form->resize(form->width() + 20, form->height());
    // Even an explicit RestartLazySave leaves the timer idle while the window has never been
    // shown.
    Access(*form).RestartLazySave();
    EXPECT_FALSE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
}

// After the first show the recheck fires at 50 ms, arms itself once more at 200 ms, then stops.
TEST_F(MainWindow, TheShowRecheckRunsAfter50AndAgainAfter200Milliseconds)
{
    CreateForm(true);
    EXPECT_TRUE(Find<QTimer>(*form, "tmrRecheckAfterShow")->isActive());
    EXPECT_EQ(Find<QTimer>(*form, "tmrRecheckAfterShow")->interval(), 50);
    Access(*form).tmrRecheckAfterShowTimer();
    EXPECT_TRUE(Find<QTimer>(*form, "tmrRecheckAfterShow")->isActive());
    EXPECT_EQ(Find<QTimer>(*form, "tmrRecheckAfterShow")->interval(), 200);
    Access(*form).tmrRecheckAfterShowTimer();
    EXPECT_FALSE(Find<QTimer>(*form, "tmrRecheckAfterShow")->isActive());
    // Showing again gives one run, after 200 ms.
    form->hide();
    form->show();
    EXPECT_EQ(Find<QTimer>(*form, "tmrRecheckAfterShow")->interval(), 200);
    Access(*form).tmrRecheckAfterShowTimer();
    EXPECT_FALSE(Find<QTimer>(*form, "tmrRecheckAfterShow")->isActive());
}

// A click on the readout does nothing outside full screen. In full screen, Escape sent to btnStart
// or a click on the readout leaves it, and the tool bar returns.
TEST_F(MainWindow, EscapeAndAClickOnTheReadoutLeaveFullScreenOnly)
{
    CreateForm(true);
    QTest::mouseClick(Find<TReadoutLabel>(*form, "lblTime"), Qt::LeftButton);
    EXPECT_FALSE(Access(*form).FullScreen()) << "a click outside full screen does nothing";
    Access(*form).SetFullScreen(true);
    ASSERT_TRUE(Access(*form).FullScreen());
    QTest::keyClick(Find<QPushButton>(*form, "btnStart"), Qt::Key_Escape);
    EXPECT_FALSE(Access(*form).FullScreen());
    Access(*form).SetFullScreen(true);
    QTest::mouseClick(Find<TReadoutLabel>(*form, "lblTime"), Qt::LeftButton);
    EXPECT_FALSE(Access(*form).FullScreen());
    EXPECT_TRUE(Find<QToolBar>(*form, "tbrMain")->isVisibleTo(form.get()));
}

// --- readout font fit

struct Box {
    const char* name;
    int width, height;
};
class ReadoutFit : public MainWindow, public ::testing::WithParamInterface<Box> {};

// The chosen size is the largest point size from 4 to 1000 at which the text is at most 93% of the
// box's width and no taller than the box.
TEST_P(ReadoutFit, FillsNinetyThreePercentOfTheWidthOrTheHeightWithinFourToAThousandPoints)
{
    CreateForm();
    const Box& b = GetParam();
    Find<TReadoutLabel>(*form, "lblTime")->setGeometry(0, 0, b.width, b.height);
    // pnlTopResize is called directly to run the fit for the label's new geometry.
    Access(*form).pnlTopResize();
    const QFont f = Find<TReadoutLabel>(*form, "lblTime")->font();
    const int s = f.pointSize();
    ASSERT_GE(s, 4);
    ASSERT_LE(s, 1000);
    auto extent = [&](int points) {
        QFont m = f;
        m.setPointSize(points);
        return Find<TReadoutLabel>(*form, "lblTime")
            ->TextExtent(Find<TReadoutLabel>(*form, "lblTime")->text(), m);
    };
    // For the 672-wide design box the limit is int(624.96) = 624 pixels.
    const int limit = static_cast<int>(b.width * 0.93);
    // At the floor of 4 points the text may overflow, so the fit is only checked above it.
    if (s > 4) {
        EXPECT_LE(extent(s).width(), limit);
        EXPECT_LE(extent(s).height(), b.height);
    }
    // At the ceiling of 1000 there is no larger size left to try.
    if (s < 1000) {
        const QSize next = extent(s + 1);
        EXPECT_TRUE(next.width() > limit || next.height() > b.height) << "one point more would not fit";
    }
}

// The boxes have widely different aspect ratios, so either the width or the height can be the
// limit that is reached.
INSTANTIATE_TEST_SUITE_P(Boxes, ReadoutFit,
                         ::testing::Values(Box{"design_box", 672, 187}, Box{"wide_and_low", 1800, 90},
                                           Box{"narrow_and_tall", 200, 900}, Box{"full_hd", 1888, 860}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3 by 2 box holds the size at the floor of 4 points, and a 30000 by 30000 box stops it at the
// ceiling of 1000.
TEST_F(MainWindow, ATinyReadoutStaysAtFourPointsAndAHugeOneStopsAtAThousand)
{
    CreateForm();
    Find<TReadoutLabel>(*form, "lblTime")->setGeometry(0, 0, 3, 2);
    Access(*form).pnlTopResize();
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->font().pointSize(), 4);
    Find<TReadoutLabel>(*form, "lblTime")->setGeometry(0, 0, 30000, 30000);
    Access(*form).pnlTopResize();
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->font().pointSize(), 1000);
}

TEST_F(MainWindow, WideningGrowsTheReadoutAndARefitFollowsALongerText)
{
    CreateForm(true);
    const int before = Find<TReadoutLabel>(*form, "lblTime")->font().pointSize();
    form->resize(form->width() * 2, form->height() * 2);
    QCoreApplication::processEvents();
    const int wider = Find<TReadoutLabel>(*form, "lblTime")->font().pointSize();
    EXPECT_GT(wider, before);
    // An hour on the clock makes the text longer; the display update refits it smaller.
    Access(*form).actStartExecute();
    clock.AdvanceMs(3'600'000);
    Access(*form).Watch().StampNow();
    Access(*form).UpdateDisplay(false);
    Access(*form).actStopExecute();
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), QStringLiteral("01:00:00.00"));
    EXPECT_LT(Find<TReadoutLabel>(*form, "lblTime")->font().pointSize(), wider);
}

// The readout sizes and the refresh interval, in ms, expected for them.
struct PaceCase {
    const char* name;
    int mainPoints;
    int floatingPoints; // 0: floating window hidden
    int expected;
};
class RefreshPace : public MainWindow, public ::testing::WithParamInterface<PaceCase> {};

// The interval is 33 ms while both readouts are at 100 points or less. It becomes 66 ms when
// either readout, main or floating, goes above 100.
TEST_P(RefreshPace, HalvesAboveAHundredPoints)
{
    CreateForm();
    const PaceCase& c = GetParam();
    QFont f = Find<TReadoutLabel>(*form, "lblTime")->font();
    f.setPointSize(c.mainPoints);
    Find<TReadoutLabel>(*form, "lblTime")->setFont(f);
    if (c.floatingPoints) {
        Access(*form).FloatingForm()->show(); // showing refits its readout; the size is set after
        QFont g = Access(*form).FloatingForm()->lblTime->font();
        g.setPointSize(c.floatingPoints);
        Access(*form).FloatingForm()->lblTime->setFont(g);
    }
    Access(*form).ChooseRefreshInterval();
    EXPECT_EQ(Access(*form).RefreshInterval().load(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RefreshPace,
                         ::testing::Values(PaceCase{"readout_at_100_points", 100, 0, 33},
                                           PaceCase{"readout_at_101_points", 101, 0, 66},
                                           PaceCase{"floating_readout_at_101_points", 40, 101, 66},
                                           PaceCase{"floating_readout_at_100_points", 40, 100, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- tool bar

TEST_F(MainWindow, ToolBarPositionsAreMeasuredAsTheBarLaysThemOut)
{
    CreateForm(true);
    // A 1600-pixel client gives the bar room to lay out its items before the limits are measured.
    SetClientWidth(1600);
    QCoreApplication::processEvents();
    Access(*form).UpdateToolbarThresholds();
    QCoreApplication::processEvents();
    // ToolbarItemLeft must agree with the x position at which the bar actually placed the button.
    EXPECT_EQ(Access(*form).ToolbarItemLeft(Find<QToolButton>(*form, "tbBellrise")),
              Find<QToolButton>(*form, "tbBellrise")->x());
    // The bar's right margin must fit beside the button, with or without its text.
    const int right = Access(*form).ToolbarMargin() + 2;
    // The Bellrise limit is the button's right edge plus one, plus the right margin.
    EXPECT_EQ(Access(*form).BellriseButtonWidthLimit(),
              Find<QToolButton>(*form, "tbBellrise")->geometry().right() + 1 + right);
    Find<QToolButton>(*form, "tbBellrise")->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const int imageOnly = Find<QToolButton>(*form, "tbBellrise")->sizeHint().width();
    // The text limit is the button's x plus the larger of ScaleDpi(29) and its icon-only width
    // plus the margin; for example, an icon-only width of 24 and a margin of 6 gives 30.
    EXPECT_EQ(Access(*form).TextButtonWidthLimit(),
              Find<QToolButton>(*form, "tbBellrise")->x() + std::max(ScaleDpi(29), imageOnly + right));
}

// Exactly at the Bellrise limit its text shows, and one pixel less hides it alone. One pixel below
// the text limit the four other text buttons lose their text too; widening back to the Bellrise
// limit restores all five.
TEST_F(MainWindow, NarrowingDropsTheBellriseTextFirstThenTheOtherFour)
{
    CreateForm(true);
    const int bell = Access(*form).BellriseButtonWidthLimit();
    const int text = Access(*form).TextButtonWidthLimit();
    // The test needs the text limit below the Bellrise limit for the widths it tries to fall in
    // that order.
    ASSERT_LT(text, bell);
    auto textShown = [](QToolButton* b) { return b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon; };

    SetClientWidth(bell);
    EXPECT_TRUE(textShown(Find<QToolButton>(*form, "tbBellrise")));
    SetClientWidth(bell - 1);
    EXPECT_FALSE(textShown(Find<QToolButton>(*form, "tbBellrise")));
    EXPECT_TRUE(textShown(Find<QToolButton>(*form, "tbCopy")));

    SetClientWidth(text);
    EXPECT_TRUE(textShown(Find<QToolButton>(*form, "tbSave")));
    SetClientWidth(text - 1);
    for (QToolButton* b : {Find<QToolButton>(*form, "tbCopy"), Find<QToolButton>(*form, "tbSave"),
                           Find<QToolButton>(*form, "tbOpenWebsite"), Find<QToolButton>(*form, "tbPrint"),
                           Find<QToolButton>(*form, "tbBellrise")})
        EXPECT_FALSE(textShown(b)) << b->objectName().toStdString();
    EXPECT_FALSE(textShown(Find<QToolButton>(*form, "tbHelp"))) << "image buttons never show text";

    SetClientWidth(bell);
    for (QToolButton* b : {Find<QToolButton>(*form, "tbCopy"), Find<QToolButton>(*form, "tbSave"),
                           Find<QToolButton>(*form, "tbOpenWebsite"), Find<QToolButton>(*form, "tbPrint"),
                           Find<QToolButton>(*form, "tbBellrise")})
        EXPECT_TRUE(textShown(b)) << b->objectName().toStdString();
}

// With the Bellrise item and its separator hidden, both limits become the separator's left edge.
TEST_F(MainWindow, WithoutTheBellriseButtonBothLimitsAreItsSeparatorsLeftEdge)
{
    CreateForm(true);
    Find<QAction>(*form, "tbBellriseItem")->setVisible(false);
    Find<QAction>(*form, "tbSeprBellrise")->setVisible(false);
    Access(*form).UpdateToolbarThresholds();
    const int left = Access(*form).ToolbarItemLeft(
        Find<QToolBar>(*form, "tbrMain")->widgetForAction(Find<QAction>(*form, "tbSeprBellrise")));
    EXPECT_EQ(Access(*form).TextButtonWidthLimit(), left);
    EXPECT_EQ(Access(*form).BellriseButtonWidthLimit(), left);
}

// --- panel heights

enum class PanelOutcome { Kept, CutToAllowed, BackToWanted };
// A laps height given relative to the allowed height, or as an absolute value, with the outcome
// expected from KeepPanelHeights.
struct PanelCase {
    const char* name;
    int lapsFromAllowed; // laps height = allowed + this, where allowed leaves the readout its minimum
    int absoluteLaps;    // used instead when not 0
    PanelOutcome outcome;
};
class PanelHeights : public MainWindow, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelHeights, FollowTheThreeRules)
{
    CreateForm();
    const PanelCase& c = GetParam();
    const int allowed = Access(*form).ClientHeight() - Find<TSplitterBar>(*form, "spltMain")->height() -
                        Find<QToolBar>(*form, "tbrMain")->sizeHint().height() -
                        Find<TSplitterBar>(*form, "spltMain")->MinSize;
    // An absolute value of 0 means the relative one is used instead.
    const int laps = c.absoluteLaps ? c.absoluteLaps : allowed + c.lapsFromAllowed;
    Access(*form).SetLapsHeight(laps);
    Access(*form).KeepPanelHeights();
    // The height the user chose (at start-up, a third of the client) is what a short laps panel
    // grows back to, leaving the rest to the readout.
    const int wanted = std::min(
        allowed, std::max(Find<TSplitterBar>(*form, "spltMain")->MinSize, Access(*form).WantedLapsHeight()));
    // The outcomes are only distinct while the chosen height lies below the allowed one.
    ASSERT_LT(wanted, allowed);
    const int expected = c.outcome == PanelOutcome::CutToAllowed   ? allowed
                         : c.outcome == PanelOutcome::BackToWanted ? wanted
                                                                   : laps;
    EXPECT_EQ(Access(*form).LapsHeight(), expected);
}

// Heights 5 and 40 above allowed are cut to allowed; 100 and 170 grow back to the chosen height;
// allowed itself and 50 below it are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Rules, PanelHeights,
    ::testing::Values(
        PanelCase{"readout_panel_below_its_minimum_is_given_it_back", 5, 0, PanelOutcome::CutToAllowed},
        PanelCase{"laps_panel_far_too_tall_is_cut_back", 40, 0, PanelOutcome::CutToAllowed},
        PanelCase{"laps_panel_below_the_minimum_grows_back_to_the_chosen_height", 0, 100,
                  PanelOutcome::BackToWanted},
        PanelCase{"laps_panel_below_the_chosen_height_grows_back_to_it", 0, 170, PanelOutcome::BackToWanted},
        PanelCase{"readout_exactly_at_its_minimum_is_left_alone", 0, 0, PanelOutcome::Kept},
        PanelCase{"both_panels_roomy_are_left_alone", -50, 0, PanelOutcome::Kept}),
    [](const auto& info) { return std::string(info.param.name); });

// A form built directly, without CreateForm and so without its settings step, leaves even 5000
// uncorrected.
TEST_F(MainWindow, PanelHeightsAreNotCorrectedBeforeTheSettingsStepEnds)
{
    form = std::make_unique<TMainForm>(clock);
    Access(*form).SetLapsHeight(5000);
    Access(*form).KeepPanelHeights();
    EXPECT_EQ(Access(*form).LapsHeight(), 5000);
}

// --- DPI

struct DpiCase {
    const char* name;
    double factor;
    int imageSize;
};
class ImageListByDpi : public ::testing::TestWithParam<DpiCase> {};

// A factor of 1.0 uses 16-pixel images and 1.25 or 1.5 use 24. Any factor just above 1.5, such as
// 145/96, uses 32.
TEST_P(ImageListByDpi, PicksTheListForTheFactor)
{
    EXPECT_EQ(MainImageSizeForDpi(GetParam().factor), GetParam().imageSize);
    EXPECT_EQ(MainImagesForDpi(GetParam().factor).Size(), GetParam().imageSize);
}

INSTANTIATE_TEST_SUITE_P(Factors, ImageListByDpi,
                         ::testing::Values(DpiCase{"dpi_96", 1.0, 16}, DpiCase{"dpi_120", 1.25, 24},
                                           DpiCase{"dpi_144", 1.5, 24}, DpiCase{"dpi_145", 145.0 / 96, 32},
                                           DpiCase{"dpi_192", 2.0, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, EveryImageOfBothSetsRendersAtEverySize)
{
    // Every image in every list must have its list's size and at least one pixel that is not fully
    // transparent.
    for (const TImageList* list :
         {&ilMain16(), &ilMain24(), &ilMain32(), &ilPlay10(), &ilPlay16(), &ilPlay24(), &ilPlay32()}) {
        for (int i = 0; i < list->Count(); ++i) {
            const QImage img = list->Pixmap(i, 1.0).toImage();
            ASSERT_EQ(img.size(), QSize(list->Size(), list->Size()));
            // The scan stops at the first pixel with any alpha.
            bool inked = false;
            for (int y = 0; y < img.height() && !inked; ++y)
                for (int x = 0; x < img.width() && !inked; ++x)
                    inked = qAlpha(img.pixel(x, y)) > 0;
            EXPECT_TRUE(inked) << "image " << i << " of the " << list->Size() << "-pixel list is blank";
        }
    }
    // The image counts are fixed for the main and play sets.
    EXPECT_EQ(ilMain16().Count(), 32);
    EXPECT_EQ(ilPlay10().Count(), 12);
}

TEST_F(MainWindow, ActionsCarryTheirCaptionsShortcutsAndImages)
{
    CreateForm();
    struct Row {
        QAction* action;
        const char* caption;
        QKeySequence key;
    };
    const Row rows[] = {
        {Find<QAction>(*form, "actCopy"), "Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Find<QAction>(*form, "actSave"), "Save to File", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Find<QAction>(*form, "actLoad"), "Load from File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Find<QAction>(*form, "actPrint"), "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {Find<QAction>(*form, "actStart"), "Start", QKeySequence(Qt::Key_F2)},
        {Find<QAction>(*form, "actStop"), "Stop", QKeySequence(Qt::Key_F3)},
        {Find<QAction>(*form, "actLap"), "Lap", QKeySequence(Qt::Key_F4)},
        {Find<QAction>(*form, "actReset"), "Reset", QKeySequence(Qt::Key_F5)},
        {Find<QAction>(*form, "actHelp"), "Help", QKeySequence(Qt::Key_F1)},
        {Find<QAction>(*form, "actFullscreen"), "Full Screen", QKeySequence(Qt::Key_F11)},
        {Find<QAction>(*form, "actDelete"), "Delete", QKeySequence()},
        {Find<QAction>(*form, "actChangeTheme"), "Night Mode", QKeySequence()},
    };
    // Each listed action must have its caption, its shortcut (or none) and an icon.
    for (const Row& r : rows) {
        EXPECT_EQ(r.action->text(), QLatin1String(r.caption));
        EXPECT_EQ(r.action->shortcut(), r.key) << r.caption;
        EXPECT_FALSE(r.action->icon().isNull()) << r.caption;
    }
    EXPECT_EQ(Find<QAction>(*form, "actCreateScreenshots")->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_K));
    // actRate exists but stays hidden.
    EXPECT_FALSE(Find<QAction>(*form, "actRate")->isVisible());
    EXPECT_EQ(Find<QToolButton>(*form, "tbBellrise")->text(), QStringLiteral("Bellrise"));
}
} // namespace

namespace {
// A language folder with English and German, the German one saved as the choice.
struct MainWindowLanguage : MainWindow {
    // Three language files: English and German are complete, while xx.txt is the one the menu must
    // leave out.
    MainWindowLanguage()
        : MainWindow(
              {.store = TTestStore::File,
               .langsFolder = QStringLiteral("Langs"),
               .langFiles = {{"en.txt", ";\n1000=English\n1001=$09\n0064=Start\n0099=Lap\n0057=Stopwatch\n"},
                             {"de.txt",
                              ";\n1000=Deutsch\n1001=$07\n0064=Starten\n0099=Runde\n0057=Stoppuhr\n"},
                             {"xx.txt", ";\n1000=??Unfinished\n1001=$19\n"}},
               .createInSetUp = false})
    {
    }
};

// The stored Language 7 selects German. Actions and menus keep an accelerator prefix, the button
// does not, and the current language is the checked menu entry.
TEST_F(MainWindowLanguage, TheSavedLanguageLabelsTheWindowAndTheMenuOffersOnlyFinishedOnes)
{
    ini.WriteInteger(QStringLiteral("Language"), 7);
    CreateForm();
    EXPECT_EQ(Find<QAction>(*form, "actStart")->text(), QStringLiteral("&Starten"));
    EXPECT_EQ(Find<QPushButton>(*form, "btnStart")->text(), QStringLiteral("Starten"));
    EXPECT_EQ(Find<QMenu>(*form, "miStopwatch")->title(),
              QStringLiteral("&Stoppuhr")); // with its accelerator
    EXPECT_EQ(Access(*form).LapPrefix(), QStringLiteral("Runde "));
    QStringList offered;
    for (QAction* a : Find<QMenu>(*form, "miLanguage")->actions())
        offered << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(offered, (QStringList{"&Deutsch*", "&English"}));

    // Choosing English relabels the window and stores the choice.
    QAction* english = Find<QMenu>(*form, "miLanguage")->actions().at(1);
    english->trigger();
    EXPECT_EQ(Find<QAction>(*form, "actStart")->text(), QStringLiteral("&Start"));
    // Choosing English relabels the window and stores 9 as the Language value.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Language"), 0), 9);
}

// With no language files the Language menu is hidden, and laps take the built-in prefix.
TEST_F(MainWindow, WithoutLanguageFilesTheLanguageMenuIsHidden)
{
    CreateForm();
    EXPECT_FALSE(Find<QMenu>(*form, "miLanguage")->menuAction()->isVisible());
    EXPECT_EQ(Access(*form).LapPrefix(), QStringLiteral("Lap "));
}
} // namespace
