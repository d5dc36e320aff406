// Full screen, stay on top, the light and night themes with the desktop's preference and high
// contrast, the menus' night painting, and the faces' edges: the tool bar at every width, lap
// names beside the lap-time column, the Reset button's enabled state, the panels' growth.
#include "floating/floating_form.h"
#include "main/app_look.h"
#include "main/laps_list.h"
#include "main/main_form.h"
#include "main/menu_painter.h"
#include "main/splitter_bar.h"
#include "platform/desktop_theme.h"
#include "settings/app_ini.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"
#include "support/fakes/fake_desktop_theme.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Builds an opaque grey with equal red, green and blue, so Grey(25) is (25, 25, 25); the theme
// tables and palette checks below compare against these.
QColor Grey(int n)
{
    return QColor(n, n, n);
}

// Not the program's first start (its mark is stored), under a fake desktop theme.
struct Modes : TMainFormFixture {
    Modes()
        : TMainFormFixture(
              {.store = TTestStore::File,
               .settings = [](TAppIni& store) { store.WriteBool(QStringLiteral("FirstStarted"), true); },
               .createInSetUp = false})
    {
    }
    // The fixture's own store, so reads here see what the form wrote: StayOnTop at once, placement
    // and LapsHeight only after the deferred save runs.
    TAppIni& ini = around.Store();
    // Tests set scheme, highContrast and paletteLight on it, then call Change to tell the form, as
    // a real desktop change would.
    TFakeDesktopTheme desktop;

    void SetUp() override
    {
        // The fake goes in before the base fixture's setup, so nothing made there or later reaches
        // the real desktop theme.
        SetDesktopTheme(&desktop);
        TMainFormFixture::SetUp();
    }
    void TearDown() override
    {
        // The form is destroyed before the look is reset and the fake removed, so no live form is
        // left reacting to either change.
        form.reset();
        // The look is the application's: the next test starts from the light one.
        ApplyLook(TLook::Light);
        SetDesktopTheme(nullptr);
        TMainFormFixture::TearDown();
    }
};

// --- full screen

struct ModeCase {
    // Becomes the instantiated test's suffix through the naming lambda, e.g.
    // FullScreen/stay_on_top.
    const char* name;
    bool maximised;
    bool stayOnTop;
};
class FullScreen : public Modes, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FullScreen, EnteredAndLeftTwiceRestoresTheWindowExactly)
{
    // The form is created here rather than in SetUp, so each test can set the fake desktop's
    // scheme, contrast or palette first; the themes tests show the form reads them when it is
    // built.
    CreateForm(true);
    Access(*form).SetStayOnTop(GetParam().stayOnTop);
    form->setGeometry(60, 70, 640, 480);
    if (GetParam().maximised)
        form->showMaximized();
    // Lets showMaximized finish before flags, state and geometry are recorded as the values that
    // must come back.
    QCoreApplication::processEvents();
    const Qt::WindowFlags flags = form->windowFlags();
    const Qt::WindowStates state = form->windowState();
    const QRect place = form->geometry();
    // When maximised, geometry() is the maximised rectangle and the restore target lives in
    // normalGeometry, so both are kept.
    const QRect normalPlace = GetParam().maximised ? form->normalGeometry() : place;

    // Two rounds: the second shows that leaving full screen left nothing behind that changes a
    // later entry or exit.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Find<QAction>(*form, "actFullscreen")->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Access(*form).FullScreen());
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Compares with the screen's whole geometry, not its available area, so the window must
        // also cover any taskbar.
        EXPECT_EQ(form->geometry(), form->screen()->geometry()) << "covers its monitor";
        EXPECT_FALSE(Find<QToolBar>(*form, "tbrMain")->isVisible());
        EXPECT_FALSE(form->menuBar()->isVisible());
        EXPECT_TRUE(Find<QPushButton>(*form, "btnExitFullScreen")->isVisible());

