// The laps list: its rows' texts (what the view and accessibility read), the model's signals,
// hover, the delete button and the deletion rules, tested on TLapsList alone; then what the
// window adds: its actions, the lap readout, the order of commands, and what the painter puts
// where.
#include "core/format_elapsed.h"
#include "main/image_lists.h"
#include "main/laps_accessible.h"
#include "main/laps_list.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "platform/sound.h"
#include "shared/vh_theme.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Lap totals are kept as fractions of a day, so one second is 1/86400; Lap(25) stores 25/86400,
// which the format hook turns back into "00:25.00".
constexpr double Seconds = 1.0 / 86400;

// A list over laps of its own, on a 500 x 200 view, with the engine and the command order
// written down instead of carried out elsewhere.
struct LapsListRules : ::testing::Test {
    // The list reads these totals only through its Laps hook, so a change here reaches the model
    // only through LapAdded, LapsReplaced or TextsChanged.
    QList<double> laps;
    QString prefix = QStringLiteral("Lap ");
    TVhTheme theme = LightThemeColors(Qt::white);
    // DeleteLap records each index and also removes that total, so the list then sees the shorter
    // list just as the engine would leave it.
    QList<int> deleted; // lap indices handed to the engine
    // Obey runs each command at once, so a deletion is counted here and carried out in the same
    // call, with nothing held back.
    int commands = 0;   // deletions that went through the command order
    // Counts every time the list formats a time, which shows how many rows it actually builds
    // texts for.
    int formatted = 0;  // times asked for
    std::unique_ptr<TLapsList> list;

    void SetUp() override
    {
        // The mark hooks, ActionStatesChanged and RowLabel stay empty, so the rows here carry no
        // fastest or slowest marks.
        list = std::make_unique<TLapsList>(TLapsListHooks{
            .Laps = [this]() -> const QList<double>& { return laps; },
            .FormatElapsed =
                [this](double d) {
                    ++formatted;
                    // These arguments give the two-decimal "mm:ss.cc" form that the expected texts
                    // use; 10 s reads "00:10.00".
                    return FormatElapsed(d, 1, false, false, QStringLiteral(":"));
                },
            .ShowDays = [] { return false; },
            .LapPrefix = [this] { return prefix; },
            .IsLightTheme = [] { return true; },
            .Theme = [this]() -> const TVhTheme& { return theme; },
            .ButtonImages = [] { return &ilMain16(); },
            .MarkOf = {},
            .MarkText = {},
            .DeleteLap =
                [this](int k) {
                    deleted << k;
                    laps.removeAt(k);
                },
            .Obey =
                [this](std::function<void()> command) {
                    ++commands;
                    command();
                },
            .ActionStatesChanged = {},
            .RowLabel = {},
        });
        // The delete-button rectangles and the scrolling comparison are both worked out against
        // this 500 x 200 size.
        View()->resize(500, 200);
    }
    TLapsView* View() const { return list->View(); }
    QWidget* Viewport() const { return View()->viewport(); }
    void Show()
    {
        // Grabbing pixels, accessibility queries and hovering with the real cursor all need a
        // mapped window, hence the wait for exposure.
        View()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View()));
    }
    void Lap(double totalSeconds)
    {
        // A lap is stored as its running total; the list derives each lap time from the previous
        // total, so 25 after 10 shows 15 s.
        laps << totalSeconds * Seconds;
        // The model learns of the new row only here, after the total has been appended.
        list->LapAdded();
    }
    // Laps at totals 10 s, 25 s and 40 s.
    void ThreeLaps()
    {
        // Totals of 10, 25 and 40 s give lap times of 10, 15 and 15 s.
        for (int s : {10, 25, 40})
            Lap(s);
    }
    QStringList Texts(int role = Qt::DisplayRole) const
    {
        QStringList texts;
        // Reads each row through the model's data, the same path the view and screen readers take.
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            texts << list->Model()->index(r, 0).data(role).toString();
        return texts;
    }
    // The pointer on a row's delete button, arriving from the row's middle as a user's would.
    QPoint HoverButton(int row)
    {
        // The button's centre, worked out from the row's rectangle in viewport coordinates.
        const QRect rect = View()->RowRect(row);
        const QPoint on = list->DeleteButtonRect(rect).center();
        // A move to where the pointer already is reaches nobody; come from elsewhere.
        QTest::mouseMove(Viewport(), rect.center() - QPoint(100, 0));
        // The list checks the global cursor position when it asks whether the pointer is over the
        // button, so the cursor is placed there as well as the event being sent.
        QCursor::setPos(Viewport()->mapToGlobal(on));
        QTest::mouseMove(Viewport(), on);
        return on;
    }
};

