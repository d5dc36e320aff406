/*
 * Places and shows a single plain-text tooltip label, made on first use and parented to its owner
 * widget; PlaceTrackingTip and MonitorUnder are pure helpers for its position and monitor. Show
 * rebuilds the label when the owner changes, and Hide keeps it for reuse.
 */
#include "main/tracking_tip.h"

#include <QLabel>
#include <QToolTip>

QPoint PlaceTrackingTip(QPoint position, QSize size, const QRect& monitor)
{
    const int right = monitor.x() + monitor.width();
    const int bottom = monitor.y() + monitor.height();
    int x = position.x();
    if (x + size.width() > right)
        x = right - size.width();
    int y = position.y();
    // A monitor with bottom 1080 and a tip 20 high at y 1070 gives y 1020, three heights up, above
    // the pointer.
    if (y + size.height() > bottom)
        y = bottom - 3 * size.height();
    return {x, y};
}

QRect MonitorUnder(QPoint pointer, const QList<QRect>& monitors, const QRect& fallback)
{
    for (const QRect& monitor : monitors) {
        if (monitor.contains(pointer))
            return monitor;
    }
    return fallback;
}

TTrackingTip::~TTrackingTip()
{
    // When the owner has already destroyed the label, the QPointer is null and this delete does
    // nothing.
    delete window_;
}

bool TTrackingTip::IsVisible() const
{
    return window_ && window_->isVisible();
}

void TTrackingTip::Show(QWidget* owner, QPoint position, const QString& text, const QRect& monitor)
{
    // The label belongs to its owner, so a tip for another owner deletes it and builds one
    // parented to the new owner.
    if (window_ && owner_ != owner) {
        delete window_;
        window_ = nullptr;
    }
    if (!window_) {
        // A tool-tip window takes no focus, has no frame from the window manager and stays on
        // top; an "&" in a hint is text, not a mnemonic.
        window_ =
            new QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput);
        window_->setObjectName(QStringLiteral("TipWindow"));
        window_->setTextFormat(Qt::PlainText);
        window_->setForegroundRole(QPalette::ToolTipText);
        window_->setBackgroundRole(QPalette::ToolTipBase);
        window_->setAutoFillBackground(true);
        window_->setFrameStyle(QFrame::Box | QFrame::Plain);
        window_->setMargin(3);
        owner_ = owner;
    }
    text_ = text;
    // The font is set on every Show, before adjustSize, so the size fits the current tooltip font.
    window_->setFont(QToolTip::font());
    window_->setText(text);
    window_->adjustSize();
    window_->move(PlaceTrackingTip(position, window_->size(), monitor));
    window_->show();
    window_->raise();
}

void TTrackingTip::Hide()
{
    if (!window_)
        return;
    text_.clear();
    window_->hide();
}
