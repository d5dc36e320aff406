#pragma once
// The program's pictures: the 32 images every action, tool button and menu item refers to by
// index (ilMain16/24/32), and the 12 glyphs of the floating window (ilPlay10/16/24/32). One
// set of SVG drawings, rendered at the list's size for the screen's pixel ratio.
#include <QIcon>
#include <QPixmap>

class TImageList {
public:
    enum class Kind { Main, Play };
    TImageList(Kind kind, int size) : kind_(kind), size_(size) {}
    int Size() const { return size_; } // logical pixels, square
    int Count() const;
    // An icon that renders the drawing sharply at any size the widget asks for. On a dark
    // background (night) the plain dark strokes are drawn light; coloured ones keep colour.
    QIcon Icon(int index, bool night = false) const;
    QPixmap Pixmap(int index, qreal devicePixelRatio, bool night = false) const;

private:
    Kind kind_;
    int size_;
};

inline constexpr int MainImageCount = 32;
inline constexpr int PlayImageCount = 12;

const TImageList& ilMain16();
const TImageList& ilMain24();
const TImageList& ilMain32();
const TImageList& ilPlay10();
const TImageList& ilPlay16();
const TImageList& ilPlay24();
const TImageList& ilPlay32();

// The main list for a DPI factor: 16 up to 1, 24 up to 1.5, 32 above.
const TImageList& MainImagesForDpi(double dpiFactor);
// The pixel size that list has; a pure rule, for tests.
int MainImageSizeForDpi(double dpiFactor);

// The program's own icon, for the window and the desktop entry.
QIcon AppIcon();
