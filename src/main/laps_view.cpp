#include "main/laps_view.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
class TLapsDelegate final : public QStyledItemDelegate {
public:
    explicit TLapsDelegate(TLapsView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (view_->DrawItem)
            view_->DrawItem(p, index.row(), view_->RowRect(index.row()),
                            option.state & QStyle::State_Selected);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // A row spans the visible width, scroll bar or not.
        return {view_->viewport()->width(), view_->ItemHeight()};
    }

private:
    TLapsView* view_;
};
} // namespace

TLapsView::TLapsView(QAbstractItemModel* model, QWidget* parent) : QAbstractItemView(parent)
{
    setObjectName(QStringLiteral("lbAlarmView"));
    setModel(model);
    setItemDelegate(new TLapsDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Insertions come through rowsInserted; a removal or a reset changes the scroll range too.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TLapsView::RowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &TLapsView::RowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TLapsView::RowsChanged);
}

int TLapsView::RowCount() const
{
    return model()->rowCount(rootIndex());
}

int TLapsView::TopRow() const
{
    return RowCount() > 0 ? verticalScrollBar()->value() : 0;
}

int TLapsView::verticalOffset() const
{
    return TopRow() * itemHeight_;
}

std::pair<int, int> TLapsView::RowsCrossing(int top, int bottom) const
{
    const int offset = verticalOffset();
    const auto rowAt = [this, offset](int y) {
        const qint64 at = qint64{y} + offset;
        return static_cast<int>(at < 0 ? -1 : at / qMax(1, itemHeight_));
    };
    return {qMax(0, rowAt(top)), qMin(RowCount() - 1, rowAt(bottom))};
}

void TLapsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles)
{
    // A change of every row (the numbers after the oldest lap is deleted, another time format)
    // would have the base add up the rectangles of a million rows: only those on screen repaint,
    // the others are drawn as they come into view.
    if (topLeft.isValid() && bottomRight.isValid() && topLeft.row() != bottomRight.row()) {
        const auto [first, last] = RowsCrossing(0, viewport()->height());
        const int top = qMax(topLeft.row(), first);
        const int bottom = qMin(bottomRight.row(), last);
        if (top <= bottom)
            QAbstractItemView::dataChanged(model()->index(top, 0, rootIndex()),
                                           model()->index(bottom, 0, rootIndex()), roles);
        return;
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

QRect TLapsView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    return {0, (index.row() - TopRow()) * itemHeight_, viewport()->width(), itemHeight_};
}

QModelIndex TLapsView::indexAt(const QPoint& point) const
{
    // A point above the viewport is on the row scrolled out there, as a list view finds it.
    const qint64 y = qint64{point.y()} + verticalOffset();
    if (point.x() < 0 || point.x() >= viewport()->width() || y < 0 || y / qMax(1, itemHeight_) >= RowCount())
        return {};
    return model()->index(static_cast<int>(y / qMax(1, itemHeight_)), 0, rootIndex());
}

void TLapsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible) {
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    // The rows that fit above and with the row, one at least, as a list box counts them.
    const int row = index.row();
    const int fit = qMin(row + 1, qMax(1, area.height() / qMax(1, itemHeight_)));
    int value = row;
    if (hint == PositionAtBottom)
        value = row - fit + 1;
    else if (hint == PositionAtCenter)
        value = row - fit / 2;
    verticalScrollBar()->setValue(value);
}

QModelIndex TLapsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = RowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    const int page = qMax(1, viewport()->height() / qMax(1, itemHeight_) - 1);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(qBound(0, row, count - 1), 0, rootIndex());
}

void TLapsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect r = rect.normalized();
    const auto [first, last] = RowsCrossing(r.top(), r.bottom());
    QItemSelection selection;
    if (!r.isEmpty() && first <= last)
        selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion TLapsView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Only what can be seen: a selection far off screen needs no repaint.
    const auto [first, last] = RowsCrossing(0, viewport()->height() - 1);
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        const int top = qMax(range.top(), first);
        const int bottom = qMin(range.bottom(), last);
        if (top <= bottom)
            region += QRect(0, (top - TopRow()) * itemHeight_, viewport()->width(),
                            (bottom - top + 1) * itemHeight_);
    }
    return region;
}

