#include "main/laps_view.h"

#include <QPainter>
#include <QStyledItemDelegate>

void TLapsModel::SetCount(int count)
{
    beginResetModel();
    count_ = count;
    endResetModel();
}

void TLapsModel::Append()
{
    beginInsertRows({}, count_, count_);
    ++count_;
    endInsertRows();
}

namespace {
class TLapsDelegate final : public QStyledItemDelegate {
public:
    explicit TLapsDelegate(TLapsView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        if (!view_->RowTexts)
            return;
        const TLapRowTexts t = view_->RowTexts(index.row());
        const QRect r = option.rect.adjusted(8, 0, -8, 0);
        p->save();
        p->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        const int third = r.width() / 3;
        p->drawText(QRect(r.left(), r.top(), third, r.height()), Qt::AlignVCenter | Qt::AlignLeft, t.name);
        p->drawText(QRect(r.left() + third, r.top(), third, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                    t.time);
        p->drawText(QRect(r.left() + 2 * third, r.top(), r.width() - 2 * third, r.height()),
                    Qt::AlignVCenter | Qt::AlignRight, t.total);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), 36};
    }

private:
    TLapsView* view_;
};
} // namespace

TLapsView::TLapsView(QWidget* parent) : QListView(parent), model_(new TLapsModel(this))
{
    setObjectName(QStringLiteral("lbAlarmView"));
    setModel(model_);
    setItemDelegate(new TLapsDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TLapsView::ItemIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void TLapsView::SetItemIndex(int row)
{
    if (row < 0 || row >= model_->rowCount()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(model_->index(row));
}
