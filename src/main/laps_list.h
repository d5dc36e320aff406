#pragma once
// The laps list: its view (lbAlarmView), the model that gives each row its text (what
// accessibility reads too), the painting of a row, hover with the delete button, and which lap
// a deletion removes. It holds no laps: they are the stopwatch's, read through the hooks each
// time a row is painted or its text asked for. The engine's side of a deletion
// (TStopwatch::DeleteLap) and the order of commands (the window's Obey) stay with the window.
#include "main/laps_view.h"

#include <QAbstractListModel>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class TImageList;
struct TVhTheme;

// The mark a lap row carries: the fastest or the slowest lap of the run.
enum class TLapMark { None, Fastest, Slowest };

struct TLapRowTexts {
    QString name;   // "Lap 3"
    QString number; // "3"
    QString time;   // the lap's own time
    QString total;  // the total at the lap
    TLapMark mark = TLapMark::None;
    QString markText; // "Fastest", in the user's language; empty without a mark
};

// The bold font of a lap's name.
QFont LapNameFont();

// A lap's name ("Lap 12") shortened to width pixels: the prefix gives way first, with an
// ellipsis, so that the number stays whole; the whole name is cut only when the number alone
// does not fit.
QString ElideLapName(const QString& prefix, const QString& number, const QFontMetrics& metrics, int width);

// What the list reads from and asks of its window.
struct TLapsListHooks {
    std::function<const QList<double>&()> Laps; // the total at each lap, oldest first
    std::function<QString(double)> FormatElapsed;
    std::function<bool()> ShowDays; // the total column moves right once a day is reached
    std::function<QString()> LapPrefix;
    std::function<bool()> IsLightTheme;
    std::function<const TVhTheme&()> Theme;
    std::function<const TImageList*()> ButtonImages;
    // The mark of lap k (oldest 0) and its word; unset: no marks.
    std::function<TLapMark(int lapIndex)> MarkOf;
    std::function<QString(TLapMark)> MarkText;
    // Removes lap k (oldest 0) from the stopwatch.
    std::function<void(int lapIndex)> DeleteLap;
    // Runs a command in the window's order (after the one in progress); unset: at once.
    std::function<void(std::function<void()>)> Obey;
    // The selection or the laps changed: the window refreshes its action states.
    std::function<void()> ActionStatesChanged;
    // What a screen reader reads for a row ("Lap 3, 00:15.00, total 00:40.00"); unset: RowText.
    std::function<QString(const TLapRowTexts&)> RowLabel;
};

// Sizes in the window's pixels, scaled for its DPI by the window.
struct TLapsListMetrics {
    int RowHeight = 36;
    int TimeLeft = 90;   // the lap-time column
    int TotalLeft = 240; // the total column
    int TotalLeftWithDays = 280;
    int NameGap = 6; // between a name's end and the lap-time column
    int ListButtonRightMargin = 6;
    int ListButtonInset = 4;
};

class TLapsList;

// One row per lap, newest first. Its count follows what the list is told (the list box's
// items); the texts come from the stopwatch's laps at the time they are asked for.
class TLapsModel final : public QAbstractListModel {
public:
    explicit TLapsModel(const TLapsList& list) : list_(list) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override;

    void Reset(int count);
    void InsertTop();
    // removing: runs between the row's announcement and its removal.
    void Remove(int row, const std::function<void()>& removing);
    void RowsChanged(int first, int last);

private:
    const TLapsList& list_;
    int count_ = 0;
};

class TLapsList {
public:
    explicit TLapsList(TLapsListHooks hooks = {});
    ~TLapsList();
    TLapsList(const TLapsList&) = delete;
    TLapsList& operator=(const TLapsList&) = delete;

    void SetHooks(TLapsListHooks hooks) { hooks_ = std::move(hooks); }
    void SetMetrics(const TLapsListMetrics& metrics);
    const TLapsListMetrics& Metrics() const { return metrics_; }
    // The menu the list's context menu opens (pmMain).
    void SetPopupMenu(QMenu* menu);

    TLapsView* View() const { return view_; }
    QAbstractItemModel* Model() const { return model_.get(); }

    // The stopwatch's laps changed; the rows follow. A new lap appears at the top, selected.
    void LapAdded();
    // Every lap changed at once (a load, a reset); nothing selected.
    void LapsReplaced();
    // Laps read from a results file: the newest is selected, as after a lap.
    void LapsLoaded();
    // Every row's text changed: the time format or layout, the lap prefix.
    void TextsChanged();
    // The marks moved: the rows of these laps (oldest 0) show and say something else.
    void MarksChanged(const QList<qsizetype>& lapIndices);

    int LapIndexOfRow(int row) const;
    TLapRowTexts RowTexts(int row) const;
    // One line for the row: name, lap time, total. Empty past the laps.
    QString RowText(int row) const;
    // The row as a screen reader reads it.
    QString RowLabel(int row) const;
    // The full name when the row shows it shortened; empty otherwise.
    QString RowToolTip(int row) const;
    // The tooltip at a point of the list: the full name over a shortened one.
    QString LapNameToolTip(QPoint pos) const;
    // The right edge of a row's name: it ends before the lap-time column.
    int LapNameRight() const;

    int HotRow() const { return hotRow_; }
    void DrawItem(QPainter* canvas, int row, const QRect& rowRect, bool selected);
    void RepaintRow(int row);
    // The delete button of a row, in the coordinates of the rectangle given.
    QRect DeleteButtonRect(const QRect& rowRect) const;
    bool IsOverDeleteButton(const QRect& rowRect) const;

    void MouseMove(QPoint pos);
    void MouseLeave();
    // True when the press asked for its row's deletion.
    bool MouseDown();
    void ContextPopup(QPoint pos);
    // Removes the selected row's lap and selects the row that takes its place.
    void DeleteSelected();
    // Removes the newest lap as the Delete key would with its row selected; the selection
    // stays on the lap it was on (on the row that takes the deleted one's place when that was it).
    void DeleteNewest();
    // Selects the row and removes its lap, in the window's order of commands.
    void DeleteRow(int row);
    // Whether there is something for the Delete action to remove: a selected row.
    bool CanDelete() const;

private:
    // The deletion as a command in the window's order.
    void ObeyDelete();
    void ActionStatesChanged() const;
    // The fastest or slowest mark of a row: a tinted stripe, and a tinted pill with an arrow
    // and the word right of the times where there is room.
    // Name, lap time, total and mark of row in the row rectangle R (at 0,0).
    void DrawRowTexts(QPainter& p, const QRect& R, int row, const TVhTheme& theme) const;
    // The hot row's delete button, framed while the pointer is over it.
    void DrawDeleteButton(QPainter& p, const QRect& R, bool over, const TVhTheme& theme) const;
    void DrawMark(QPainter& p, const QRect& row, const TLapRowTexts& t, int textRight,
                  const TVhTheme& theme) const;
    const QList<double>& Laps() const;
    int LapOfRow(int row) const;
    const TVhTheme& Theme() const;

    TLapsListHooks hooks_;
    TLapsListMetrics metrics_;
    std::unique_ptr<TLapsModel> model_;
    // Deleted by the list, or with the panel it was placed on, whichever goes first.
    QPointer<TLapsView> view_;
    QMetaObject::Connection selectionChanged_;
    int hotRow_ = -1;
    int removing_ = -1; // the lap whose row is being removed
    QImage rowBitmap_;
};