// Row 0 is the newest lap; the name, lap time and total are joined by two spaces.
const QStringList ThreeLapTexts{"Lap 3  00:15.00  00:40.00", "Lap 2  00:15.00  00:25.00",
                                "Lap 1  00:10.00  00:10.00"};

TEST_F(LapsListRules, RowsReadNewestFirstAsOneLineForTheViewAndForAccessibility)
{
    ThreeLaps();
    EXPECT_EQ(Texts(Qt::DisplayRole), ThreeLapTexts);
    EXPECT_EQ(Texts(Qt::AccessibleTextRole), ThreeLapTexts);
    // Every row gets a tooltip string, but it is empty while the whole name fits.
    EXPECT_EQ(Texts(Qt::ToolTipRole), (QStringList{"", "", ""})) << "short names need no tooltip";
    // Row 3 is one past the last row, so it returns an invalid variant, not an empty text.
    EXPECT_FALSE(list->Model()->index(3, 0).data().isValid()) << "past the rows";

    // What a screen reader is given for the rows, as the window hands it over.
    InstallLapsAccessible(*list, {.ListName = [] { return QStringLiteral("Laps"); },
                                  .DeleteAction = [] { return QStringLiteral("Delete"); }});
    Show();
    // The view's accessible children are its rows, in model order, so child 0 is lap 3.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->childCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(access->child(r)->text(QAccessible::Name), ThreeLapTexts[r]);
}

TEST_F(LapsListRules, AShortenedNameGivesItsFullNameAsTooltipOverTheNameOnly)
{
    // The name column cannot fit this prefix, so the painter shortens it, while the model keeps
    // the whole name.
    prefix = QStringLiteral("Zwischenzeitnahme ");
    ThreeLaps();
    EXPECT_EQ(Texts(Qt::ToolTipRole).first(), QStringLiteral("Zwischenzeitnahme 3"));
    EXPECT_TRUE(Texts().first().startsWith(QStringLiteral("Zwischenzeitnahme 3  ")))
        << "the row's text is whole";
    Show();
    const QRect row = View()->RowRect(0);
    // x = 20 lies inside the name column; at LapNameRight the times begin, and that pixel already
    // counts as outside the name.
    EXPECT_EQ(list->LapNameToolTip(QPoint(20, row.center().y())), QStringLiteral("Zwischenzeitnahme 3"));
    EXPECT_TRUE(list->LapNameToolTip(QPoint(list->LapNameRight(), row.center().y())).isEmpty())
        << "no tooltip over the times";
}

TEST_F(LapsListRules, AListOfManyLapsAsksOnlyForTheRowsItShows)
{
    // Totals one second apart, so every lap lasts 1 s; they are handed over in one LapsReplaced
    // call instead of 100000 LapAdded calls.
    for (int i = 1; i <= 100000; ++i)
        laps << i * Seconds;
    list->LapsReplaced();
    Show();
    // Jumps to the middle of the list, so only rows far from both ends are on screen.
    View()->verticalScrollBar()->setValue(50000);
    formatted = 0;
    Viewport()->repaint();
    // The rows that fit, plus two for the partly shown rows at the top and bottom. With 36-pixel
    // rows in a 200-pixel viewport, 200 / 36 = 5, plus 2 gives 7, so at most 14 format calls are
    // allowed.
    const int shown = Viewport()->height() / list->Metrics().RowHeight + 2;
    EXPECT_GT(formatted, 0);
    EXPECT_LE(formatted, 2 * shown) << "two times per row painted";
    // A change of every row (another time format) repaints what is shown, and only that.
    formatted = 0;
    // The change of every row is announced, but the texts are rebuilt only when the queued repaint
    // runs, hence the event processing before counting.
    list->TextsChanged();
    QCoreApplication::processEvents();
    EXPECT_GT(formatted, 0) << "the rows on screen show the new texts";
    EXPECT_LE(formatted, 2 * shown);
}