        // The on-screen button is the way out here, since the tool bar and the menu bar are both
        // hidden while in full screen.
        Find<QPushButton>(*form, "btnExitFullScreen")->click();
        QCoreApplication::processEvents();
        ASSERT_FALSE(Access(*form).FullScreen());
        // Includes the stay-on-top hint, which full screen sets itself: in the non-stay-on-top
        // cases it must be taken off again.
        EXPECT_EQ(form->windowFlags(), flags);
        EXPECT_EQ(form->windowState(), state);
        EXPECT_EQ(form->geometry(), place);
        if (GetParam().maximised) {
            EXPECT_EQ(form->normalGeometry(), normalPlace);
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(Find<QToolBar>(*form, "tbrMain")->isVisible());
        EXPECT_TRUE(form->menuBar()->isVisible());
        EXPECT_FALSE(Find<QPushButton>(*form, "btnExitFullScreen")->isVisible());
        // Changing a window's flags re-creates it; this checks the quit-on-close attribute
        // survives that.
        EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose)) << "closing still ends the program";
    }
}

// Four cases cross maximised with stay on top; the lambda names each instantiation by its name
// field.
INSTANTIATE_TEST_SUITE_P(States, FullScreen,
                         ::testing::Values(ModeCase{"normal", false, false},
                                           ModeCase{"maximised", true, false},
                                           ModeCase{"stay_on_top", false, true},
                                           ModeCase{"stay_on_top_maximised", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Modes, ThePlacementFromBeforeFullScreenIsTheOneSaved)
{
    CreateForm(true);
    form->setGeometry(80, 90, 600, 450);
    QCoreApplication::processEvents();
    // pos() includes the window frame, while setGeometry places the client area, so the saved left
    // and top are read back from pos() rather than taken as 80 and 90.
    const QPoint place = form->pos();
    Access(*form).SetFullScreen(true);
    // Calling the timer's handler directly performs the deferred save at once, while the form is
    // still in full screen, so the saved width must be 600 and not the screen's.
    Access(*form).tmrLazySaveSettingsTimer();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormWidth"), -1), 600);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormLeft"), -1), place.x());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormTop"), -1), place.y());
}

// --- stay on top

TEST_F(Modes, StayOnTopIsWrittenAtOnceAndMakesAToolWindowWithoutTaskbarButton)
{
    CreateForm(true);
    form->setGeometry(50, 60, 640, 480);
    Find<QAction>(*form, "miStayOnTop")->trigger();
    EXPECT_TRUE(Access(*form).StayOnTop());
    // No deferred save has run here, so the value can only come from the command writing it
    // immediately.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("StayOnTop"), false)) << "written before any deferred save";
    EXPECT_TRUE(Find<QAction>(*form, "miStayOnTop")->isChecked());
    EXPECT_EQ(form->windowType(), Qt::Tool);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Setting window flags hides a Qt widget, so this checks the form shows itself again after
    // switching to a tool window.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(50, 60, 640, 480));
    EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose));

    Find<QAction>(*form, "miStayOnTop")->trigger();
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("StayOnTop"), true));
    EXPECT_FALSE(Find<QAction>(*form, "miStayOnTop")->isChecked());
    EXPECT_EQ(form->windowType(), Qt::Window);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
}

// --- themes

TEST_F(Modes, NightModeIsStoredAndTheNextStartOpensDarkWhateverTheDesktopSays)
{
    // A light desktop, so a dark result after the command can only come from the command.
    desktop.scheme = TColorScheme::PreferLight;
    CreateForm(true);
    ASSERT_TRUE(Access(*form).IsLightTheme());
    Find<QAction>(*form, "actChangeTheme")->trigger();
    EXPECT_FALSE(Access(*form).IsLightTheme());
    EXPECT_TRUE(Find<QAction>(*form, "actChangeTheme")->isChecked());
    EXPECT_FALSE(MenusLight);
    ASSERT_TRUE(ini.ValueExists(QStringLiteral("LightTheme")));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("LightTheme"), true));

    // Restart builds a new form over the same stored file, which now holds LightTheme as false.
    Restart(true);
    EXPECT_FALSE(Access(*form).IsLightTheme());
    // Night values: Grey(25) for the faces' normal fill and Grey(43) for the application palette's
    // window colour.
    EXPECT_EQ(VhTheme.Normal.Fill, Grey(25));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Grey(43));
    // A desktop change with the scheme still light: the stored choice must win over it.
    desktop.Change();
    EXPECT_FALSE(Access(*form).IsLightTheme()) << "a stored choice does not follow the desktop";

    Find<QAction>(*form, "actChangeTheme")->trigger();
    EXPECT_TRUE(Access(*form).IsLightTheme());
    EXPECT_FALSE(Find<QAction>(*form, "actChangeTheme")->isChecked());
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("LightTheme"), false));
}

