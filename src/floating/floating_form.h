#pragma once
// The small always-on-top readout with its own start/stop and lap/reset buttons. It shows what
// the main window feeds it and runs the main window's actions; it keeps no time and decides no
// stopwatch state. It has no owner window, so it stays when the main window is minimised.
#include "shared/vh_forms.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTimer;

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

class TFloatingForm : public QWidget, public TVhForm {
    Q_OBJECT
public:
    // What the window asks of the main window. Unset hooks do nothing.
    struct Hooks {
        std::function<QString()> mainReadoutText; // the main readout, copied on show
        std::function<void()> chooseRefreshInterval;
        std::function<void()> bringMainForward; // show the main window and bring it up
        std::function<void()> closed;           // the user closed this window
    };

    explicit TFloatingForm(QWidget* parent = nullptr);

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void LoadSettings();
    void SaveSettings();
    void SetFullScreen(bool on);
    // The application lost activation on a system with one monitor: full screen ends, when
    // this window was active in it (not merely re-created by entering it).
    void ApplicationDeactivated();
    void SetStayOnTop(bool on);
    // Colours from VhTheme; glyphs of the full-screen buttons for the light or night look.
    void ApplyThemeColors(bool lightTheme);
    void Translate() override;
    void ArrangeButtons();
    // Fits the readout's font to the window again, after its text changed length.
    void RefitReadout();

    // The readout font is large enough that the display should refresh at the slower pace.
    bool ReadoutAbove(int points) const;

    bool IsFullScreen() const { return fullScreen_; }
    bool IsStayOnTop() const { return stayOnTop_; }
    bool IsPressed() const { return pressed_; }

    // Handlers, public so that tests can run a timer's tick without waiting for it.
    void tmrSaveTimer();
    void tmrLeaveTimer();
    void pmiStayOnTopClick();
    void pmiFullscreenClick();
    void pmiCloseClick();

    QLabel* lblTime;
    TSizeGrip* imgGrip;
    TGlyphButton* btnStartStop;
    TGlyphButton* btnResetLap;
    TGlyphButton* btnFullscreen;
    TGlyphButton* btnExitFullScreen;
    QTimer* tmrSave;
    QTimer* tmrLeave;
    QMenu* pmMain;
    QAction* pmiStayOnTop;
    QAction* pmiFullscreen;
    QAction* pmiClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void FormMouseEnter();
    void FormMouseLeave();
    void FormMouseDown(QPoint screenPos);
    void FormMouseMove(QPoint screenPos);
    void FormMouseUp();
    void FormClick();
    void imgGripMouseDown(QPoint screenPos);
    void imgGripMouseMove(QPoint screenPos);
    void imgGripMouseUp();
    void RestartSave();
    // The grip in the corner the text direction ends in: bottom-right, or bottom-left.
    void PlaceGrip();
    // Sets the stay-on-top window flag; Qt hides a window whose flags change, so show it again.
    void ApplyOnTopStyle(bool onTop);
    QRect WorkArea() const;

    static constexpr int NoOrigin = -10000;

    Hooks hooks_;
    QPoint dragOrigin_{NoOrigin, NoOrigin};
    QPoint gripOrigin_{NoOrigin, NoOrigin};
    bool pressed_ = false;
    bool moved_ = false;
    bool stayOnTop_ = true;
    bool fullScreen_ = false;
    bool savedOnTopStyle_ = true; // the style in force when full screen was entered
    bool clickArmed_ = false;     // the left button went down on the face
    bool lightTheme_ = true;
    QRect normalGeometry_;            // the place to return to from full screen
    bool activeInFullScreen_ = false; // activated since full screen was entered
};