// The model's signals, checked by Qt's own model tester as they come.
// The laps view scrolls, pages and finds rows as a list view of uniform rows scrolled per row
// does (the view it replaces, which laid every row out again at each lap): the same scroll
// range and page, the same rows where, and the same scrolling to a row for each hint, with
// few laps, a page of laps and many.
TEST_F(LapsListRules, TheViewScrollsAndFindsRowsAsAListViewDoes)
{
    // Gives each row the viewport's full width and 36 pixels of height, matching the laps view
    // once SetItemHeight(36) is set.
    class TRowHeight final : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
        {
            return {static_cast<QAbstractItemView*>(parent())->viewport()->width(), 36};
        }
    };
    // A plain QListView over the same model, set up to behave the way the laps view must: the
    // reference every result is compared with.
    QListView oracle;
    oracle.setModel(list->Model());
    oracle.setItemDelegate(new TRowHeight(&oracle));
    oracle.setUniformItemSizes(true);
    // Without a frame both viewports are the same size, which the loop below asserts before
    // comparing anything else.
    oracle.setFrameShape(QFrame::NoFrame);
    oracle.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-item scrolling makes the scroll bar's value a row count on both views, so values can be
    // compared directly.
    oracle.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Adjust lays the rows out again on resize, as the laps view does.
    oracle.setResizeMode(QListView::Adjust);
    oracle.resize(View()->size());
    View()->SetItemHeight(36);
    Show();
    oracle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&oracle));

    int total = 0;
    // The laps only grow, so each count adds what is missing. With a full 200-pixel viewport, 5
    // rows fill 180 pixels and a sixth runs past the bottom, so 5, 6 and 7 straddle the point
    // where scrolling begins; 0, 1 and 300 are the few and the many.
    for (int count : {0, 1, 5, 6, 7, 300}) {
        while (laps.size() < count)
            Lap(++total);
        // QListView lays itself out later, on its own events, so these have to run before its
        // scroll bar is read.
        QCoreApplication::processEvents();
        QScrollBar* mine = View()->verticalScrollBar();
        QScrollBar* theirs = oracle.verticalScrollBar();
        const std::string at = std::to_string(count) + " laps";
        ASSERT_EQ(View()->viewport()->size(), oracle.viewport()->size()) << at;
        EXPECT_EQ(mine->maximum(), theirs->maximum()) << at;
        // Page steps are compared only when there is a range to scroll.
        if (mine->maximum() > 0) {
            EXPECT_EQ(mine->pageStep(), theirs->pageStep()) << at;
        }
        // The first rows, the rows around the page's end, a middle row and the last two of 300;
        // rows that do not exist yet for this count are skipped.
        for (int row : {0, 1, 4, 5, 6, 150, 298, 299}) {
            if (row >= count)
                continue;
            const QModelIndex index = list->Model()->index(row, 0);
            for (auto hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                              QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
                View()->scrollTo(index, hint);
                oracle.scrollTo(index, hint);
                const std::string what =
                    at + ", row " + std::to_string(row) + ", hint " + std::to_string(hint);
                ASSERT_EQ(mine->value(), theirs->value()) << what;
                EXPECT_EQ(View()->visualRect(index).topLeft(), oracle.visualRect(index).topLeft()) << what;
                // y = 0 and y = 35 lie in the top row, y = 36 is the first pixel of the next row,
                // (480, 199) is the viewport's bottom corner, and y = -1 is above it, where both
                // views must find no row.
                for (QPoint p : {QPoint(5, 0), QPoint(5, 35), QPoint(5, 36), QPoint(480, 199), QPoint(5, -1)})
                    EXPECT_EQ(View()->indexAt(p), oracle.indexAt(p)) << what << ", at " << p.y();
            }
            // The keys move the selection as far, and scroll it into view alike.
            for (int key :
                 {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
                // Each key starts again from the same selected row on both views, so one key's
                // result never carries into the next.
                View()->SetItemIndex(row);
                oracle.setCurrentIndex(index);
                QTest::keyClick(View(), static_cast<Qt::Key>(key));
                QTest::keyClick(&oracle, static_cast<Qt::Key>(key));
                const std::string what = at + ", row " + std::to_string(row) + ", key " + std::to_string(key);
                EXPECT_EQ(View()->currentIndex().row(), oracle.currentIndex().row()) << what;
                EXPECT_EQ(mine->value(), theirs->value()) << what;
            }
        }
    }
}