TEST_F(Modes, WithNoStoredChoiceTheThemeFollowsTheDesktopLive)
{
    desktop.scheme = TColorScheme::PreferDark;
    CreateForm(true);
    EXPECT_FALSE(Access(*form).IsLightTheme()) << "the first start follows the desktop";
    desktop.scheme = TColorScheme::PreferLight;
    desktop.Change();
    EXPECT_TRUE(Access(*form).IsLightTheme());
    EXPECT_TRUE(MenusLight);
    desktop.scheme = TColorScheme::NoPreference;
    // With no preference, a dark desktop palette must give the night theme.
    desktop.paletteLight = false;
    desktop.Change();
    EXPECT_FALSE(Access(*form).IsLightTheme()) << "no preference: the palette's lightness decides";
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("LightTheme"))) << "following writes no choice";
}

TEST_F(Modes, HighContrastHidesTheThemeCommandForGoodAndUsesTheDesktopsLook)
{
    desktop.scheme = TColorScheme::PreferDark;
    CreateForm(true);
    ASSERT_FALSE(Access(*form).IsLightTheme());
    desktop.highContrast = true;
    desktop.Change();
    EXPECT_TRUE(Access(*form).HighContrast());
    EXPECT_FALSE(Find<QAction>(*form, "actChangeTheme")->isVisible());
    // The separator beside the theme command is hidden with it.
    EXPECT_FALSE(Find<QAction>(*form, "tbSepr1")->isVisible());
    EXPECT_TRUE(MenusLight);
    // The desktop's palette here is light: the painters take the light colours.
    EXPECT_EQ(Access(*form).IsLightTheme(),
              ContrastColor(QApplication::palette().color(QPalette::Window)) == QColor(Qt::black));
    // The border follows whichever table the palette chose: Grey(176) from the light table or
    // Grey(43) from the night one, as in the normal_border row.
    EXPECT_EQ(VhTheme.Normal.Border, Access(*form).IsLightTheme() ? Grey(176) : Grey(43));

    // Triggered even while hidden; no LightTheme value afterwards shows the command stored
    // nothing.
    Find<QAction>(*form, "actChangeTheme")->trigger();
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("LightTheme"))) << "the command does nothing";
    desktop.highContrast = false;
    desktop.Change();
    EXPECT_TRUE(Access(*form).HighContrast()) << "kept until the program ends";
    EXPECT_FALSE(Find<QAction>(*form, "actChangeTheme")->isVisible());
}

TEST_F(Modes, ARefreshThatChangesNothingLeavesThePaletteAlone)
{
    desktop.scheme = TColorScheme::PreferDark;
    CreateForm(true);
    // Counts application palette changes reaching any object through an application-wide filter;
    // returning false lets every event go on.
    struct Counter : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            changes += e->type() == QEvent::ApplicationPaletteChange;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    Access(*form).RefreshSystemSettings();
    // Palette changes are delivered from the event queue, so it is drained before the filter comes
    // off.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(counter.changes, 0) << "a palette-change handler calling it again would loop";
}

struct ThemeRow {
    const char* name;
    // A pointer to member picks one colour from a colour set, so one test body checks every field
    // of every set.
    QColor TVhThemeColors::*field;
    int set; // 0 Normal, 1 Selected, 2 Hot
    // An invalid light colour means the window colour passed to LightThemeColors is expected.
    QColor light, night;
};
class ThemeRecord : public ::testing::TestWithParam<ThemeRow> {};

