#pragma once
// The floating window's small parts: its glyph buttons, the corner grip, and the measures the
// buttons are laid out by.
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QAction;

// Where the buttons' glyphs come from: an index in the play image lists (0 start, 2 stop,
// 3 reset, 4 lap, 7/8 full screen on/off light, 10/11 night), a square size, a pixel ratio and
// whether the glyph stands on the night face (plain dark strokes are then drawn light).
// The program's icon set installs itself here; without one the buttons show no glyph.
using TPlayGlyphSource = std::function<QPixmap(int index, int size, qreal devicePixelRatio, bool night)>;
void SetPlayGlyphSource(TPlayGlyphSource source);

// A flat, unfocusable button that shows one glyph and runs the action bound to it.
class TGlyphButton : public QToolButton {
    Q_OBJECT
public:
    explicit TGlyphButton(QWidget* parent);
    // Runs action from now on and shows glyph; enabled state and hint follow the action.
    void Bind(QAction* action, int glyph);
    void SetGlyph(int glyph);
    QAction* BoundAction() const { return action_; }
    int Glyph() const { return glyph_; }
    // The size the glyph is drawn at; the button is this + 8 pixels square.
    void SetImageSize(int size);
    int ImageSize() const { return imageSize_; }
    // The glyph's variant for the night face.
    void SetNight(bool night);
    bool Night() const { return night_; }

private:
    void Sync();
    void Repaint();

    QPointer<QAction> action_;
    QMetaObject::Connection changed_;
    int glyph_ = -1;
    int imageSize_ = 10;
    bool night_ = false;
};

// The grip in the bottom-right corner; its mouse events go to the window's grip handlers.
class TSizeGrip : public QWidget {
    Q_OBJECT
public:
    explicit TSizeGrip(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The measure a of ArrangeButtons: half of what the digits leave of the height, at most a
// sixth of the width.
int ButtonMeasure(int windowWidth, int windowHeight, int textHeight);
// The glyph size (10, 16, 24 or 32) for measure a at a DPI factor (pixels per inch / 96).
int PlayImageSize(int a, double dpiFactor);