struct LapsListSignals : LapsListRules {
    void SetUp() override
    {
        LapsListRules::SetUp();
        // Fatal reporting stops the test at the first signal or data answer that breaks Qt's model
        // rules.
        tester = std::make_unique<QAbstractItemModelTester>(
            list->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(LapsListSignals, ANewLapIsInsertedAtTheTopAndSelected)
{
    ThreeLaps();
    QSignalSpy inserted(list->Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(list->Model(), &QAbstractItemModel::dataChanged);
    Lap(50);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries (parent, first, last), so first and last both 0 means exactly one row
    // at the top.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 0);
    // Older rows number from the bottom and keep their totals, so a newer lap leaves their texts
    // as they were.
    EXPECT_EQ(changed.size(), 0) << "the older rows keep their texts";
    EXPECT_EQ(Texts().first(), QStringLiteral("Lap 4  00:10.00  00:50.00"));
    EXPECT_EQ(View()->ItemIndex(), 0);
}

TEST_F(LapsListSignals, ADeletionRemovesItsRowAndReportsTheNewerRowsChanged)
{
    ThreeLaps();
    // Ends with row 1, which is lap 2, selected.
    View()->SetItemIndex(2);
    View()->SetItemIndex(1);
    QSignalSpy removed(list->Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(list->Model(), &QAbstractItemModel::dataChanged);
    list->DeleteSelected();
    // With three rows, row 1 maps to lap index 3 - 1 - 1 = 1.
    EXPECT_EQ(deleted, QList<int>{1});
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    // Only row 0 changes: it becomes lap 2, and its lap time takes in the deleted one, 40 - 10 =
    // 30 s.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
    EXPECT_EQ(Texts(), (QStringList{"Lap 2  00:30.00  00:40.00", "Lap 1  00:10.00  00:10.00"}));
}

TEST_F(LapsListSignals, ReplacedLapsResetTheModelAndNewTextsChangeEveryRow)
{
    ThreeLaps();
    QSignalSpy reset(list->Model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list->Model(), &QAbstractItemModel::dataChanged);
    prefix = QStringLiteral("Runde ");
    list->TextsChanged();
    // One dataChanged signal covering rows 0 to 2, not one signal per row.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    EXPECT_EQ(Texts().last(), QStringLiteral("Runde 1  00:10.00  00:10.00"));

    // Totals of 5 s and 6 s give lap times of 5 s and 1 s, shown newest first.
    laps = {5 * Seconds, 6 * Seconds};
    list->LapsReplaced();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(Texts(), (QStringList{"Runde 2  00:01.00  00:06.00", "Runde 1  00:05.00  00:05.00"}));
    // After a model reset nothing is selected.
    EXPECT_EQ(View()->ItemIndex(), -1);
    laps.clear();
    list->LapsReplaced();
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(list->Model()->rowCount(), 0);
}

TEST_F(LapsListRules, DeletingSelectsTheRowTakingThePlaceAndNothingSelectedDeletesNothing)
{
    ThreeLaps();
    View()->SetItemIndex(-1);
    EXPECT_FALSE(list->CanDelete());
    list->DeleteSelected();
    EXPECT_TRUE(deleted.isEmpty());

    // The bottom row maps to lap index 0. With the selection on the new bottom row, each later
    // deletion again removes index 0.
    View()->SetItemIndex(2); // the oldest lap, at the bottom
    EXPECT_TRUE(list->CanDelete());
    list->DeleteSelected();
    EXPECT_EQ(deleted, QList<int>{0});
    EXPECT_EQ(View()->ItemIndex(), 1) << "the new last row";
    list->DeleteSelected();
    list->DeleteSelected();
    EXPECT_EQ(deleted, (QList<int>{0, 0, 0}));
    // Once the last lap is gone no row can take its place, so the selection clears.
    EXPECT_EQ(View()->ItemIndex(), -1);
    list->DeleteSelected(); // nothing left: nothing happens
    EXPECT_EQ(deleted.size(), 3);
}

// The remote DeleteLastLap: the newest lap goes whatever is selected, and the selection stays
// on the lap it was on.
TEST_F(LapsListRules, DeletingTheNewestKeepsTheSelectionOnItsLap)
{
    ThreeLaps();
    View()->SetItemIndex(2); // the oldest lap
    // DeleteNewest always removes the highest lap index, whatever is selected; the selected lap
    // moves up one row, from 2 to 1.
    list->DeleteNewest();
    EXPECT_EQ(deleted, QList<int>{2});
    EXPECT_EQ(View()->ItemIndex(), 1) << "still the oldest lap";
    View()->SetItemIndex(-1);
    // With two laps left, the newest is index 1.
    list->DeleteNewest();
    EXPECT_EQ(deleted, (QList<int>{2, 1}));
    EXPECT_EQ(View()->ItemIndex(), -1) << "nothing selected stays so";
    View()->SetItemIndex(0); // the newest itself: as the Delete key, the row taking its place
    list->DeleteNewest();
    EXPECT_EQ(deleted, (QList<int>{2, 1, 0}));
    EXPECT_EQ(View()->ItemIndex(), -1);
    list->DeleteNewest(); // nothing left: nothing happens
    EXPECT_EQ(deleted.size(), 3);
}

// The key goes through the Obey hook, which the count below proves.
TEST_F(LapsListRules, TheDeleteKeyRemovesTheSelectedLapAsACommand)
{
    ThreeLaps();
    View()->SetItemIndex(0);
    QTest::keyClick(View(), Qt::Key_Delete);
    // Row 0 is the newest lap, index 2 of three.
    EXPECT_EQ(deleted, QList<int>{2});
    EXPECT_EQ(commands, 1);
}

TEST_F(LapsListRules, TheContextMenuSelectsTheRowUnderTheMouse)
{
    ThreeLaps();
    View()->SetItemIndex(0);
    // A press below all rows hits no row, so the next call leaves the earlier selection alone.
    list->ContextPopup(View()->RowRect(2).center());
    EXPECT_EQ(View()->ItemIndex(), 2);
    list->ContextPopup(QPoint(5, 5000)); // below the rows: selection stays
    EXPECT_EQ(View()->ItemIndex(), 2);
}

TEST_F(LapsListRules, TheDeleteButtonSitsAtTheRowsRightEnd)
{
    // 16-pixel images, margin 6, inset 4, row 500 x 36 at y 36:
    // right 500 - 6 + 4 = 498, left 498 - 16 - 8 = 474, top (36 + 72 - 16) / 2 - 4 = 42.
    TLapsListMetrics m;
    m.ListButtonRightMargin = 6;
    m.ListButtonInset = 4;
    list->SetMetrics(m);
    EXPECT_EQ(list->DeleteButtonRect(QRect(0, 36, 500, 36)), QRect(474, 42, 24, 24));
    // An odd height rounds the centre down.
    EXPECT_EQ(list->DeleteButtonRect(QRect(0, 0, 500, 37)).top(), (37 - 16) / 2 - 4);
    // Scaled metrics move it in step.
    m.ListButtonRightMargin = 9;
    m.ListButtonInset = 6;
    list->SetMetrics(m);
    // With margin 9 and inset 6: right edge 500 - 9 + 6 = 497, size 16 + 12 = 28, left 469, top
    // (36 + 72 - 16) / 2 - 6 = 40.
    EXPECT_EQ(list->DeleteButtonRect(QRect(0, 36, 500, 36)), QRect(469, 40, 28, 28));
}

struct PointerCase {
    const char* name;
    int dx, dy; // from the button's top-left
    bool over;
};
class DeleteButtonEdges : public LapsListRules, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(DeleteButtonEdges, CountLeftAndTopInAndRightAndBottomOut)
{
    ThreeLaps();
    Show();
    const QRect row = View()->RowRect(1);
    const QRect button = list->DeleteButtonRect(row);
    // Only the global cursor is moved, with no mouse event, so the check below must read the
    // cursor position itself.
    QCursor::setPos(Viewport()->mapToGlobal(button.topLeft() + QPoint(GetParam().dx, GetParam().dy)));
    // The button is 24 pixels square, and the offsets show the edges are half-open: offset 0 and
    // 23 are inside, 24 and -1 are outside.
    EXPECT_EQ(list->IsOverDeleteButton(row), GetParam().over);
}

INSTANTIATE_TEST_SUITE_P(Edges, DeleteButtonEdges,
                         ::testing::Values(PointerCase{"top_left_corner", 0, 0, true},
                                           PointerCase{"bottom_right_inside", 23, 23, true},
                                           PointerCase{"just_right", 24, 5, false},
                                           PointerCase{"just_below", 5, 24, false},
                                           PointerCase{"just_left", -1, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DeleteButtonPress : public LapsListRules, public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(DeleteButtonPress, AnyMouseButtonOnTheHotRowsButtonDeletesItsLap)
{
    ThreeLaps();
    Show();
    const QPoint onButton = HoverButton(1);
    // The hover must make row 1 the hot row first; the press acts on the hot row's button.
    ASSERT_EQ(list->HotRow(), 1);
    // Sent straight to the list: the test driver's own click memory would turn presses at one
    // spot in consecutive tests into double clicks.
    QMouseEvent press(QEvent::MouseButtonPress, onButton, Viewport()->mapToGlobal(onButton), GetParam(),
                      GetParam(), Qt::NoModifier);
    // Delivered directly to the viewport, with no click bookkeeping in between.
    QApplication::sendEvent(Viewport(), &press);
    EXPECT_EQ(deleted, QList<int>{1});
    EXPECT_EQ(commands, 1) << "as a command, in the window's order";
    EXPECT_EQ(Texts(), (QStringList{"Lap 2  00:30.00  00:40.00", "Lap 1  00:10.00  00:10.00"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DeleteButtonPress,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton),
                         [](const auto& info) {
                             // Readable names for the parameterised cases.
                             return std::string(info.param == Qt::LeftButton    ? "left"
                                                : info.param == Qt::RightButton ? "right"
                                                                                : "middle");
                         });

TEST_F(LapsListRules, APressBesideTheButtonOnlySelects)
{
    ThreeLaps();
    Show();
    // 100 pixels left of the centre is on the row's text, well away from the button at the right
    // end.
    const QPoint onText = View()->RowRect(2).center() - QPoint(100, 0);
    QCursor::setPos(Viewport()->mapToGlobal(onText));
    QTest::mouseMove(Viewport(), onText);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(View()->ItemIndex(), 2);
}

TEST_F(LapsListRules, HoverFollowsTheMouseAndClearsOnLeaving)
{
    ThreeLaps();
    Show();
    QTest::mouseMove(Viewport(), View()->RowRect(0).center());
    EXPECT_EQ(list->HotRow(), 0);
    QTest::mouseMove(Viewport(), View()->RowRect(2).center());
    EXPECT_EQ(list->HotRow(), 2);
    QTest::mouseMove(Viewport(), View()->RowRect(2).center() + QPoint(0, 40));
    EXPECT_EQ(list->HotRow(), -1) << "below the last row";
    QTest::mouseMove(Viewport(), View()->RowRect(1).center());
    // MouseLeave clears the hot row straight away, without any pointer move.
    list->MouseLeave();
    EXPECT_EQ(list->HotRow(), -1);
}

TEST_F(LapsListRules, TheHotRowsButtonIsDrawnAndFramedOnlyUnderThePointer)
{
    ThreeLaps();
    Show();
    // No selection, so the rows paint only in their normal and hot colours.
    View()->SetItemIndex(-1);
    auto framed = [&](int row) {
        const QImage img = Viewport()->grab().toImage();
        const QRect b = list->DeleteButtonRect(View()->RowRect(row));
        // The frame is recognised by the button's left edge, at its vertical middle, carrying the
        // hot border colour.
        return QColor(img.pixel(b.left(), b.center().y())) == theme.Hot.Border;
    };
    auto drawn = [&](int row) {
        // The button's image: some pixel inside it differs from the row's plain fill.
        const QImage img = Viewport()->grab().toImage();
        // Inset by 4 pixels to skip the frame. Each pixel is compared with the one 8 pixels to its
        // left, which lies on the row's own fill beside the button.
        const QRect b = list->DeleteButtonRect(View()->RowRect(row)).adjusted(4, 4, -4, -4);
        for (int x = b.left(); x <= b.right(); ++x)
            for (int y = b.top(); y <= b.bottom(); ++y)
                if (QColor(img.pixel(x, y)) != QColor(img.pixel(b.left() - 8, y)))
                    return true;
        return false;
    };
    HoverButton(1);
    EXPECT_TRUE(drawn(1));
    EXPECT_TRUE(framed(1));
    EXPECT_FALSE(drawn(0));
    const QPoint onText = View()->RowRect(1).center() - QPoint(100, 0);
    QCursor::setPos(Viewport()->mapToGlobal(onText));
    QTest::mouseMove(Viewport(), onText);
    // The pointer is still on row 1, only off its button, so row 1 stays the hot row.
    EXPECT_TRUE(drawn(1)) << "the hot row keeps its button";
    EXPECT_FALSE(framed(1)) << "without the frame once the pointer is off it";
}

// The list in the window: the window's laps, actions and lap readout.
struct LapsList : TMainFormFixture {
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        // These tests act through the window, so it is shown before each one.
        ShowForm();
    }
    // Laps at totals 10 s, 25 s and 40 s, still running.
    void ThreeLaps()
    {
        Access(*form).actStartExecute();
        // Lap times of 10, 15 and 15 s give totals of 10, 25 and 40 s, and the watch keeps
        // running.
        for (int s : {10, 15, 15}) {
            Pass(s * 1000);
            Access(*form).actLapExecute();
        }
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < Find<TLapsView>(*form, "lbAlarmView")->Count(); ++r) {
            // RowTexts hands over the name, lap time and total as separate columns.
            const TLapRowTexts t = Access(*form).LapsList().RowTexts(r);
            rows << t.name + QLatin1Char('|') + t.time + QLatin1Char('|') + t.total;
        }
        return rows;
    }
    QWidget* Viewport() const { return Find<TLapsView>(*form, "lbAlarmView")->viewport(); }
};

TEST_F(LapsList, ThreeLapsReadNewestFirstAndDeletingLapTwoRenumbers)
{
    ThreeLaps();
    EXPECT_EQ(Rows(),
              (QStringList{"Lap 3|00:15.00|00:40.00", "Lap 2|00:15.00|00:25.00", "Lap 1|00:10.00|00:10.00"}));
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->objectName(), QStringLiteral("lbAlarmView"));
    // Rows run newest first, so row 0 maps to lap index 2.
    EXPECT_EQ(Access(*form).LapIndexOfRow(0), 2);
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(1);
    EXPECT_TRUE(Find<QAction>(*form, "actDelete")->isEnabled());
    Find<QAction>(*form, "actDelete")->trigger();
    EXPECT_EQ(Rows(), (QStringList{"Lap 2|00:30.00|00:40.00", "Lap 1|00:10.00|00:10.00"}));
    // The row index stays 1, which now shows lap 1.
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->ItemIndex(), 1) << "the same row stays selected";
}

TEST_F(LapsList, DeletingTheBottomRowSelectsTheNewLastRowAndTheLastLapClearsTheSelection)
{
    ThreeLaps();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(2);
    Access(*form).actDeleteExecute();
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->ItemIndex(), 1);
    Access(*form).actDeleteExecute();
    Access(*form).actDeleteExecute();
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Count(), 0);
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->ItemIndex(), -1);
    EXPECT_FALSE(Find<QAction>(*form, "actDelete")->isEnabled());
    EXPECT_FALSE(Find<TReadoutLabel>(*form, "lblTimeLap")->isVisibleTo(form.get()))
        << "no laps, no lap readout";
    Access(*form).actDeleteExecute(); // nothing left: nothing happens
    EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
}

TEST_F(LapsList, DeletingTheNewestLapWhileRunningContinuesTheLapReadoutFromThePreviousTotal)
{
    ThreeLaps();
    // The running total is now 45 s, and the lap readout counts from the last total, 40 s.
    Pass(5000);
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTimeLap")->text(), QStringLiteral("00:05.00"));
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(0);
    Access(*form).actDeleteExecute();
    // Refreshes the readouts without letting any time pass.
    Pass(0);
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTimeLap")->text(), QStringLiteral("00:20.00"))
        << "45 s total - 25 s previous lap";
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), QStringLiteral("00:45.00"));
}

TEST_F(LapsList, TheDeleteKeyRemovesTheSelectedLap)
{
    ThreeLaps();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(0);
    QTest::keyClick(Find<TLapsView>(*form, "lbAlarmView"), Qt::Key_Delete);
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 2);
}

