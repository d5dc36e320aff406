// The laps list's handlers under the window's names; the rules live in TLapsList.
#include "main/main_form.h"

// The row-to-lap mapping is TLapsList's alone; this only passes its answer on, so the window and
// the list cannot disagree.
int TMainForm::LapIndexOfRow(int row) const
{
    return LapsList.LapIndexOfRow(row);
}

void TMainForm::lbAlarmViewDrawItem(QPainter* canvas, int row, const QRect& rowRect, bool selected)
{
    LapsList.DrawItem(canvas, row, rowRect, selected);
}

void TMainForm::lbAlarmViewMouseMove(QPoint pos)
{
    LapsList.MouseMove(pos);
}

void TMainForm::lbAlarmViewMouseLeave()
{
    LapsList.MouseLeave();
}

// Returns TLapsList's answer unchanged, so what a press does is decided by TLapsList alone.
bool TMainForm::lbAlarmViewMouseDown()
{
    return LapsList.MouseDown();
}

void TMainForm::lbAlarmViewContextPopup(QPoint pos)
{
    LapsList.ContextPopup(pos);
}

// Deletes whatever TLapsList holds as selected; this forwarder checks no selection itself.
void TMainForm::actDeleteExecute()
{
    LapsList.DeleteSelected();
}

void TMainForm::RepaintRow(int row)
{
    LapsList.RepaintRow(row);
}

bool TMainForm::IsOverDeleteButton(const QRect& rowRect) const
{
    return LapsList.IsOverDeleteButton(rowRect);
}
