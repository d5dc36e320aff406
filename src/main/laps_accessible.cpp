/*
 * Gives screen readers the laps view as a list. InstallLapsAccessible registers a maker that
 * builds a TLapsViewAccessible for the view. That object creates a TLapRowAccessible for a row
 * index the first time a reader asks for it, registers it and keeps its id, so later requests get
 * the same object. Row objects ask TLapsList and the view for their texts and state each time.
 * When the model inserts, removes or resets rows, cached rows past the new count are deleted and a
 * reorder event is sent.
 */
#include "main/laps_accessible.h"

#include "main/laps_list.h"
#include "shared/accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// One row, by its position: its texts are asked for when wanted, so a renumbering needs no
// new object.
class TLapRowAccessible final : public TLeafAccessible, public QAccessibleActionInterface {
public:
    // texts is the TLapsViewAccessible's own copy; that object deletes its row objects in its
    // destructor.
    TLapRowAccessible(TLapsList& list, const TLapsAccessibleTexts& texts, int row)
        : TLeafAccessible(list.View()), list_(list), texts_(texts), view_(list.View()), row_(row)
    {
    }

    // The QPointer turns null when the view is destroyed, so a row object left over from a gone
    // view reports itself invalid.
    bool isValid() const override { return view_ && row_ < view_->Count(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? list_.RowLabel(row_) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = view_->RowRect(row_);
        // RowRect is in viewport coordinates; readers want screen coordinates.
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // Selection follows ItemIndex whether or not the list has focus.
        s.selected = view_->ItemIndex() == row_;
        // The reader's focus is the keyboard's: a row is focused only inside a focused list.
        s.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
        const QRect r = view_->RowRect(row_);
        // Off screen when the view is hidden or the row is scrolled out of the viewport.
        s.offscreen = !view_->isVisible() || !view_->viewport()->rect().intersects(r);
        s.invisible = !view_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; every other type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {DeleteName()}; }
    QString localizedActionName(const QString& name) const override { return name; }
    QString localizedActionDescription(const QString& name) const override { return name; }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        // The binding reported matches the Delete key the list itself obeys.
        return name == DeleteName() ? QStringList{QStringLiteral("Delete")} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // DeleteRow selects the row first and then deletes the selection.
        if (name == DeleteName() && isValid())
            list_.DeleteRow(row_);
    }

private:
    QString DeleteName() const
    {
        // Without a text hook the action is named in English.
        return texts_.DeleteAction ? texts_.DeleteAction() : QStringLiteral("Delete");
    }

    TLapsList& list_;
    const TLapsAccessibleTexts& texts_;
    QPointer<TLapsView> view_;
    int row_;
};

class TLapsViewAccessible final : public QAccessibleWidget {
public:
    TLapsViewAccessible(TLapsList& list, TLapsAccessibleTexts texts)
        : QAccessibleWidget(list.View(), QAccessible::List), list_(list), texts_(std::move(texts))
    {
        QAbstractItemModel* model = list.Model();
        // Connected with the view as context, so they end with the view; the destructor also
        // disconnects them, because this object may go first.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connections_ << QObject::connect(model, signal, list.View(), [this] { CountChanged(); });
        connections_ << QObject::connect(model, &QAbstractItemModel::modelReset, list.View(),
                                         [this] { CountChanged(); });
    }

    ~TLapsViewAccessible() override
    {
        for (const QMetaObject::Connection& c : std::as_const(connections_))
            QObject::disconnect(c);
        // The row interfaces this object registered are deleted with it.
        for (QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && texts_.ListName)
            return texts_.ListName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return View()->Count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= View()->Count())
            return nullptr;
        if (const auto it = rows_.constFind(index); it != rows_.cend())
            return QAccessible::accessibleInterface(*it);
        auto* row = new TLapRowAccessible(list_, texts_, index);
        // The id is kept so that the next call for this index returns the same registered object.
        rows_.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A linear search over the rows made so far; a row never asked for gives -1.
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // RowAt takes viewport coordinates; a point on no row gives -1, and child turns that into
        // null.
        return child(View()->RowAt(View()->viewport()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override
    {
        // Matches the rows' own focused state: no focus child unless the view has focus.
        return View()->hasFocus() ? child(View()->currentIndex().row()) : nullptr;
    }

private:
    TLapsView* View() const { return static_cast<TLapsView*>(widget()); }

    // Rows past the end go; the others keep their objects and read their new texts.
    void CountChanged()
    {
        const int count = View()->Count();
        for (auto it = rows_.begin(); it != rows_.end();) {
            // Rows are by position, so the ones still in range just read their new texts.
            if (it.key() >= count) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
        // Tells readers the list's children have changed.
        QAccessibleEvent reorder(View(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }

    TLapsList& list_;
    TLapsAccessibleTexts texts_;
    mutable QHash<int, QAccessible::Id> rows_;
    QList<QMetaObject::Connection> connections_;
};
} // namespace

void InstallLapsAccessible(TLapsList& list, TLapsAccessibleTexts texts)
{
    // The list is taken by reference; TLapsList deletes its view in its destructor.
    SetAccessibleMaker(list.View(),
                       [&list, texts = std::move(texts)](QObject* object) -> QAccessibleInterface* {
                           // A view on its way out (its QWidget part clears the focus) is no list any more.
                           if (!dynamic_cast<TLapsView*>(object))
                               return nullptr;
                           // Each call builds a fresh list object with its own copy of the texts.
                           return new TLapsViewAccessible(list, texts);
                       });
}
