// The painted laps list: row texts, deletion by action, key, button and menu, the delete
// button's place, and what the painter puts where.
#include "main/laps_view.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "platform/sound.h"
#include "shared/vh_theme.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct LapsList : TMainFormFixture {
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Laps at totals 10 s, 25 s and 40 s, still running.
    void ThreeLaps()
    {
        form->actStartExecute();
        for (int s : {10, 15, 15}) {
            Pass(s * 1000);
            form->actLapExecute();
        }
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < form->lbAlarmView->Count(); ++r) {
            const TLapRowTexts t = form->LapRowTexts(r);
            rows << t.name + QLatin1Char('|') + t.time + QLatin1Char('|') + t.total;
        }
        return rows;
    }
    QWidget* Viewport() const { return form->lbAlarmView->viewport(); }
};

TEST_F(LapsList, ThreeLapsReadNewestFirstAndDeletingLapTwoRenumbers)
{
    ThreeLaps();
    EXPECT_EQ(Rows(),
              (QStringList{"Lap 3|00:15.00|00:40.00", "Lap 2|00:15.00|00:25.00", "Lap 1|00:10.00|00:10.00"}));
    form->lbAlarmView->SetItemIndex(1);
    EXPECT_TRUE(form->actDelete->isEnabled());
    form->actDelete->trigger();
    EXPECT_EQ(Rows(), (QStringList{"Lap 2|00:30.00|00:40.00", "Lap 1|00:10.00|00:10.00"}));
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 1) << "the same row stays selected";
}

TEST_F(LapsList, DeletingTheBottomRowSelectsTheNewLastRowAndTheLastLapClearsTheSelection)
{
    ThreeLaps();
    form->lbAlarmView->SetItemIndex(2);
    form->actDeleteExecute();
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 1);
    form->actDeleteExecute();
    form->actDeleteExecute();
    EXPECT_EQ(form->lbAlarmView->Count(), 0);
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), -1);
    EXPECT_FALSE(form->actDelete->isEnabled());
    EXPECT_FALSE(form->lblTimeLap->isVisibleTo(form.get())) << "no laps, no lap readout";
    form->actDeleteExecute(); // nothing left: nothing happens
    EXPECT_TRUE(form->Watch.Laps.isEmpty());
}

TEST_F(LapsList, DeletingTheNewestLapWhileRunningContinuesTheLapReadoutFromThePreviousTotal)
{
    ThreeLaps();
    Pass(5000);
    EXPECT_EQ(form->lblTimeLap->text(), QStringLiteral("00:05.00"));
    form->lbAlarmView->SetItemIndex(0);
    form->actDeleteExecute();
    Pass(0);
    EXPECT_EQ(form->lblTimeLap->text(), QStringLiteral("00:20.00")) << "45 s total - 25 s previous lap";
    EXPECT_EQ(form->lblTime->text(), QStringLiteral("00:45.00"));
}

TEST_F(LapsList, TheDeleteKeyRemovesTheSelectedLap)
{
    ThreeLaps();
    form->lbAlarmView->SetItemIndex(0);
    QTest::keyClick(form->lbAlarmView, Qt::Key_Delete);
    EXPECT_EQ(form->Watch.Laps.size(), 2);
}

TEST_F(LapsList, TheContextMenuSelectsTheRowUnderTheMouse)
{
    ThreeLaps();
    form->lbAlarmView->SetItemIndex(0);
    form->lbAlarmViewContextPopup(form->lbAlarmView->RowRect(2).center());
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 2);
    form->lbAlarmViewContextPopup(QPoint(5, 5000)); // below the rows: selection stays
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 2);
}

TEST_F(LapsList, TheDeleteButtonSitsAtTheRowsRightEnd)
{
    // 16-pixel images, margin 6, inset 4, row 500 x 36 at y 36:
    // right 500 - 6 + 4 = 498, left 498 - 16 - 8 = 474, top (36 + 72 - 16) / 2 - 4 = 42.
    form->ListButtonRightMargin = 6;
    form->ListButtonInset = 4;
    EXPECT_EQ(form->DeleteButtonRect(QRect(0, 36, 500, 36)), QRect(474, 42, 24, 24));
    // An odd height rounds the centre down.
    EXPECT_EQ(form->DeleteButtonRect(QRect(0, 0, 500, 37)).top(), (37 - 16) / 2 - 4);
}

struct PointerCase {
    const char* name;
    int dx, dy; // from the button's top-left
    bool over;
};
class DeleteButtonEdges : public LapsList, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(DeleteButtonEdges, CountLeftAndTopInAndRightAndBottomOut)
{
    ThreeLaps();
    const QRect row = form->lbAlarmView->RowRect(1);
    const QRect button = form->DeleteButtonRect(row);
    QCursor::setPos(Viewport()->mapToGlobal(button.topLeft() + QPoint(GetParam().dx, GetParam().dy)));
    EXPECT_EQ(form->IsOverDeleteButton(row), GetParam().over);
}

