#pragma once
// The laps list: one row per lap, newest at the top. It holds no lap data and paints nothing
// itself: each visible row is handed to DrawItem, and mouse, key and context-menu events go to
// the hooks, so the main window keeps all the row rules in one place. Only visible rows are
// painted, so the number of laps does not change the cost of a repaint.
#include <QAbstractListModel>
#include <QFontMetrics>
#include <QListView>
#include <functional>

class TLapsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void SetCount(int count);
    void Append();
    void Remove(int row);

private:
    int count_ = 0;
};

class TLapsView final : public QListView {
    Q_OBJECT
public:
    explicit TLapsView(QWidget* parent = nullptr);

    std::function<void(QPainter*, int row, const QRect& rowRect, bool selected)> DrawItem;
    std::function<void(QPoint)> MouseMove;
    std::function<void()> MouseLeave;
    std::function<bool()> MouseDown; // true when the press did its own work (a deletion)
    std::function<void()> DeleteKey;
    std::function<void(QPoint)> ContextPopup; // before the menu opens
    std::function<QString(QPoint)> ToolTipAt; // empty: no tooltip there
    QMenu* PopupMenu = nullptr;

    TLapsModel* Model() const { return model_; }
    int Count() const { return model_->rowCount(); }
    void SetCount(int count) { model_->SetCount(count); }
    void AppendLap() { model_->Append(); }
    void RemoveRow(int row) { model_->Remove(row); }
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

private:
    TLapsModel* model_;
    int itemHeight_ = 36;
    bool suppressMenu_ = false;
};

// A lap's name ("Lap 12") shortened to width pixels: the prefix gives way first, with an
// ellipsis, so that the number stays whole; the whole name is cut only when the number alone
// does not fit.
QString ElideLapName(const QString& prefix, const QString& number, const QFontMetrics& metrics, int width);
