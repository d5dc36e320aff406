#include "main/laps_view.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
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

TLapsView::TLapsView(QAbstractItemModel* model, QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("lbAlarmView"));
    setModel(model);
    setItemDelegate(new TLapsDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setResizeMode(QListView::Adjust);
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
    QListView::mouseMoveEvent(e);
    if (MouseMove)
        MouseMove(e->position().toPoint());
}

void TLapsView::leaveEvent(QEvent* e)
{
    QListView::leaveEvent(e);
    if (MouseLeave)
        MouseLeave();
}

void TLapsView::mousePressEvent(QMouseEvent* e)
{
    // The list selects the row under the pointer first, as a list box does before its owner
    // hears of the press.
    QListView::mousePressEvent(e);
    suppressMenu_ = MouseDown && MouseDown();
}

void TLapsView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (DeleteKey)
            DeleteKey();
        return;
    }
    QListView::keyPressEvent(e);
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
    return QListView::viewportEvent(e);
}

void TLapsView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Qt 6.4's list tells readers its new current row has the focus even when the keyboard is
    // elsewhere (a lap taken with F4 from the Stop button): only a focused list says so.
    if (hasFocus())
        QListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void TLapsView::focusInEvent(QFocusEvent* e)
{
    QListView::focusInEvent(e);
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
