/*
 * Reports left-button drags through Dragged and leaves the heights to its caller; grab_ holds the
 * press's offset within the bar, and -1 means no drag is under way.
 */
#include "main/splitter_bar.h"

#include <QMouseEvent>

TSplitterBar::TSplitterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spltMain"));
    setCursor(Qt::SplitVCursor);
}

void TSplitterBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        grab_ = qRound(e->position().y());
}

void TSplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    if (grab_ < 0 || !Dragged)
        return;
    // Subtracting the grab offset keeps the bar under the same point: grabbed 4 px down with the
    // pointer at parent y 204, the top is 200.
    Dragged(mapToParent(e->position().toPoint()).y() - grab_);
}

void TSplitterBar::mouseReleaseEvent(QMouseEvent*)
{
    grab_ = -1;
}
