#include "main/readout_label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

TReadoutLabel::TReadoutLabel(QWidget* parent) : QWidget(parent)
{
    // Every pixel is ours: the parent need not repaint below a changed digit.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setKerning(false);
    setFont(f);
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect TReadoutLabel::InkedRect(const QImage& image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            top = qMin(top, y);
            bottom = y;
            left = qMin(left, x);
            right = qMax(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void TReadoutLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    const QString old = text_;
    const QList<int> oldX = x_;
    QList<QRect> oldCells;
    if (old.size() == text.size()) {
        oldCells.reserve(old.size());
        for (int i = 0; i < old.size(); ++i)
            oldCells.append(CellRect(i));
    }
    text_ = text;
    Relayout();
    if (old.size() != text.size() || oldX != x_) {
        update();
        return;
    }
    for (int i = 0; i < text.size(); ++i) {
        if (old[i] != text[i])
            update(oldCells[i].united(CellRect(i)));
    }
}

void TReadoutLabel::SetColors(const QColor& text, const QColor& background)
{
    if (text == textColor_ && background == background_)
        return;
    textColor_ = text;
    background_ = background;
    ClearGlyphs();
    update();
}

QSize TReadoutLabel::TextExtent(const QString& text, const QFont& font) const
{
    const QFontMetrics fm(font, const_cast<TReadoutLabel*>(this));
    int w = 0;
    for (QChar c : text)
        w += fm.horizontalAdvance(c);
    return {w, fm.height()};
}

void TReadoutLabel::ClearGlyphs()
{
    glyphs_.clear();
    lineHeight_ = -1;
}

const TReadoutLabel::Glyph& TReadoutLabel::GlyphOf(QChar c)
{
    const qreal dpr = devicePixelRatioF();
    if (dpr != glyphDpr_) {
        glyphs_.clear();
        glyphDpr_ = dpr;
    }
    auto it = glyphs_.find(c);
    if (it != glyphs_.end())
        return *it;
    const QFontMetrics fm(font(), this);
    Glyph g;
    g.advance = fm.horizontalAdvance(c);
    // The tight box can miss antialiased fringes; a small pad keeps them.
    const int pad = 2 + fm.height() / 50;
    QRect box = fm.boundingRect(c).adjusted(-pad, -pad, pad, pad);
    box = box.united(QRect(0, -fm.ascent(), qMax(1, g.advance), fm.height()));
    QImage image((QSizeF(box.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        p.setPen(textColor_);
        p.drawText(QPointF(-box.x(), -box.y()), QString(c));
    }
    // Only the inked part is kept, drawn and repainted on a change: the line's empty height
    // above and below a large digit is most of its box, and a pixel neither the old nor the
    // new character inks stays the background. It is laid on the background once here, as
    // the paint used to do on every frame, so a paint is one opaque copy.
    const QRect ink = InkedRect(image);
    if (!ink.isEmpty()) {
        image.setDevicePixelRatio(1);
        QImage laid(ink.size(), QImage::Format_RGB32);
        laid.fill(background_);
        QPainter p(&laid);
        p.drawImage(QPoint(0, 0), image, ink);
        p.end();
        laid.setDevicePixelRatio(dpr);
        g.image = std::move(laid);
    }
    g.imageOffset = QPointF(box.topLeft()) + QPointF(ink.topLeft()) / dpr;
    if (!ink.isEmpty()) {
        const QRectF place(g.imageOffset, QSizeF(ink.size()) / dpr);
        g.ink = place.toAlignedRect();
        // Where device pixels and logical ones do not meet, the copy's edges are rounded
        // and the fill around it may miss a line: those glyphs are filled below as well.
        g.exact = dpr == std::floor(dpr) && QRectF(g.ink) == place;
    }
    ++glyphRenders_;
    return *glyphs_.insert(c, std::move(g));
}

void TReadoutLabel::Relayout()
{
    if (lineHeight_ < 0) {
        const QFontMetrics fm(font(), this);
        lineHeight_ = fm.height();
        ascent_ = fm.ascent();
    }
    x_.resize(text_.size());
    int w = 0;
    for (int i = 0; i < text_.size(); ++i) {
        x_[i] = w;
        w += GlyphOf(text_[i]).advance;
    }
    const int left = (width() - w) / 2;
    for (int& x : x_)
        x += left;
    baseline_ = (height() - lineHeight_) / 2 + ascent_;
    // Opaque glyphs cannot share pixels: a font whose characters reach into each other is
    // drawn as text instead.
    inksOverlap_ = false;
    for (int i = 0; i < text_.size() && !inksOverlap_; ++i) {
        const QRect a = glyphs_.value(text_[i]).ink.translated(x_[i], 0);
        for (int j = i + 1; j < text_.size() && !inksOverlap_; ++j)
            inksOverlap_ = a.intersects(glyphs_.value(text_[j]).ink.translated(x_[j], 0));
    }
}

QRect TReadoutLabel::CellRect(int index) const
{
    const auto it = glyphs_.constFind(text_[index]);
    if (it == glyphs_.cend())
        return rect();
    return it->ink.translated(x_[index], baseline_).adjusted(0, 0, 1, 1);
}

void TReadoutLabel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // One rectangle at a time: under a clip of several rectangles the painter fills and copies
    // line by line through its general path, which hands large areas to helper threads, a
    // wake-up of each per frame.
    for (const QRect& r : e->region())
        PaintRect(p, r);
}

void TReadoutLabel::PaintRect(QPainter& p, const QRect& r)
{
    p.setClipRect(r);
    if (inksOverlap_) {
        p.fillRect(r, background_);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(textColor_);
        for (int i = 0; i < text_.size(); ++i)
            p.drawText(QPoint(x_[i], baseline_), QString(text_[i]));
        return;
    }
    // Only what no glyph covers needs the background.
    QRegion bare(r);
    for (int i = 0; i < text_.size(); ++i) {
        const Glyph& g = GlyphOf(text_[i]);
        const QRect cell = g.ink.translated(x_[i], baseline_);
        if (g.exact && r.intersects(cell))
            bare -= cell;
    }
    for (const QRect& b : bare)
        p.fillRect(b, background_);
    for (int i = 0; i < text_.size(); ++i) {
        const Glyph& g = GlyphOf(text_[i]);
        const QPoint pen(x_[i], baseline_);
        if (!g.image.isNull() && r.intersects(g.ink.translated(pen)))
            p.drawImage(QPointF(pen) + g.imageOffset, g.image);
    }
}

void TReadoutLabel::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        ClearGlyphs();
        Relayout();
        update();
    }
    QWidget::changeEvent(e);
}

void TReadoutLabel::resizeEvent(QResizeEvent* e)
{
    Relayout();
    QWidget::resizeEvent(e);
}

void TReadoutLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(e);
}