TEST_F(LapsList, ADeletionAskedForDuringACommandWaitsForItsEnd)
{
    ThreeLaps();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(0);
    {
        // While this scope holds the serializer, both deletion requests are queued. When it ends
        // they run in turn: the first removes lap 3, the selection moves to the row taking its
        // place (lap 2), and the second removes that one.
        const TCommandSerializer::TScope command(Access(*form).Commands());
        QTest::keyClick(Find<TLapsView>(*form, "lbAlarmView"), Qt::Key_Delete);
        Find<QAction>(*form, "actDelete")->trigger();
        EXPECT_EQ(Access(*form).Watch().Laps.size(), 3);
    }
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 1) << "both deletions ran, in turn";
    EXPECT_EQ(Rows(), QStringList{"Lap 1|00:10.00|00:10.00"});
}

TEST_F(LapsList, ResetAndATimeFormatChangeReachTheRowsTexts)
{
    ThreeLaps();
    Access(*form).actStopExecute();
    QSignalSpy changed(Find<TLapsView>(*form, "lbAlarmView")->Model(), &QAbstractItemModel::dataChanged);
    // This format shows three decimals, so every row's text changes.
    Find<QAction>(*form, "miTimeFormat0")->trigger(); // milliseconds
    EXPECT_GE(changed.size(), 1) << "views and screen readers hear of the new texts";
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->index(0, 0).data().toString(),
              QStringLiteral("Lap 3  00:15.000  00:40.000"));
    Access(*form).actResetExecute();
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), 0);
}