void TLapsView::updateGeometries()
{
    // As a list box scrolls by rows: a page is the rows that fit whole, and the last row ends
    // at the bottom when scrolled down all the way.
    const int count = RowCount();
    QScrollBar* bar = verticalScrollBar();
    if (count > 0 && itemHeight_ > 0) {
        const int height = viewport()->height();
        const int page = qint64{count} * itemHeight_ <= height ? count + 1 : height / itemHeight_;
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setRange(0, count - page);
    } else {
        bar->setRange(0, 0);
    }
    QAbstractItemView::updateGeometries();
}

void TLapsView::scrollContentsBy(int dx, int dy)
{
    // The scroll bar counts rows; the viewport moves by pixels.
    QAbstractItemView::scrollContentsBy(dx, dy * itemHeight_);
}

void TLapsView::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const auto [first, last] = RowsCrossing(e->rect().top(), e->rect().bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
        itemDelegate()->paint(&painter, option, index);
    }
}

void TLapsView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    RowsChanged();
}

void TLapsView::RowsChanged()
{
    updateGeometries();
    viewport()->update();
}

void TLapsView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Readers hear of the row that came into and went out of the selection.
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event what) {
            const QModelIndex first = rows.indexes().value(0);
            if (first.isValid()) {
                QAccessibleEvent event(this, what);
                event.setChild(first.row());
                QAccessible::updateAccessibility(&event);
            }
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

int TLapsView::ItemIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void TLapsView::SetItemIndex(int row)
{
    if (row < 0 || row >= model()->rowCount()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(model()->index(row, 0));
}

int TLapsView::RowAt(QPoint pos) const
{
    const QModelIndex i = indexAt(pos);
    return i.isValid() ? i.row() : -1;
}

QRect TLapsView::RowRect(int row) const
{
    // The view lays rows out lazily after a scroll bar comes or goes; a row is always exactly
    // as wide as what can be seen.
    QRect r = visualRect(model()->index(row, 0));
    r.setWidth(viewport()->width() - r.x());
    return r;
}

void TLapsView::SetItemHeight(int height)
{
    if (height == itemHeight_)
        return;
    itemHeight_ = height;
    // Uniform sizes are cached from the first row; a new height needs a fresh layout.
    scheduleDelayedItemsLayout();
}

void TLapsView::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractItemView::mouseMoveEvent(e);
    if (MouseMove)
        MouseMove(e->position().toPoint());
}

void TLapsView::leaveEvent(QEvent* e)
{
    QAbstractItemView::leaveEvent(e);
    if (MouseLeave)
        MouseLeave();
}

void TLapsView::mousePressEvent(QMouseEvent* e)
{
    // The list selects the row under the pointer first, as a list box does before its owner
    // hears of the press.
    QAbstractItemView::mousePressEvent(e);
    suppressMenu_ = MouseDown && MouseDown();
}

void TLapsView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (DeleteKey)
            DeleteKey();
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

void TLapsView::contextMenuEvent(QContextMenuEvent* e)
{
    // A right click on a row's delete button has already removed the lap; a menu for the
    // row that moved under the pointer would only surprise.
    if (std::exchange(suppressMenu_, false) && e->reason() == QContextMenuEvent::Mouse)
        return;
    if (ContextPopup)
        ContextPopup(e->pos());
    if (PopupMenu)
        PopupMenu->exec(e->globalPos());
}

bool TLapsView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = ToolTipAt ? ToolTipAt(help->pos()) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractItemView::viewportEvent(e);
}

void TLapsView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Qt 6.4's list tells readers its new current row has the focus even when the keyboard is
    // elsewhere (a lap taken with F4 from the Stop button): only a focused list says so.
    if (QAccessible::isActive() && hasFocus() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void TLapsView::focusInEvent(QFocusEvent* e)
{
    QAbstractItemView::focusInEvent(e);
    // Readers hear of the list's focus after this handler; its row's comes after that.
    QTimer::singleShot(0, this, [this] {
        const QModelIndex current = currentIndex();
        if (QAccessible::isActive() && hasFocus() && current.isValid()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current.row());
            QAccessible::updateAccessibility(&focus);
        }
    });
}
