#pragma once
// The program's one tooltip window. It shows a text at a screen position, pushed back from the
// right and bottom edges of a monitor, and stays until it is hidden: it has no time-out of its
// own. Which control's hint to show, and when, is decided by the application's hint events
// (TAppEvents), not here.
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

// Where a tip of size lands for position on monitor (the whole monitor, not its work area):
// past the right edge it ends at the edge; past the bottom it goes up to three of its heights
// above the bottom, clear of the pointer.
QPoint PlaceTrackingTip(QPoint position, QSize size, const QRect& monitor);

// The monitor a tip belongs on: the one under the pointer, else the fallback (the window's).
QRect MonitorUnder(QPoint pointer, const QList<QRect>& monitors, const QRect& fallback);

class TTrackingTip {
public:
    TTrackingTip() = default;
    ~TTrackingTip();
    TTrackingTip(const TTrackingTip&) = delete;
    TTrackingTip& operator=(const TTrackingTip&) = delete;

    // The window is made on first use and belongs to owner; a tip for another owner makes a
    // new one.
    void Show(QWidget* owner, QPoint position, const QString& text, const QRect& monitor);
    // Hides the window and forgets the text; the window stays for the next tip.
    void Hide();

    bool Exists() const { return !window_.isNull(); }
    bool IsVisible() const;
    // What is shown; empty when nothing is.
    QString Text() const { return text_; }
    void ClearText() { text_.clear(); }
    QLabel* Window() const { return window_; }

private:
    QPointer<QLabel> window_;
    QPointer<QWidget> owner_;
    QString text_;
};
