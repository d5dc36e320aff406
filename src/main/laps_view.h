#pragma once
// The laps list's view (lbAlarmView): one row per lap, newest at the top. It holds no lap data
// and paints nothing itself: each visible row is handed to DrawItem, and mouse, key and
// context-menu events go to the hooks, so TLapsList keeps all the row rules in one place. Rows
// are uniform, so where a row is is worked out, never laid out: a list view lays every row out
// again whenever one comes, 40 ms a lap at a million laps. It scrolls and pages by rows as a
// list box does, and only visible rows are painted.
#include <QAbstractItemView>
#include <functional>

class TLapsView final : public QAbstractItemView {
    Q_OBJECT
public:
    explicit TLapsView(QAbstractItemModel* model, QWidget* parent = nullptr);

    std::function<void(QPainter*, int row, const QRect& rowRect, bool selected)> DrawItem;
    std::function<void(QPoint)> MouseMove;
    std::function<void()> MouseLeave;
    std::function<bool()> MouseDown; // true when the press did its own work (a deletion)
    std::function<void()> DeleteKey;
    std::function<void(QPoint)> ContextPopup; // before the menu opens
    std::function<QString(QPoint)> ToolTipAt; // empty: no tooltip there
    QMenu* PopupMenu = nullptr;

    QAbstractItemModel* Model() const { return model(); }
    int Count() const { return model()->rowCount(); }
    int ItemIndex() const;
    void SetItemIndex(int row);
    int RowAt(QPoint pos) const;
    QRect RowRect(int row) const;
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    int RowCount() const;
    int TopRow() const;
    // The rows that [top, bottom] of the viewport cross, clamped to the list.
    std::pair<int, int> RowsCrossing(int top, int bottom) const;
    void RowsChanged();

    int itemHeight_ = 36;
    bool suppressMenu_ = false;
};