TEST_P(ThemeRecord, HoldsTheTablesColours)
{
    const ThemeRow& r = GetParam();
    // Nearly white but not white, so a row expecting the window colour cannot pass by matching
    // plain white.
    const QColor window(255, 255, 254);
    const TVhTheme light = LightThemeColors(window);
    const TVhTheme night = NightThemeColors();
    // Indexes Normal, Selected or Hot by set, then applies the member pointer; e.g. hot_border is
    // set 2, Border, giving Frame (125, 162, 206) by day and Grey(43) at night.
    auto pick = [&](const TVhTheme& t) {
        const TVhThemeColors* sets[] = {&t.Normal, &t.Selected, &t.Hot};
        return sets[r.set]->*r.field;
    };
    EXPECT_EQ(pick(light), r.light.isValid() ? r.light : window);
    EXPECT_EQ(pick(night), r.night);
    // The font fields are the same in both tables, so they are checked for both.
    for (const TVhTheme* t : {&light, &night}) {
        EXPECT_EQ(t->FontSize, 10);
        EXPECT_EQ(t->FontName, QStringLiteral("Tahoma"));
        EXPECT_EQ(t->FontStyle, TFontStyles());
    }
}

const QColor Window; // invalid: the system window colour
const QColor Blue204(204, 232, 255), Blue229(229, 243, 255), Frame(125, 162, 206);
// Fifteen rows: five colour fields in each of the three sets.
INSTANTIATE_TEST_SUITE_P(
    Table, ThemeRecord,
    ::testing::Values(ThemeRow{"normal_top", &TVhThemeColors::GradientTop, 0, Window, Grey(25)},
                      ThemeRow{"normal_bottom", &TVhThemeColors::GradientBottom, 0, Window, Grey(25)},
                      ThemeRow{"normal_fill", &TVhThemeColors::Fill, 0, Window, Grey(25)},
                      ThemeRow{"normal_border", &TVhThemeColors::Border, 0, Grey(176), Grey(43)},
                      ThemeRow{"normal_text", &TVhThemeColors::Text, 0, Grey(40), Grey(255)},
                      ThemeRow{"selected_top", &TVhThemeColors::GradientTop, 1, Blue204, Grey(51)},
                      ThemeRow{"selected_bottom", &TVhThemeColors::GradientBottom, 1, Blue204, Grey(51)},
                      ThemeRow{"selected_fill", &TVhThemeColors::Fill, 1, Blue204, Grey(51)},
                      ThemeRow{"selected_border", &TVhThemeColors::Border, 1, Frame, Grey(43)},
                      ThemeRow{"selected_text", &TVhThemeColors::Text, 1, Grey(40), Grey(255)},
                      ThemeRow{"hot_top", &TVhThemeColors::GradientTop, 2, Blue229, Grey(77)},
                      ThemeRow{"hot_bottom", &TVhThemeColors::GradientBottom, 2, Blue229, Grey(77)},
                      ThemeRow{"hot_fill", &TVhThemeColors::Fill, 2, Blue229, Grey(77)},
                      ThemeRow{"hot_border", &TVhThemeColors::Border, 2, Frame, Grey(43)},
                      ThemeRow{"hot_text", &TVhThemeColors::Text, 2, Grey(40), Grey(255)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what night paints

// Counts the pixels of one colour in an image.
int CountColour(const QImage& img, const QColor& c)
{
    // Compares exact colours, so anti-aliased edge pixels of the text do not count.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += QColor(img.pixel(x, y)) == c;
    return n;
}

TEST_F(Modes, NightMenusAreFilledDarkWithFlatGreyDisabledItems)
{
    CreateForm(true);
    Access(*form).SetLightTheme(false);
    QMenu* menu = Find<QMenu>(*form, "miStopwatch"); // Stop, Lap and Delete are disabled while clear
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    // Waiting until the menu is exposed makes the grab show it painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage img = menu->grab().toImage();
    menu->close();
    // Sampled 4 pixels from the right edge at mid height, away from captions, so only the fill is
    // seen.
    EXPECT_EQ(QColor(img.pixel(img.width() - 4, img.height() / 2)), NightMenuFill);
    EXPECT_GT(CountColour(img, NightMenuDisabledText), 20) << "disabled captions in grey 170";
    EXPECT_GT(CountColour(img, NightMenuText), 10) << "enabled captions in white";
    const QImage bar = form->menuBar()->grab().toImage();
    // The menu bar's right end lies past its last title, where only the fill shows.
    EXPECT_EQ(QColor(bar.pixel(bar.width() - 3, bar.height() / 2)), NightMenuFill);

    Access(*form).SetLightTheme(true);
    QCoreApplication::processEvents(); // widgets take a new application palette from the queue
    const QImage light = form->menuBar()->grab().toImage();
    EXPECT_NE(QColor(light.pixel(light.width() - 3, light.height() / 2)), NightMenuFill)
        << "light menus have the system colours";
}

// Mean lightness of the opaque pixels of a glyph.
int InkLightness(const QIcon& icon, int size)
{
    // Pixels with alpha over 128 count as ink; the result is their mean HSL lightness, or -1 when
    // there are none, which the ASSERT_GE below rejects.
    const QImage img = icon.pixmap(size, size).toImage();
    long sum = 0, n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 128) {
                sum += c.lightness();
                ++n;
            }
        }
    return n ? static_cast<int>(sum / n) : -1;
}

TEST_F(Modes, FloatingGlyphsTakeTheNightVariantAndStandOutOnTheFace)
{
    CreateForm(true);
    TFloatingForm* f = Access(*form).FloatingForm();
    f->show();
    Access(*form).SetLightTheme(false);
    for (TGlyphButton* b : {f->btnResetLap, f->btnFullscreen}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const int ink = InkLightness(b->icon(), b->ImageSize());
        ASSERT_GE(ink, 0);
        // The ink must be more than 100 lighter than the hot face's top colour it is drawn on.
        EXPECT_GT(ink - VhTheme.Hot.GradientTop.lightness(), 100) << "light strokes on the dark face";
    }
    // Starting swaps the reset-lap button's glyph, and the new glyph must be light at night as
    // well.
    Access(*form).actStartExecute();
    EXPECT_EQ(f->btnResetLap->Glyph(), 4);
    EXPECT_GT(InkLightness(f->btnResetLap->icon(), f->btnResetLap->ImageSize()), 160) << "the lap glyph too";
    Access(*form).actStopExecute();
    Access(*form).SetLightTheme(true);
    // Back in the light theme the same button's ink must be dark, under 100.
    EXPECT_LT(InkLightness(f->btnResetLap->icon(), f->btnResetLap->ImageSize()), 100) << "dark ink by day";
}

// --- the faces' edges

TEST_F(Modes, TheResetButtonIsEnabledExactlyWhenItsActionIs)
{
    CreateForm(true);
    // Compares the button with the action it mirrors, at the states where the two could differ.
    auto same = [&] {
        return Find<QPushButton>(*form, "btnReset")->isEnabled() ==
               Access(*form).btnResetAction()->isEnabled();
    };
    EXPECT_FALSE(Find<QPushButton>(*form, "btnReset")->isEnabled()) << "clear: nothing to reset";
    Access(*form).actStartExecute();
    EXPECT_TRUE(Find<QPushButton>(*form, "btnReset")->isEnabled()) << "running: it takes laps";
    EXPECT_TRUE(same());
    Access(*form).actStopExecute();
    EXPECT_TRUE(Find<QPushButton>(*form, "btnReset")->isEnabled()) << "stopped with a time: it resets";
    Access(*form).actResetExecute();
    EXPECT_FALSE(Find<QPushButton>(*form, "btnReset")->isEnabled());
    EXPECT_TRUE(same());
}

// Every tool button of the bar lies inside it, none pushed behind the overflow button.
void ExpectEveryButtonShown(TMainForm& form, int width)
{
    // Puts the width into every failure message raised below.
    SCOPED_TRACE(width);
    QToolBar* bar = Find<QToolBar>(form, "tbrMain");
    for (QAction* a : bar->actions()) {
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        // Skips entries that are not tool buttons, such as separators, and actions hidden on
        // purpose, such as the theme command under high contrast.
        if (!b || !a->isVisible())
            continue;
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_LE(b->geometry().right(), bar->contentsRect().right()) << b->objectName().toStdString();
    }
    // qt_toolbar_ext_button is the name Qt gives a tool bar's extension button; it must be absent
    // or hidden.
    const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible()) << "no overflow button";
}