// What the painter leaves on screen, read back from the list's pixels.
struct Painted : LapsList {
    QImage Grab() const { return Viewport()->grab().toImage(); }
};

TEST_F(Painted, RowsAreFilledWithTheirStateColoursAndABottomLine)
{
    ThreeLaps();
    // Row 1 is selected, row 2 is made hot by the mouse, and row 0 stays normal.
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(1);
    QTest::mouseMove(Viewport(), Find<TLapsView>(*form, "lbAlarmView")->RowRect(2).center());
    ASSERT_EQ(Access(*form).LapsList().HotRow(), 2);
    const QImage img = Grab();
    auto at = [&](int row, int x, int y) {
        const QRect r = Find<TLapsView>(*form, "lbAlarmView")->RowRect(row);
        return QColor(img.pixel(r.x() + x, r.y() + y));
    };
    const int w = Find<TLapsView>(*form, "lbAlarmView")->RowRect(0).width();
    const int h = Find<TLapsView>(*form, "lbAlarmView")->RowRect(0).height();
    // Read past the start of the row, where the fastest and slowest marks put their stripe.
    EXPECT_EQ(at(0, 12, 1), VhTheme.Normal.GradientTop);
    EXPECT_EQ(at(1, 12, 1), VhTheme.Selected.GradientTop);
    EXPECT_EQ(at(2, 12, 1), VhTheme.Hot.GradientTop);
    // The row's last pixel line is its bottom border.
    EXPECT_EQ(at(0, w / 2, h - 1), VhTheme.Normal.Border);
    EXPECT_EQ(at(1, w / 2, h - 1), VhTheme.Selected.Border);
    EXPECT_EQ(at(0, w - 1, h / 2), VhTheme.Normal.GradientTop) << "no right edge while the list has room";
}

