#pragma once
// The laps list: one row per lap, newest at the top. It holds no lap data; each row asks the
// main window for its texts when it is painted, so only visible rows cost anything.
#include <QAbstractListModel>
#include <QListView>
#include <functional>

class TLapsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void SetCount(int count);
    void Append();

private:
    int count_ = 0;
};

struct TLapRowTexts {
    QString name;  // "Lap 3"
    QString time;  // the lap's own time
    QString total; // the total at the lap
};

class TLapsView final : public QListView {
    Q_OBJECT
public:
    explicit TLapsView(QWidget* parent = nullptr);
    // Row r shows lap (count - r - 1).
    std::function<TLapRowTexts(int row)> RowTexts;
    TLapsModel* Model() const { return model_; }
    void SetCount(int count) { model_->SetCount(count); }
    void AppendLap() { model_->Append(); }
    int ItemIndex() const;
    void SetItemIndex(int row);

private:
    TLapsModel* model_;
};