TEST_F(Modes, TheToolBarShowsEveryButtonAtEveryWidth)
{
    CreateForm(true);
    // Widths from 1000 down to 500 and back up, in steps of 2, so any layout that depends on the
    // previous width is checked both ways.
    QList<int> widths;
    for (int w = 1000; w >= 500; w -= 2)
        widths << w;
    for (int w = 500; w <= 1000; w += 2)
        widths << w;
    for (int w : widths) {
        form->resize(w, form->height());
        QCoreApplication::processEvents();
        ExpectEveryButtonShown(*form, w);
        // The Bellrise button shows its text beside the icon exactly when the width reaches the
        // form's limit, and only the icon below it.
        const bool textBell =
            Find<QToolButton>(*form, "tbBellrise")->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        EXPECT_EQ(textBell, w >= Access(*form).BellriseButtonWidthLimit());
        // Stops at the first failing width instead of repeating the failure for hundreds of
        // widths.
        if (HasFailure())
            return;
    }
}

TEST_F(Modes, TheToolBarShowsEveryButtonAtTheFirstStartWidthAndAfterUnmaximising)
{
    CreateForm();
    form->show(); // 704 wide, as designed
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    ExpectEveryButtonShown(*form, form->width());
    form->showMaximized();
    QCoreApplication::processEvents();
    form->showNormal();
    QCoreApplication::processEvents();
    // Maximising and restoring goes back through a different resize path than a plain resize, so
    // the bar is checked again.
    ExpectEveryButtonShown(*form, form->width());
}

