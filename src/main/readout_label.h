#pragma once
// A time readout: one line of text centred in its box, drawn from glyph images rendered once
// per font, size and colours, each already laid on the background. A new text repaints only
// the character cells that changed, so the steady ticking of a 300-point readout costs one
// copy per changed digit, not a fill and a blend, let alone an outline rendering. It does no
// font fitting; its owner sets the font.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

class QPainter;

class TReadoutLabel final : public QWidget {
    Q_OBJECT
public:
    explicit TReadoutLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // Text and background colour; the background is painted by the label itself.
    void SetColors(const QColor& text, const QColor& background);
    QColor TextColor() const { return textColor_; }
    QColor BackgroundColor() const { return background_; }

    // Extent of a text in a font of this label (width: sum of advances, height: line height),
    // the same measure the painting uses.
    QSize TextExtent(const QString& text, const QFont& font) const;

    // For benchmarks: glyph images rendered so far.
    int GlyphRenders() const { return glyphRenders_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    struct Glyph {
        QImage image;        // the inked box only, on the background, opaque, at device pixels
        QPointF imageOffset; // of the image's top-left from the pen position on the baseline
        QRect ink;           // the image's place from the pen position, logical pixels
        bool exact = false;  // the image covers `ink` exactly: nothing below it needs a fill
        int advance = 0;     // logical pixels
    };
    const Glyph& GlyphOf(QChar c);
    static QRect InkedRect(const QImage& image);
    void Relayout();
    QRect CellRect(int index) const;
    void ClearGlyphs();
    void PaintRect(QPainter& p, const QRect& r);

    QString text_;
    QColor textColor_ = Qt::black;
    QColor background_ = QColor(243, 243, 243);
    QHash<QChar, Glyph> glyphs_;
    qreal glyphDpr_ = 0;
    QList<int> x_; // pen position of each character, logical pixels
    int baseline_ = 0;
    int lineHeight_ = -1; // of the font, measured again after a change of font
    int ascent_ = 0;
    int glyphRenders_ = 0;
    bool inksOverlap_ = false; // of neighbouring characters in the current layout
};
