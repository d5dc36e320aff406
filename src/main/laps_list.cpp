/*
 * Shows and drives the laps list. TLapsModel only counts rows and asks TLapsList for each row's
 * texts; TLapsList routes the view's paint, mouse, key and popup hooks to itself. Rows run newest
 * first: with count laps, row r holds lap index count − r − 1. Each row is painted into an
 * offscreen image (background, borders, gradient, texts, focus outline, mark, and on the hovered
 * row the delete button) and then copied to the view. A deletion goes through hooks_.Obey when set
 * and removes the selected row around hooks_.DeleteLap, with removing_ keeping the other rows on
 * their laps in between.
 */
#include "main/laps_list.h"

#include "core/gradient.h"
#include "main/image_lists.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"

#include <QCursor>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>

namespace {
// Packs as 0x00BBGGRR, the form passed to and read back from GradientRowColors; pure red becomes
// 0x0000FF.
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
    // An empty or inverted rectangle draws nothing.
    if (right <= left || bottom <= top)
        return;
    // Equal colours need no line-by-line fill.
    if (a == b) {
        canvas.fillRect(QRect(left, top, right - left, bottom - top), a);
        return;
    }
    // One colour per pixel line, bottom − top of them, each filled as a one-pixel strip.
    const QList<quint32> rows = GradientRowColors(Bgr(a), Bgr(b), bottom - top, ListGradientShare);
    for (int i = 0; i < rows.size(); ++i)
        canvas.fillRect(QRect(left, top + i, right - left, 1), FromBgr(rows[i]));
}

// Where a row's texts start, before the columns move each one's left edge.
constexpr int TextLeft = 14;
// TextTop is kept at both top and bottom of the text box; TextRight is the right inset.
constexpr int TextTop = 3;
constexpr int TextRight = 6;
} // namespace

