#pragma once
// The bar between the readout panel and the laps panel. It only reports drags; the main
// window decides the heights, so the same rules apply to drags and to window resizes.
#include <QWidget>
#include <functional>

class TSplitterBar final : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterBar(QWidget* parent = nullptr);
    // Neither panel may be dragged below this height.
    int MinSize = 150;
    // Called with the bar's new top, in the parent's coordinates, while dragging.
    std::function<void(int top)> Dragged;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int grab_ = -1; // where in the bar the drag began
};