TEST_F(Modes, AfterAShortWindowTheGrowthGoesBackToTheLapsThenToTheReadout)
{
    CreateForm(true);
    // Height 521 plus the menu bar, at which the laps panel's wanted height is read.
    form->resize(704, 521 + form->menuBar()->height());
    QCoreApplication::processEvents();
    const int wanted = Access(*form).WantedLapsHeight();
    const int min = Find<TSplitterBar>(*form, "spltMain")->MinSize;
    form->resize(704, 330);
    QCoreApplication::processEvents();
    EXPECT_LT(Access(*form).LapsHeight(), wanted) << "a short window cuts the laps panel";
    // With the window only 330 tall, the readout panel shrinks to the splitter's minimum before
    // the laps panel is cut.
    EXPECT_EQ(Find<QWidget>(*form, "pnlTop")->height(), min);

    form->resize(704, 521 + form->menuBar()->height());
    QCoreApplication::processEvents();
    // Growing back gives the laps panel its wanted height first; only what is left widens the
    // readout.
    EXPECT_EQ(Access(*form).LapsHeight(), wanted) << "the laps panel gets its height back";
    EXPECT_GT(Find<QWidget>(*form, "pnlTop")->height(), min) << "the rest goes to the readout";
    Access(*form).tmrLazySaveSettingsTimer();
    // The saved height is the wanted one, not the height the short window cut it to.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LapsHeight"), -1), wanted);

    // The splitter is the user's choice of height; a bigger window keeps it.
    Access(*form).SetWantedLapsHeight(min);
    // Both wanted and current heights are set to the minimum, which stands for the user having
    // dragged the splitter there.
    Access(*form).SetLapsHeight(min);
    form->resize(704, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(Access(*form).LapsHeight(), min);
}

// --- lap names beside the lap-time column

// The word for "Lap" of every shipped language, read from its file.
QStringList ShippedLapWords()
{
    QStringList words;
    // The directory comes from a compile-time macro; each *.txt file there is read whole, and
    // unreadable ones are skipped.
    QDirIterator it(QStringLiteral(TICKWELL_LANGS_DIR), {QStringLiteral("*.txt")});
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The value is the text after the key's five characters, trimmed, which also removes a
        // trailing carriage return.
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("0099="))
                words << QString::fromUtf8(line.mid(5)).trimmed();
    }
    return words;
}

