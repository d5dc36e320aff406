#pragma once
// The window system the program opens its windows on: chosen before the application object
// exists, and what the program may do there. Window placement itself is not done here.
#include <QString>
#include <QStringList>

// X11 through XWayland where an X display exists (windows can place themselves there), else
// Qt's own choice: Wayland when Debian's qt6-wayland is installed. QT_QPA_PLATFORM wins.
void ChooseWindowSystem();

// The one sentence that tells a user why no window opens, and what to do.
QString NoWindowSystemSentence();

// Held while the application object is made: when Qt finds no window system it can use, the
// process ends with exit code 1 after NoWindowSystemSentence on standard error (and in a
// desktop notification where notify-send exists), instead of Qt's plugin messages and an
// abort. Qt's messages of a start that works are passed on when the guard ends.
class TWindowSystemStart {
public:
    TWindowSystemStart();
    ~TWindowSystemStart();
    TWindowSystemStart(const TWindowSystemStart&) = delete;
    TWindowSystemStart& operator=(const TWindowSystemStart&) = delete;
};

// Native Wayland: the compositor places windows, keeps their positions to itself (they read
// 0,0) and decides what stays on top; a window moves only by the compositor's own move.
bool IsNativeWayland();
// False on native Wayland, and under weston's X window manager (XWayland), which ignores a
// window's own moves and keeps every frame at 0,0 of the X root: no position read there is
// true. Windows then move by the compositor's move and their positions are not saved.
bool WindowsKnowTheirPosition();

// Said once, on standard error and in the DEBUG log, where windows do not know their position.
QString WaylandPlacementNote();