QFont LapNameFont()
{
    // The same font paints the names and measures them for the tooltip test, so the two agree.
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

QString ElideLapName(const QString& prefix, const QString& number, const QFontMetrics& metrics, int width)
{
    const QString name = prefix + number;
    // A name that fits is returned whole.
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    // The separator stays with the number: "Okrąż… 12".
    const qsizetype cut = prefix.size() - (prefix.endsWith(QLatin1Char(' ')) ? 1 : 0);
    // Example: prefix "Lap ", number "12": cut is 3, tail is " 12", and only "Lap" is elided to
    // make room for it.
    const QString tail = prefix.mid(cut) + number;
    const QString head =
        metrics.elidedText(prefix.left(cut), Qt::ElideRight, width - metrics.horizontalAdvance(tail));
    // When nothing of the prefix fits, or head and tail are still too wide, the whole name is
    // elided from the right, which can cut into the number.
    if (!head.isEmpty() && metrics.horizontalAdvance(head + tail) <= width)
        return head + tail;
    return metrics.elidedText(name, Qt::ElideRight, width);
}

QVariant TLapsModel::data(const QModelIndex& index, int role) const
{
    // count_ is the count announced to views; during a change it can differ from the stopwatch's
    // laps.
    if (!index.isValid() || index.row() >= count_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return list_.RowText(index.row());
    case Qt::AccessibleTextRole:
        return list_.RowLabel(index.row());
    case Qt::ToolTipRole: {
        const QString tip = list_.RowToolTip(index.row());
        // An empty tip becomes a null value, so no tooltip shows.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

void TLapsModel::Reset(int count)
{
    beginResetModel();
    // A negative count is taken as zero.
    count_ = qMax(0, count);
    endResetModel();
}

void TLapsModel::InsertTop()
{
    // New laps are the newest, so they appear at row 0.
    beginInsertRows({}, 0, 0);
    ++count_;
    endInsertRows();
}

void TLapsModel::Remove(int row, const std::function<void()>& removing)
{
    if (row < 0 || row >= count_)
        return;
    beginRemoveRows({}, row, row);
    // removing runs inside the removal, before the count drops; here it sets removing_, which
    // LapOfRow reads once the row is gone.
    removing();
    --count_;
    endRemoveRows();
}

void TLapsModel::RowsChanged(int first, int last)
{
    first = qMax(first, 0);
    // Clamped to the model's rows; nothing is sent for an empty model or range.
    last = qMin(last, count_ - 1);
    if (first <= last)
        emit dataChanged(index(first), index(last),
                         {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole});
}

TLapsList::TLapsList(TLapsListHooks hooks)
    : hooks_(std::move(hooks)), model_(std::make_unique<TLapsModel>(*this)),
      view_(new TLapsView(model_.get()))
{
    // The view holds no logic of its own; each hook calls back into this list.
    view_->DrawItem = [this](QPainter* p, int row, const QRect& r, bool selected) {
        DrawItem(p, row, r, selected);
    };
    view_->MouseMove = [this](QPoint pos) { MouseMove(pos); };
    view_->MouseLeave = [this] { MouseLeave(); };
    view_->MouseDown = [this] { return MouseDown(); };
    view_->DeleteKey = [this] { ObeyDelete(); };
    view_->ContextPopup = [this](QPoint pos) { ContextPopup(pos); };
    view_->ToolTipAt = [this](QPoint pos) { return LapNameToolTip(pos); };
    // A new selection changes what the delete actions may do.
    selectionChanged_ = QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged,
                                         [this] { ActionStatesChanged(); });
    view_->SetItemHeight(metrics_.RowHeight);
}

TLapsList::~TLapsList()
{
    // Nothing reaches the window while the view goes.
    QObject::disconnect(selectionChanged_);
    hooks_ = {};
    // The view is deleted in the body, before the model member it shows is destroyed.
    delete view_.data();
}

void TLapsList::SetMetrics(const TLapsListMetrics& metrics)
{
    metrics_ = metrics;
    view_->SetItemHeight(metrics.RowHeight);
}

void TLapsList::SetPopupMenu(QMenu* menu)
{
    view_->PopupMenu = menu;
}

const QList<double>& TLapsList::Laps() const
{
    static const QList<double> none;
    // Without the Laps hook the list is empty.
    return hooks_.Laps ? hooks_.Laps() : none;
}

const TVhTheme& TLapsList::Theme() const
{
    // Without a Theme hook the shared VhTheme is used.
    return hooks_.Theme ? hooks_.Theme() : VhTheme;
}

void TLapsList::LapAdded()
{
    model_->InsertTop();
    // The newly taken lap becomes the selection.
    view_->SetItemIndex(0);
    // A list that fills up gives every row its right edge line.
    view_->viewport()->update();
}

void TLapsList::LapsReplaced()
{
    model_->Reset(static_cast<int>(Laps().size()));
    // A hover row past the new count is dropped.
    if (hotRow_ >= model_->rowCount())
        hotRow_ = -1;
    view_->viewport()->update();
}

void TLapsList::LapsLoaded()
{
    // One repaint for the reset and the selection, not two.
    view_->setUpdatesEnabled(false);
    LapsReplaced();
    // The newest lap is selected, or nothing when no laps were loaded.
    view_->SetItemIndex(Laps().isEmpty() ? -1 : 0);
    view_->setUpdatesEnabled(true);
    view_->viewport()->update();
}

void TLapsList::TextsChanged()
{
    // Every row is announced as changed; on an empty model the range is empty and nothing is sent.
    model_->RowsChanged(0, model_->rowCount() - 1);
}

void TLapsList::MarksChanged(const QList<qsizetype>& lapIndices)
{
    const int count = model_->rowCount();
    for (qsizetype k : lapIndices) {
        if (k < 0 || k >= count)
            continue;
        // Lap index to row: with 5 rows, lap 0 is row 4.
        const int row = count - static_cast<int>(k) - 1;
        model_->RowsChanged(row, row);
    }
}

int TLapsList::LapIndexOfRow(int row) const
{
    // Counted from the stopwatch's laps: 5 laps, row 0 gives lap index 4.
    return static_cast<int>(Laps().size()) - row - 1;
}

int TLapsList::LapOfRow(int row) const
{
    // Counted from the rows the model has announced, so that while a row comes or goes the
    // others keep what they showed; the stopwatch's laps change on either side of that.
    int k = model_->rowCount() - row - 1;
    // Example: 5 rows, lap 2 (row 2) going. Once the model shows 4 rows, row 1 gives k = 2, raised
    // to 3, which is the lap it showed before.
    if (removing_ >= 0 && k >= removing_)
        ++k; // the removed row's lap is still in the stopwatch
    return k;
}

TLapRowTexts TLapsList::RowTexts(int row) const
{
    TLapRowTexts t;
    const QList<double>& laps = Laps();
    const int k = LapOfRow(row);
    // An out-of-range lap or a missing formatter gives empty texts; an empty name tells callers to
    // draw and say nothing.
    if (k < 0 || k >= laps.size() || !hooks_.FormatElapsed)
        return t;
    const double total = laps[k];
    // The lap time is the difference of consecutive totals: totals 10 and 25 give lap 2 a time of
    // 15; the first lap's time is its total.
    const double lap = k == 0 ? total : total - laps[k - 1];
    t.number = QString::number(k + 1);
    // The number shown is 1-based.
    t.name = (hooks_.LapPrefix ? hooks_.LapPrefix() : QString()) + t.number;
    t.time = hooks_.FormatElapsed(lap);
    t.total = hooks_.FormatElapsed(total);
    if (hooks_.MarkOf) {
        t.mark = hooks_.MarkOf(k);
        if (t.mark != TLapMark::None && hooks_.MarkText)
            t.markText = hooks_.MarkText(t.mark);
    }
    return t;
}

QString TLapsList::RowText(int row) const
{
    const TLapRowTexts t = RowTexts(row);
    if (t.name.isEmpty())
        return {};
    // The fields are separated by two spaces.
    QString text = t.name + QStringLiteral("  ") + t.time + QStringLiteral("  ") + t.total;
    if (!t.markText.isEmpty())
        text += QStringLiteral("  ") + t.markText;
    return text;
}

QString TLapsList::RowLabel(int row) const
{
    // Without a label hook the label is the display text.
    if (!hooks_.RowLabel)
        return RowText(row);
    const TLapRowTexts t = RowTexts(row);
    return t.name.isEmpty() ? QString() : hooks_.RowLabel(t);
}

int TLapsList::LapNameRight() const
{
    // The name column ends NameGap before the lap-time column begins.
    return metrics_.TimeLeft - metrics_.NameGap;
}

QString TLapsList::RowToolTip(int row) const
{
    const TLapRowTexts t = RowTexts(row);
    if (t.name.isEmpty())
        return {};
    const QFontMetrics metrics(LapNameFont(), view_->viewport());
    // The prefix is the name with the number taken off its end.
    const QString prefix = t.name.left(t.name.size() - t.number.size());
    // A tooltip only when the name is shortened at the width DrawRowTexts gives it, LapNameRight()
    // − TextLeft.
    return ElideLapName(prefix, t.number, metrics, LapNameRight() - TextLeft) == t.name ? QString() : t.name;
}

QString TLapsList::LapNameToolTip(QPoint pos) const
{
    // Measured from the row's start edge, which is the right edge in right-to-left layouts.
    const int fromStart = view_->isRightToLeft() ? view_->viewport()->width() - pos.x() : pos.x();
    // Only the name column has this tooltip.
    if (fromStart >= LapNameRight())
        return {};
    return RowToolTip(view_->RowAt(pos));
}

QRect TLapsList::DeleteButtonRect(const QRect& q) const
{
    const TImageList* images = hooks_.ButtonImages ? hooks_.ButtonImages() : nullptr;
    // Without button images the button is just its insets.
    const int image = images ? images->Size() : 0;
    const int inset = metrics_.ListButtonInset;
    // Right and bottom edges exclusive, as the row rectangle's own.
    const int right = q.x() + q.width() - metrics_.ListButtonRightMargin + inset;
    const int left = right - image - 2 * inset;
    // Centred vertically: a 30-pixel row at y 0 with a 16-pixel image and inset 2 gives top 5 and
    // bottom 25.
    const int top = (q.y() + q.y() + q.height() - image) / 2 - inset;
    const int bottom = top + image + 2 * inset;
    // Right to left the button sits at the row's left end.
    return QStyle::visualRect(view_->layoutDirection(), q, QRect(left, top, right - left, bottom - top));
}

bool TLapsList::IsOverDeleteButton(const QRect& rowRect) const
{
    // Tested against where the cursor is now, not an event's position.
    const QPoint mouse = view_->viewport()->mapFromGlobal(QCursor::pos());
    return DeleteButtonRect(rowRect).contains(mouse);
}

void TLapsList::DrawItem(QPainter* canvas, int row, const QRect& q, bool selected)
{
    try {
        const TVhTheme& theme = Theme();
        const qreal dpr = view_->viewport()->devicePixelRatioF();
        const QSize pixels = (QSizeF(q.size()) * dpr).toSize();
        // The image is reallocated only when the pixel size changes and is reused from row to row.
        if (rowBitmap_.size() != pixels)
            rowBitmap_ = QImage(pixels, QImage::Format_RGB32);
        rowBitmap_.setDevicePixelRatio(dpr);
        const int W = q.width();
        const int H = q.height();
        const QRect R(0, 0, W, H);
        QPainter p(&rowBitmap_);
        // The base fill; the gradient goes over the inner part below.
        p.fillRect(R, selected ? theme.Selected.Fill : theme.Normal.GradientTop);

        // Selected takes precedence over hovered, hovered over normal.
        const TVhThemeColors& x = selected ? theme.Selected : row == hotRow_ ? theme.Hot : theme.Normal;
        p.setPen(x.Border);
        int f = 0;
        // Lines include their start and exclude their end point.
        if (view_->Count() * view_->ItemHeight() < view_->viewport()->height()) {
            // A list shorter than the viewport gets only the bottom line.
            p.drawLine(0, H - 1, W - 1, H - 1);
        } else {
            // A full list gets a right edge line too.
            p.drawLine(0, H - 1, W - 2, H - 1);
            p.drawLine(W - 1, H - 1, W - 1, 0);
            // f takes the right line's pixel off the gradient and the outline.
            f = 1;
        }
        // The gradient sits inside the lines: one pixel in from the left, top and right line,
        // stopping above the bottom line.
        FillGradientRect(p, 1, 1, W - 1 - f, H - 2, x.GradientTop, x.GradientBottom);

        DrawRowTexts(p, R, row, theme);

        // The selected row is outlined; inside a focused list the current one twice as thick.
        const bool focusRow = view_->hasFocus() && view_->currentIndex().row() == row;
        if ((selected || focusRow) && theme.FocusOutline.isValid()) {
            const int width = focusRow ? 2 : 1;
            p.setPen(QPen(theme.FocusOutline, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            // Inset by half the pen width so the stroke stays inside the image; the extra pixel at
            // the bottom spares the border line.
            p.drawRect(QRectF(R).adjusted(width / 2.0, width / 2.0, -width / 2.0 - f, -width / 2.0 - 1));
        }

        if (row == hotRow_)
            DrawDeleteButton(p, R, IsOverDeleteButton(q), theme);
        p.end();
        canvas->drawImage(q.topLeft(), rowBitmap_);
    } catch (...) {
        // A failed row stays as it was.
    }
}

void TLapsList::DrawRowTexts(QPainter& p, const QRect& R, int row, const TVhTheme& theme) const
{
    try {
        const TLapRowTexts t = RowTexts(row);
        if (t.name.isEmpty())
            return;
        // Without the hook the theme counts as light.
        const bool light = !hooks_.IsLightTheme || hooks_.IsLightTheme();
        // Right to left the columns are mirrored: the name on the right, each text
        // aligned to its column's right edge.
        const Qt::LayoutDirection direction = view_->layoutDirection();
        p.setLayoutDirection(direction);
        // Mirrors a rectangle within the row when the layout is right to left.
        const auto visual = [&](const QRect& r) { return QStyle::visualRect(direction, R, r); };
        QRect box(TextLeft, TextTop, R.width() - TextRight - TextLeft, R.height() - 2 * TextTop);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        p.setFont(LapNameFont());
        p.setPen(light ? QColor(0x33, 0x33, 0x33) : QColor(0xCC, 0xCC, 0xCC));
        // The name ends before the lap-time column, whatever the language and font.
        const QRect nameBox(box.left(), box.top(), qMax(0, LapNameRight() - box.left()), box.height());
        // The clip keeps a long name out of the time column.
        p.setClipRect(visual(nameBox));
        const QString prefix = t.name.left(t.name.size() - t.number.size());
        // The same elision RowToolTip tests against.
        p.drawText(visual(nameBox), flags, ElideLapName(prefix, t.number, p.fontMetrics(), nameBox.width()));

        QFont digits{DigitsFontName()};
        digits.setPointSize(18);
        p.setFont(digits);
        p.setPen(light ? QColor(0x11, 0x11, 0x11) : QColor(0xEE, 0xEE, 0xEE));
        box.setLeft(metrics_.TimeLeft);
        p.setClipRect(visual(box));
        p.drawText(visual(box), flags, t.time);
        const bool days = hooks_.ShowDays && hooks_.ShowDays();
        // With days shown the total column starts further along.
        box.setLeft(days ? metrics_.TotalLeftWithDays : metrics_.TotalLeft);
        p.setClipRect(visual(box));
        p.drawText(visual(box), flags, t.total);
        // The mark spans columns, so the clip is lifted first.
        p.setClipping(false);
        if (t.mark != TLapMark::None) {
            // The mark must start after where the total text ends.
            const int totalRight = box.left() + p.fontMetrics().horizontalAdvance(t.total);
            DrawMark(p, R, t, totalRight, theme);
        }
    } catch (...) {
        // A failed text still lets the button and the copy go ahead.
    }
}

void TLapsList::DrawDeleteButton(QPainter& p, const QRect& R, bool over, const TVhTheme& theme) const
{
    const TImageList* images = hooks_.ButtonImages ? hooks_.ButtonImages() : nullptr;
    if (images) {
        const QRect b = DeleteButtonRect(R);
        if (over) {
            p.setPen(theme.Hot.Border);
            p.setBrush(theme.Normal.GradientTop);
            p.drawRect(b.adjusted(0, 0, -1, -1));
        }
        const int inset = metrics_.ListButtonInset;
        p.drawPixmap(b.x() + inset, b.y() + inset,
                     images->Pixmap(25, view_->viewport()->devicePixelRatioF()));
    }
}

void TLapsList::DrawMark(QPainter& p, const QRect& row, const TLapRowTexts& t, int textRight,
                         const TVhTheme& theme) const
{
    const bool fastest = t.mark == TLapMark::Fastest;
    const QColor tint = fastest ? theme.FastestTint : theme.SlowestTint;
    // A stripe at the row's start, so the mark shows even where the word does not fit.
    const int stripe = qMax(3, metrics_.RowHeight / 9);
    // Without a tint the stripe takes the mark's text colour.
    p.fillRect(QRect(1, 1, stripe, row.height() - 3), tint.isValid() ? tint : theme.MarkText);

    QFont small = LapNameFont();
    small.setBold(false);
    p.setFont(small);
    const QFontMetrics fm = p.fontMetrics();
    const int h = fm.height() + 4;
    const int glyph = fm.height() * 2 / 3;
    const int pad = fm.height() / 3;
    // The word goes right, left of where the delete button appears; it gives way to the times.
    const TImageList* images = hooks_.ButtonImages ? hooks_.ButtonImages() : nullptr;
    // Room for the delete button is kept on every row, hovered or not.
    const int right = row.right() - metrics_.ListButtonRightMargin -
                      (images ? images->Size() + 2 * metrics_.ListButtonInset : 0);
    const int wordWidth = fm.horizontalAdvance(t.markText);
    int width = pad + glyph + pad + wordWidth + pad;
    bool withWord = true;
    // The word goes first; when even the arrow alone would reach the total, no pill is drawn.
    if (right - width < textRight + pad) {
        withWord = false;
        width = pad + glyph + pad;
        if (right - width < textRight + pad)
            return;
    }
    const QRect pill(right - width, (row.height() - h) / 2, width, h);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(theme.MarkText);
    p.setBrush(tint.isValid() ? QBrush(tint) : QBrush(Qt::NoBrush));
    // Half-pixel inset for a sharp antialiased outline; a radius of half the height rounds the
    // ends fully.
    p.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), h / 2.0, h / 2.0);
    // Up for the fastest, down for the slowest: shape, not colour alone, tells them apart.
    const QRectF g(pill.left() + pad, pill.center().y() - glyph / 2.0, glyph, glyph);
    QPolygonF arrow;
    if (fastest)
        arrow << QPointF(g.center().x(), g.top()) << g.bottomRight() << g.bottomLeft();
    else
        arrow << g.topLeft() << g.topRight() << QPointF(g.center().x(), g.bottom());
    p.setBrush(theme.MarkText);
    p.setPen(Qt::NoPen);
    p.drawPolygon(arrow);
    // Antialiasing is turned off again before the word is drawn.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (withWord) {
        p.setPen(theme.MarkText);
        p.drawText(QRect(pill.left() + pad + glyph + pad, pill.top(), wordWidth + pad, pill.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, t.markText);
    }
}

void TLapsList::RepaintRow(int row)
{
    if (row < 0 || row >= view_->Count())
        return;
    // repaint paints at once.
    view_->viewport()->repaint(view_->RowRect(row));
}

void TLapsList::MouseMove(QPoint pos)
{
    const int a = view_->RowAt(pos);
    const int b = hotRow_;
    // On a new row (or none hovered before) both the old and the new row are repainted; a row of
    // -1 is ignored by RepaintRow.
    if (b == -1 || a != b) {
        hotRow_ = a;
        if (b != -1)
            RepaintRow(b);
        RepaintRow(a);
    } else {
        // Same row: the button's frame follows the pointer, Delete follows a click selection.
        RepaintRow(b);
        ActionStatesChanged();
    }
}

void TLapsList::MouseLeave()
{
    const int b = hotRow_;
    hotRow_ = -1;
    if (b != -1)
        RepaintRow(b);
}

bool TLapsList::MouseDown()
{
    // A hover row left over from a list that has since shrunk is ignored.
    if (hotRow_ < 0 || hotRow_ > view_->Count() - 1)
        return false;
    // False for every press that is not on the button.
    if (!IsOverDeleteButton(view_->RowRect(hotRow_)))
        return false;
    // Selected first, so that the deletion removes this row.
    view_->SetItemIndex(hotRow_);
    ObeyDelete();
    return true;
}

void TLapsList::ContextPopup(QPoint pos)
{
    const int a = view_->RowAt(pos);
    // A right click on a row selects it; a click below the rows leaves the selection.
    if (a != -1 && a <= view_->Count() - 1)
        view_->SetItemIndex(a);
}

void TLapsList::ObeyDelete()
{
    // The selection, not the row number, says what goes: it stays on its lap while a lap
    // added meanwhile moves the rows down.
    if (hooks_.Obey)
        hooks_.Obey([this] { DeleteSelected(); });
    else
        DeleteSelected();
}

void TLapsList::DeleteSelected()
{
    const int s = view_->ItemIndex();
    // Nothing to do without rows, a selection or laps.
    if (view_->Count() == 0 || s == -1 || Laps().isEmpty())
        return;
    // Worked out from the stopwatch's laps before anything is removed.
    const int k = LapIndexOfRow(s);
    model_->Remove(s, [&] { removing_ = k; });
    if (hooks_.DeleteLap)
        hooks_.DeleteLap(k);
    removing_ = -1;
    // The newer laps are renumbered, and the next one's lap time takes in the removed one's.
    model_->RowsChanged(0, s - 1);
    // The selection stays at the same position, now the next older lap, or moves to the last row;
    // an emptied list gets -1.
    view_->SetItemIndex(qMin(s, view_->Count() - 1));
    if (hotRow_ >= view_->Count())
        hotRow_ = -1;
    view_->viewport()->update();
    ActionStatesChanged();
}

void TLapsList::DeleteNewest()
{
    if (view_->Count() == 0 || Laps().isEmpty())
        return;
    const int selected = view_->ItemIndex();
    // The newest lap is row 0.
    view_->SetItemIndex(0);
    DeleteSelected();
    if (selected != 0) {
        // The rows moved up by one, so the former selection is one row higher; if it was the
        // newest, DeleteSelected has already placed it.
        view_->SetItemIndex(selected > 0 ? selected - 1 : -1);
        ActionStatesChanged();
    }
}

void TLapsList::DeleteRow(int row)
{
    if (row < 0 || row >= view_->Count())
        return;
    // Selected first, because a deletion that is put off by Obey removes whatever is selected when
    // it runs.
    view_->SetItemIndex(row);
    ObeyDelete();
}

bool TLapsList::CanDelete() const
{
    // Only the selection counts, not whether any laps remain.
    return view_->ItemIndex() != -1;
}

void TLapsList::ActionStatesChanged() const
{
    if (hooks_.ActionStatesChanged)
        hooks_.ActionStatesChanged();
}