TEST_F(Painted, AFullListGivesEachRowARightEdgeLine)
{
    Access(*form).actStartExecute();
    // Forty laps are more than the list can show, so it scrolls, and that is when rows get their
    // right edge.
    for (int i = 0; i < 40; ++i) {
        Pass(1000);
        Access(*form).actLapExecute();
    }
    // No selection and no hot row, so row 0 paints in the normal state.
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(-1);
    Access(*form).lbAlarmViewMouseLeave();
    const QImage img = Grab();
    const QRect r = Find<TLapsView>(*form, "lbAlarmView")->RowRect(0);
    EXPECT_EQ(QColor(img.pixel(r.x() + r.width() - 1, r.y() + r.height() / 2)), VhTheme.Normal.Border);
}

TEST_F(Painted, UnequalThemeColoursPaintTheTwoStageGradient)
{
    ThreeLaps();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(-1);
    Access(*form).lbAlarmViewMouseLeave();
    // VhTheme is shared by the painter and every other test, so it is restored right after the
    // grab, which paints with the changed colours.
    const TVhTheme saved = VhTheme;
    VhTheme.Normal.GradientTop = QColor(200, 100, 0);
    VhTheme.Normal.GradientBottom = QColor(100, 200, 0);
    const QImage img = Grab();
    VhTheme = saved;
    // The gradient covers rows 1 .. H - 3 of the row (height H - 3).
    const QRect r = Find<TLapsView>(*form, "lbAlarmView")->RowRect(0);
    // The gradient's first and last pixel lines must carry exactly the top and bottom colours.
    const int height = r.height() - 3;
    EXPECT_EQ(QColor(img.pixel(r.x() + 20, r.y() + 1)), QColor(200, 100, 0));
    EXPECT_EQ(QColor(img.pixel(r.x() + 20, r.y() + 1 + height - 1)), QColor(100, 200, 0));
    const QColor middle(img.pixel(r.x() + 20, r.y() + 1 + height / 2));
    // Red falls from 200 to 100 across the gradient; at the middle line it has dropped by 21.
    EXPECT_EQ(middle.red(), 200 - 21) << "41/200 of the way at the middle row";
}
} // namespace