TEST_F(Modes, LapNamesEndBeforeTheLapTimeColumnInEveryShippedLanguage)
{
    CreateForm(true);
    const QStringList words = ShippedLapWords();
    // At least 20 words, so a wrong or empty directory fails here rather than passing with nothing
    // checked.
    ASSERT_GE(words.size(), 20);
    QImage probe(1, 1, QImage::Format_RGB32);
    // Metrics for a raster image, so the measured widths do not depend on the screen the test runs
    // on.
    const QFontMetrics metrics(LapNameFont(), &probe);
    const int width = Access(*form).LapsList().LapNameRight() - 14;
    QString widest;
    for (const QString& word : words) {
        // Lap numbers of one, two, five and eight digits; only up to five digits must survive
        // whole.
        for (const char* number : {"1", "12", "10000", "99999999"}) {
            const QString shown = ElideLapName(word + u' ', QLatin1String(number), metrics, width);
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
            if (qstrlen(number) <= 5) { // a number that fits alone is never cut
                EXPECT_TRUE(shown.endsWith(QLatin1String(number))) << shown.toStdString();
            }
        }
        // The widest word is kept for the painted check below.
        if (metrics.horizontalAdvance(word) > metrics.horizontalAdvance(widest))
            widest = word;
    }

    // Painted: nothing of the name reaches the gap before the lap-time column, and the
    // shortened name's tooltip gives it whole.
    Access(*form).LapPrefix() = widest + u' ';
    Access(*form).actStartExecute();
    // Twelve laps one second apart; the tooltip check below expects lap 12 in the first row.
    for (int i = 0; i < 12; ++i) {
        clock.AdvanceMs(1000);
        Access(*form).Watch().StampNow();
        Access(*form).actLapExecute();
    }
    // Clearing the selection makes the row paint with the normal colours, so its background is
    // Normal.GradientTop.
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(-1);
    const QImage img = Find<TLapsView>(*form, "lbAlarmView")->viewport()->grab().toImage();
    const QRect row = Find<TLapsView>(*form, "lbAlarmView")->RowRect(0);
    // Every pixel from the name's right edge up to ScaleDpi(90), inside the row minus 2 pixels at
    // top and bottom, must be background.
    for (int x = Access(*form).LapsList().LapNameRight(); x < ScaleDpi(90); ++x)
        for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
            ASSERT_EQ(QColor(img.pixel(x, y)), VhTheme.Normal.GradientTop) << x << "," << y;
    const QString tip =
        Access(*form).LapsList().LapNameToolTip(row.center() - QPoint(row.center().x() - 20, 0));
    const QString shown = ElideLapName(Access(*form).LapPrefix(), QStringLiteral("12"), metrics, width);
    // The tooltip is empty when the name is shown whole, and otherwise gives the full name.
    EXPECT_EQ(tip, shown == Access(*form).LapPrefix() + u"12"_qs ? QString()
                                                                 : Access(*form).LapPrefix() + u"12"_qs);
    EXPECT_TRUE(Access(*form).LapsList().LapNameToolTip(QPoint(ScaleDpi(200), row.center().y())).isEmpty())
        << "no tooltip over the times";
}

TEST(LapName, ShortensThePrefixAndKeepsTheNumber)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics m(LapNameFont(), &probe);
    // A prefix with non-Latin letters, so the check also covers characters outside ASCII.
    const QString prefix = QStringLiteral("Okrążenie ");
    const int full = m.horizontalAdvance(prefix + u"12"_qs);
    // At exactly its own width the text comes back unchanged.
    EXPECT_EQ(ElideLapName(prefix, QStringLiteral("12"), m, full), prefix + u"12"_qs);
    const QString cut = ElideLapName(prefix, QStringLiteral("12"), m, full - 10);
    // Ten pixels short, the prefix is cut and ends in an ellipsis, then the space and number.
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\u2026 12"))) << cut.toStdString();
    EXPECT_LE(m.horizontalAdvance(cut), full - 10);
    // Only the width of "12" for a six-digit number: the result must still fit, even if the number
    // itself is cut.
    const QString tiny = ElideLapName(prefix, QStringLiteral("123456"), m, m.horizontalAdvance(u"12"_qs));
    EXPECT_LE(m.horizontalAdvance(tiny), m.horizontalAdvance(u"12"_qs)) << "even the number gives way";
}
} // namespace
