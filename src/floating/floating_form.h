#pragma once
// The small always-on-top readout with its own start/stop and lap/reset buttons. It shows what
// the main window feeds it and runs the main window's actions; it keeps no time and decides no
// stopwatch state. It has no owner window, so it stays when the main window is minimised.
// One class over several files: floating_form.cpp (creation, menu, settings, show and close),
// floating_form_look.cpp (colours, layout of the buttons and grip, painting),
// floating_form_screen.cpp (stay on top, full screen, activation) and floating_form_drag.cpp
// (hover, dragging by the face, resizing by the grip).
#include "floating/glyph_button.h"
#include "shared/vh_forms.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QTimer;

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
    void CreateControls();
    void CreateMenu();
    void FormMouseEnter();
    void FormMouseLeave();
    void FormMouseDown(QPoint screenPos);
    void FormMouseMove(QPoint screenPos);
    // Moves the window by the pointer's way from the drag origin along one axis, through the
    // snapping to workArea; true when it moved.
    bool DragAxis(QPoint screenPos, Qt::Orientation axis, const QRect& workArea);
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
    std::array<TGlyphButton*, 4> Buttons() const
    {
        return {btnStartStop, btnResetLap, btnFullscreen, btnExitFullScreen};
    }

    // Qt's own quit has begun: the windows are going, nothing is laid out or saved.
    static bool Terminating() { return QCoreApplication::closingDown(); }

    static constexpr int NoOrigin = -10000;

    Hooks hooks_;
    QPoint dragOrigin_{NoOrigin, NoOrigin};
    QPoint gripOrigin_{NoOrigin, NoOrigin};
    bool pressed_ = false;
    bool moved_ = false;
    bool stayOnTop_ = true;
    bool fullScreen_ = false;
    bool savedOnTopStyle_ = true;     // the style in force when full screen was entered
    bool clickArmed_ = false;         // the left button went down on the face
    QRect normalGeometry_;            // the place to return to from full screen
    bool activeInFullScreen_ = false; // activated since full screen was entered
};