INSTANTIATE_TEST_SUITE_P(Edges, DeleteButtonEdges,
                         ::testing::Values(PointerCase{"top_left_corner", 0, 0, true},
                                           PointerCase{"bottom_right_inside", 23, 23, true},
                                           PointerCase{"just_right", 24, 5, false},
                                           PointerCase{"just_below", 5, 24, false},
                                           PointerCase{"just_left", -1, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DeleteButtonPress : public LapsList, public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(DeleteButtonPress, AnyMouseButtonOnTheHotRowsButtonDeletesItsLap)
{
    ThreeLaps();
    const QRect row = form->lbAlarmView->RowRect(1);
    const QPoint onButton = form->DeleteButtonRect(row).center();
    // A move to where the pointer already is reaches nobody; come from elsewhere.
    QTest::mouseMove(Viewport(), row.center() - QPoint(100, 0));
    QCursor::setPos(Viewport()->mapToGlobal(onButton));
    QTest::mouseMove(Viewport(), onButton);
    ASSERT_EQ(form->HotRow, 1);
    // Sent straight to the list: the test driver's own click memory would turn presses at one
    // spot in consecutive tests into double clicks.
    QMouseEvent press(QEvent::MouseButtonPress, onButton, Viewport()->mapToGlobal(onButton), GetParam(),
                      GetParam(), Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &press);
    EXPECT_EQ(Rows(), (QStringList{"Lap 2|00:30.00|00:40.00", "Lap 1|00:10.00|00:10.00"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DeleteButtonPress,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton),
                         [](const auto& info) {
                             return std::string(info.param == Qt::LeftButton    ? "left"
                                                : info.param == Qt::RightButton ? "right"
                                                                                : "middle");
                         });

TEST_F(LapsList, APressBesideTheButtonOnlySelects)
{
    ThreeLaps();
    const QPoint onText = form->lbAlarmView->RowRect(2).center() - QPoint(100, 0);
    QCursor::setPos(Viewport()->mapToGlobal(onText));
    QTest::mouseMove(Viewport(), onText);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(form->Watch.Laps.size(), 3);
    EXPECT_EQ(form->lbAlarmView->ItemIndex(), 2);
}

TEST_F(LapsList, HoverFollowsTheMouseAndClearsOnLeaving)
{
    ThreeLaps();
    QTest::mouseMove(Viewport(), form->lbAlarmView->RowRect(0).center());
    EXPECT_EQ(form->HotRow, 0);
    QTest::mouseMove(Viewport(), form->lbAlarmView->RowRect(2).center());
    EXPECT_EQ(form->HotRow, 2);
    form->lbAlarmViewMouseLeave();
    EXPECT_EQ(form->HotRow, -1);
}

// What the painter leaves on screen, read back from the list's pixels.
struct Painted : LapsList {
    QImage Grab() const { return Viewport()->grab().toImage(); }
};

TEST_F(Painted, RowsAreFilledWithTheirStateColoursAndABottomLine)
{
    ThreeLaps();
    form->lbAlarmView->SetItemIndex(1);
    form->HotRow = 2;
    const QImage img = Grab();
    auto at = [&](int row, int x, int y) {
        const QRect r = form->lbAlarmView->RowRect(row);
        return QColor(img.pixel(r.x() + x, r.y() + y));
    };
    const int w = form->lbAlarmView->RowRect(0).width();
    const int h = form->lbAlarmView->RowRect(0).height();
    EXPECT_EQ(at(0, 4, 1), VhTheme.Normal.GradientTop);
    EXPECT_EQ(at(1, 4, 1), VhTheme.Selected.GradientTop);
    EXPECT_EQ(at(2, 4, 1), VhTheme.Hot.GradientTop);
    EXPECT_EQ(at(0, w / 2, h - 1), VhTheme.Normal.Border);
    EXPECT_EQ(at(1, w / 2, h - 1), VhTheme.Selected.Border);
    EXPECT_EQ(at(0, w - 1, h / 2), VhTheme.Normal.GradientTop) << "no right edge while the list has room";
}

TEST_F(Painted, AFullListGivesEachRowARightEdgeLine)
{
    form->actStartExecute();
    for (int i = 0; i < 40; ++i) {
        Pass(1000);
        form->actLapExecute();
    }
    form->lbAlarmView->SetItemIndex(-1);
    form->HotRow = -1;
    const QImage img = Grab();
    const QRect r = form->lbAlarmView->RowRect(0);
    EXPECT_EQ(QColor(img.pixel(r.x() + r.width() - 1, r.y() + r.height() / 2)), VhTheme.Normal.Border);
}

TEST_F(Painted, UnequalThemeColoursPaintTheTwoStageGradient)
{
    ThreeLaps();
    form->lbAlarmView->SetItemIndex(-1);
    form->HotRow = -1;
    const TVhTheme saved = VhTheme;
    VhTheme.Normal.GradientTop = QColor(200, 100, 0);
    VhTheme.Normal.GradientBottom = QColor(100, 200, 0);
    const QImage img = Grab();
    VhTheme = saved;
    // The gradient covers rows 1 .. H - 3 of the row (height H - 3).
    const QRect r = form->lbAlarmView->RowRect(0);
    const int height = r.height() - 3;
    EXPECT_EQ(QColor(img.pixel(r.x() + 20, r.y() + 1)), QColor(200, 100, 0));
    EXPECT_EQ(QColor(img.pixel(r.x() + 20, r.y() + 1 + height - 1)), QColor(100, 200, 0));
    const QColor middle(img.pixel(r.x() + 20, r.y() + 1 + height / 2));
    EXPECT_EQ(middle.red(), 200 - 21) << "41/200 of the way at the middle row";
}
} // namespace
