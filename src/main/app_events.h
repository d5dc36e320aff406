#pragma once
// The application's events that concern no single window: command messages posted to any of
// its objects, the hint under the mouse, losing activation, changes of the desktop's settings
// (locale, theme, screens, DPI) and the request to quit. It watches and reports them to its
// hooks; what the program does about each is the main window's business.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QScreen;
class QWidget;

class TAppEvents : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int number, quint32 wParam, quint32 lParam)> message;
        // The hint pause has passed over a control with a hint; canShow comes in true and is
        // the standard hint window's permission (this program never gives it).
        std::function<void(const QString& hint, bool& canShow, QPoint hintPos)> showHint;
        // The mouse has reached another control (or none), or a key or button was pressed.
        std::function<void()> hint;
        std::function<void()> deactivate;
        // Several changes in a row come as one call.
        std::function<void()> settingChange;
        // Qt is about to close every window on its way out.
        std::function<void()> quitting;
    };

    // Watches the whole application from now until it is destroyed.
    explicit TAppEvents(QObject* parent = nullptr);
    ~TAppEvents() override;
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The delay before a hint is shown, in milliseconds.
    int HintPause = 500;
    // The delay while one tip follows another.
    static constexpr int HintShortPause = 50;

    // The hint of the control under a screen position: its own, or its nearest parent's
    // within its window. Empty when there is none.
    static QString HintAt(QPoint globalPos, QWidget** control = nullptr);
    // Looks again at what is under the mouse, as an enter or leave does.
    void CheckHintControl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HintTimerTick();
    void CancelHint();
    void WatchScreen(QScreen* screen);
    void RequestSettingChange();

    Hooks hooks_;
    QTimer hintTimer_;
    QTimer settingTimer_;
    QPointer<QWidget> hintControl_;
    QString hintText_;
    bool active_ = true;
    bool inSettingChange_ = false;
};
