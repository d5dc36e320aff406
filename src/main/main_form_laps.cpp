// The laps list as the window paints it: rows in an off-screen bitmap copied in one step,
// hover with a delete button, and the deletion of a lap.
#include "main/main_form.h"

#include "core/gradient.h"
#include "main/image_lists.h"
#include "main/laps_view.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"

#include <QAction>
#include <QCursor>
#include <QPainter>

namespace {
quint32 Bgr(const QColor& c)
{
    return static_cast<quint32>(c.red()) | static_cast<quint32>(c.green()) << 8 |
           static_cast<quint32>(c.blue()) << 16;
}

QColor FromBgr(quint32 v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Fills the rectangle (left/top inclusive, right/bottom exclusive) with the two-stage row
// gradient from a at the top to b at the bottom.
void FillGradientRect(QPainter& canvas, int left, int top, int right, int bottom, const QColor& a,
                      const QColor& b)
{
    if (right <= left || bottom <= top)
        return;
    const QList<quint32> rows = GradientRowColors(Bgr(a), Bgr(b), bottom - top, ListGradientShare);
    if (a == b) {
        canvas.fillRect(QRect(left, top, right - left, bottom - top), a);
        return;
    }
    for (int i = 0; i < rows.size(); ++i)
        canvas.fillRect(QRect(left, top + i, right - left, 1), FromBgr(rows[i]));
}
} // namespace

QFont LapNameFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

int TMainForm::LapNameRight() const
{
    return ScaleDpi(90) - ScaleDpi(6);
}

QString TMainForm::LapNameToolTip(QPoint pos) const
{
    const int row = lbAlarmView->RowAt(pos);
    const TLapRowTexts t = LapRowTexts(row);
    if (t.name.isEmpty() || pos.x() >= LapNameRight())
        return {};
    const QFontMetrics metrics(LapNameFont(), lbAlarmView->viewport());
    const int width = LapNameRight() - 14;
    return ElideLapName(LapPrefix, t.number, metrics, width) == t.name ? QString() : t.name;
}

int TMainForm::LapIndexOfRow(int row) const
{
    return static_cast<int>(Watch.Laps.size()) - row - 1;
}

TLapRowTexts TMainForm::LapRowTexts(int row) const
{
    TLapRowTexts t;
    const int k = LapIndexOfRow(row);
    if (k < 0 || k >= Watch.Laps.size())
        return t;
    const double total = Watch.Laps[k];
    const double lap = k == 0 ? total : total - Watch.Laps[k - 1];
    t.number = QString::number(k + 1);
    t.name = LapPrefix + t.number;
    t.time = FormatElapsed(lap);
    t.total = FormatElapsed(total);
    return t;
}

QRect TMainForm::DeleteButtonRect(const QRect& q) const
{
    const int image = ButtonImages->Size();
    // Right and bottom edges exclusive, as the row rectangle's own.
    const int right = q.x() + q.width() - ListButtonRightMargin + ListButtonInset;
    const int left = right - image - 2 * ListButtonInset;
    const int top = (q.y() + q.y() + q.height() - image) / 2 - ListButtonInset;
    const int bottom = top + image + 2 * ListButtonInset;
    return QRect(left, top, right - left, bottom - top);
}

bool TMainForm::IsOverDeleteButton(const QRect& rowRect) const
{
    const QPoint mouse = lbAlarmView->viewport()->mapFromGlobal(QCursor::pos());
    return DeleteButtonRect(rowRect).contains(mouse);
}

void TMainForm::lbAlarmViewDrawItem(QPainter* canvas, int row, const QRect& q, bool selected)
{
    try {
        const qreal dpr = lbAlarmView->viewport()->devicePixelRatioF();
        const QSize pixels = (QSizeF(q.size()) * dpr).toSize();
        if (RowBitmap.size() != pixels)
            RowBitmap = QImage(pixels, QImage::Format_RGB32);
        RowBitmap.setDevicePixelRatio(dpr);
        const int W = q.width();
        const int H = q.height();
        const QRect R(0, 0, W, H);
        QPainter p(&RowBitmap);
        p.fillRect(R, selected ? VhTheme.Selected.Fill : VhTheme.Normal.GradientTop);

        const TVhThemeColors& x = selected ? VhTheme.Selected : row == HotRow ? VhTheme.Hot : VhTheme.Normal;
        p.setPen(x.Border);
        int f = 0;
        // Lines include their start and exclude their end point.
        if (lbAlarmView->Count() * lbAlarmView->ItemHeight() < lbAlarmView->viewport()->height()) {
            p.drawLine(0, H - 1, W - 1, H - 1);
        } else {
            // A full list gets a right edge line too.
            p.drawLine(0, H - 1, W - 2, H - 1);
            p.drawLine(W - 1, H - 1, W - 1, 0);
            f = 1;
        }
        FillGradientRect(p, 1, 1, W - 1 - f, H - 2, x.GradientTop, x.GradientBottom);

        try {
            const TLapRowTexts t = LapRowTexts(row);
            if (!t.name.isEmpty()) {
                const bool light = IsLightTheme();
                QRect box(14, 3, W - 6 - 14, H - 6);
                const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
                p.setFont(LapNameFont());
                p.setPen(light ? QColor(0x33, 0x33, 0x33) : QColor(0xCC, 0xCC, 0xCC));
                // The name ends before the lap-time column, whatever the language and font.
                const QRect nameBox(box.left(), box.top(), qMax(0, LapNameRight() - box.left()),
                                    box.height());
                p.setClipRect(nameBox);
                p.drawText(nameBox, flags,
                           ElideLapName(LapPrefix, t.number, p.fontMetrics(), nameBox.width()));

                QFont digits{DigitsFontName()};
                digits.setPointSize(18);
                p.setFont(digits);
                p.setPen(light ? QColor(0x11, 0x11, 0x11) : QColor(0xEE, 0xEE, 0xEE));
                box.setLeft(ScaleDpi(90));
                p.setClipRect(box);
                p.drawText(box, flags, t.time);
                box.setLeft(ScaleDpi(Watch.ShowDays ? 280 : 240));
                p.setClipRect(box);
                p.drawText(box, flags, t.total);
                p.setClipping(false);
            }
        } catch (...) {
            // A failed text still lets the button and the copy go ahead.
        }

        if (row == HotRow) {
            const QRect b = DeleteButtonRect(R);
            if (IsOverDeleteButton(q)) {
                p.setPen(VhTheme.Hot.Border);
                p.setBrush(VhTheme.Normal.GradientTop);
                p.drawRect(b.adjusted(0, 0, -1, -1));
            }
            p.drawPixmap(b.x() + ListButtonInset, b.y() + ListButtonInset, ButtonImages->Pixmap(25, dpr));
        }
        p.end();
        canvas->drawImage(q.topLeft(), RowBitmap);
    } catch (...) {
        // A failed row stays as it was.
    }
}

void TMainForm::RepaintRow(int row)
{
    if (row < 0 || row >= lbAlarmView->Count())
        return;
    lbAlarmView->viewport()->repaint(lbAlarmView->RowRect(row));
}

void TMainForm::lbAlarmViewMouseMove(QPoint pos)
{
    const int a = lbAlarmView->RowAt(pos);
    const int b = HotRow;
    if (b == -1 || a != b) {
        HotRow = a;
        if (b != -1)
            RepaintRow(b);
        RepaintRow(a);
    } else {
        // Same row: the button's frame follows the pointer, Delete follows a click selection.
        RepaintRow(b);
        UpdateActionStates();
    }
}

void TMainForm::lbAlarmViewMouseLeave()
{
    const int b = HotRow;
    HotRow = -1;
    if (b != -1)
        RepaintRow(b);
}

bool TMainForm::lbAlarmViewMouseDown()
{
    if (HotRow < 0 || HotRow > lbAlarmView->Count() - 1)
        return false;
    if (!IsOverDeleteButton(lbAlarmView->RowRect(HotRow)))
        return false;
    lbAlarmView->SetItemIndex(HotRow);
    actDeleteExecute();
    return true;
}

void TMainForm::lbAlarmViewContextPopup(QPoint pos)
{
    const int a = lbAlarmView->RowAt(pos);
    if (a != -1 && a <= lbAlarmView->Count() - 1)
        lbAlarmView->SetItemIndex(a);
}

void TMainForm::actDeleteExecute()
{
    const int s = lbAlarmView->ItemIndex();
    if (lbAlarmView->Count() == 0 || s == -1 || Watch.Laps.isEmpty())
        return;
    Watch.DeleteLap(LapIndexOfRow(s));
    lbAlarmView->RemoveRow(s);
    lbAlarmView->SetItemIndex(qMin(s, lbAlarmView->Count() - 1));
    if (HotRow >= lbAlarmView->Count())
        HotRow = -1;
    lbAlarmView->viewport()->update();
    UpdateActionStates();
}
