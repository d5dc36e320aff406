#include "floating/floating_form.h"

#include "core/snapping.h"
#include "platform/window_system.h"
#include "shared/vh_lib.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

QRect TFloatingForm::WorkArea() const
{
    // During a drag the window may be over another monitor than the one Qt last saw it on.
    if (const QScreen* s = QGuiApplication::screenAt(frameGeometry().center()))
        return s->availableGeometry();
    return WorkAreaOf(this);
}

// --- hover

void TFloatingForm::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    FormMouseEnter();
}

void TFloatingForm::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    FormMouseLeave();
}

void TFloatingForm::FormMouseEnter()
{
    // Qt reports enter and leave per window, so a pass between the window's own parts never
    // gets here; a quick exit and return is what the timer absorbs.
    if (tmrLeave->isActive()) {
        tmrLeave->stop();
        return;
    }
    if (!fullScreen_) {
        imgGrip->show();
        btnFullscreen->show();
    }
}

void TFloatingForm::FormMouseLeave()
{
    if (pressed_)
        return;
    tmrLeave->stop();
    tmrLeave->start();
}

void TFloatingForm::tmrLeaveTimer()
{
    tmrLeave->stop();
    imgGrip->hide();
    btnFullscreen->hide();
}

// --- dragging by the face

void TFloatingForm::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        clickArmed_ = true;
        FormMouseDown(e->globalPosition().toPoint());
    }
    e->accept();
}

void TFloatingForm::mouseMoveEvent(QMouseEvent* e)
{
    FormMouseMove(e->globalPosition().toPoint());
}

void TFloatingForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FormMouseUp();
    const bool click = clickArmed_ && rect().contains(e->position().toPoint());
    clickArmed_ = false;
    if (click)
        FormClick();
}

void TFloatingForm::FormMouseDown(QPoint screenPos)
{
    if (fullScreen_)
        return;
    dragOrigin_ = screenPos;
    pressed_ = true;
    // A drag whose release missed the window must not swallow this press's click.
    moved_ = false;
    update();
}

void TFloatingForm::FormMouseMove(QPoint screenPos)
{
    if (dragOrigin_ == QPoint(NoOrigin, NoOrigin))
        return;
    // A Wayland compositor (and weston's X window manager) ignores a window's own moves: it
    // moves the window itself, with the pointer, until the button is let go (its release may
    // never reach this window).
    if (!WindowsKnowTheirPosition() && screenPos != dragOrigin_ && windowHandle() &&
        windowHandle()->startSystemMove()) {
        moved_ = true;
        FormMouseUp();
        return;
    }
    // Each axis moves on its own, through the work-area snapping.
    const QRect wa = WorkArea();
    if (DragAxis(screenPos, Qt::Horizontal, wa))
        moved_ = true;
    if (DragAxis(screenPos, Qt::Vertical, wa))
        moved_ = true;
}

bool TFloatingForm::DragAxis(QPoint screenPos, Qt::Orientation axis, const QRect& workArea)
{
    const bool across = axis == Qt::Horizontal;
    const QPoint before = pos();
    const QPoint by = screenPos - dragOrigin_;
    const QPoint wanted = before + (across ? QPoint(by.x(), 0) : QPoint(0, by.y()));
    const QPoint target = SnapWindowPosition(wanted, frameGeometry().size(), workArea, {});
    move(across ? QPoint(target.x(), before.y()) : QPoint(before.x(), target.y()));
    if (pos() == before)
        return false;
    // A snapped axis keeps its origin, so the pointer must go further before the window
    // follows again.
    if (across)
        dragOrigin_.setX(screenPos.x());
    else
        dragOrigin_.setY(screenPos.y());
    return true;
}

void TFloatingForm::FormMouseUp()
{
    dragOrigin_ = QPoint(NoOrigin, NoOrigin);
    pressed_ = false;
    update();
}

void TFloatingForm::FormClick()
{
    if (fullScreen_) {
        SetFullScreen(false);
        return;
    }
    KeepOnWorkArea(this);
    if (moved_) {
        moved_ = false; // the click ended a drag
        return;
    }
    if (hooks_.bringMainForward)
        hooks_.bringMainForward();
}

// --- resizing by the grip

bool TFloatingForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgGrip) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                imgGripMouseDown(m->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            imgGripMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                imgGripMouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFloatingForm::imgGripMouseDown(QPoint screenPos)
{
    gripOrigin_ = screenPos;
}

void TFloatingForm::imgGripMouseMove(QPoint screenPos)
{
    if (gripOrigin_ == QPoint(NoOrigin, NoOrigin))
        return;
    // Right to left the grip is in the bottom-left corner: it moves the left edge.
    const int dx = isRightToLeft() ? gripOrigin_.x() - screenPos.x() : screenPos.x() - gripOrigin_.x();
    const int w = std::max(minimumWidth(), width() + dx);
    const int h = std::max(minimumHeight(), screenPos.y() + height() - gripOrigin_.y());
    if (w == width() && h == height())
        return;
    const QSize before = size();
    setGeometry(isRightToLeft() ? x() + width() - w : x(), y(), w, h);
    update();
    const int grown = width() - before.width();
    gripOrigin_ += QPoint(isRightToLeft() ? -grown : grown, height() - before.height());
}

void TFloatingForm::imgGripMouseUp()
{
    gripOrigin_ = QPoint(NoOrigin, NoOrigin);
}
