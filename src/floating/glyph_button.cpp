#include "floating/glyph_button.h"

#include "shared/vh_theme.h"

#include <QAction>
#include <QPainter>
#include <algorithm>

namespace {
TPlayGlyphSource& GlyphSource()
{
    static TPlayGlyphSource source;
    return source;
}
} // namespace

void SetPlayGlyphSource(TPlayGlyphSource source)
{
    GlyphSource() = std::move(source);
}

TGlyphButton::TGlyphButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        if (action_ && action_->isEnabled())
            action_->trigger();
    });
}

void TGlyphButton::Bind(QAction* action, int glyph)
{
    if (action != action_) {
        disconnect(changed_);
        action_ = action;
        if (action)
            changed_ = connect(action, &QAction::changed, this, &TGlyphButton::Sync);
    }
    Sync();
    SetGlyph(glyph);
}

void TGlyphButton::Sync()
{
    if (!action_)
        return;
    setEnabled(action_->isEnabled());
    setToolTip(action_->toolTip());
    // A reader hears what the button does now: Start or Stop, Reset or Lap. Qt announces
    // every name set, so only a new one is.
    if (accessibleName() != action_->iconText())
        setAccessibleName(action_->iconText());
}

void TGlyphButton::SetGlyph(int glyph)
{
    glyph_ = glyph;
    Repaint();
}

void TGlyphButton::SetImageSize(int size)
{
    imageSize_ = size;
    setIconSize(QSize(size, size));
    setFixedSize(size + 8, size + 8);
    Repaint();
}

void TGlyphButton::SetNight(bool night)
{
    if (night == night_)
        return;
    night_ = night;
    Repaint();
}

void TGlyphButton::Repaint()
{
    const TPlayGlyphSource& source = GlyphSource();
    setIcon(source ? QIcon(source(glyph_, imageSize_, devicePixelRatioF(), night_)) : QIcon());
}

TSizeGrip::TSizeGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSizeGrip::paintEvent(QPaintEvent*)
{
    // Three rows of dots falling towards the corner, in a muted text colour of the theme.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor dots = VhTheme.Normal.Text.isValid() ? VhTheme.Normal.Text : QColor(Qt::gray);
    dots.setAlpha(150);
    p.setBrush(dots);
    const double s = std::min(width(), height());
    const double d = s / 8.0;
    // Right to left the grip sits in the bottom-left corner and falls towards it.
    const bool rtl = isRightToLeft();
    for (int row = 0; row < 3; ++row)
        for (int col = 2 - row; col < 3; ++col)
            p.drawEllipse(QPointF(s * (0.25 + 0.3 * (rtl ? 2 - col : col)), s * (0.25 + 0.3 * row)), d, d);
}

int ButtonMeasure(int windowWidth, int windowHeight, int textHeight)
{
    const int h = (windowHeight - textHeight) / 2;
    const int a = windowWidth / 6;
    return h < a ? h : a;
}

int PlayImageSize(int a, double dpiFactor)
{
    if (a < 19 && dpiFactor < 1.5)
        return 10;
    if (a < 32 && dpiFactor < 2)
        return 16;
    if (a < 48)
        return 24;
    return 32;
}
