#pragma once
// The laps list's view (lbAlarmView): one row per lap, newest at the top. It holds no lap data
// and paints nothing itself: each visible row is handed to DrawItem, and mouse, key and
// context-menu events go to the hooks, so TLapsList keeps all the row rules in one place. Rows
// are uniform and only visible rows are painted, so the number of laps does not change the cost
// of a repaint.
#include <QListView>
#include <functional>

class TLapsView final : public QListView {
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

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    int itemHeight_ = 36;
    bool suppressMenu_ = false;
};
