/*
 * Picks Qt's platform plugin from the environment before the application object exists, and guards
 * that object's construction. While a TWindowSystemStart lives, a message handler holds every Qt
 * message; a fatal one, raised when no usable platform plugin loads, ends the process with the
 * no-display sentence on standard error and in a desktop notification. When the guard ends, the
 * earlier handler comes back and the held messages are replayed to it in order. Window position
 * reliability is judged once, from the platform name and, under X11, the window manager's
 * advertised name.
 */
#include "platform/window_system.h"

#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

// The process environment, handed to the spawned notify-send so it can reach the desktop session.
extern char** environ;

namespace {
struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// The handler installed before the guard: restored and fed the held messages when the guard ends.
QtMessageHandler passOn = nullptr;
QList<THeldMessage> held;

// A desktop notification for a user who started the program from a menu and sees no terminal;
// bounded, as the notification service may be missing too.
void NotifyDesktop(const QByteArray& sentence)
{
    const char* argv[] = {"notify-send", "--app-name=Tickwell", "--urgency=critical",
                          "Tickwell",    sentence.constData(),  nullptr};
    pid_t child = 0;
    // A missing notify-send fails the spawn; the terminal message is then all the user gets.
    if (posix_spawnp(&child, "notify-send", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
    // Polls 200 times at 10 ms each, so a hanging notification service delays the exit by about
    // two seconds at most.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        const timespec step{0, 10'000'000};
        nanosleep(&step, nullptr);
    }
    // Killed and then reaped, so no zombie child is left behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

void HoldStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        // A null category is stored as "default", which is also the name the replay hands back.
        held.append({type, QByteArray(context.category ? context.category : "default"), message});
        return;
    }
    // Qt aborts after this message: no usable platform plugin. Nothing of the program exists yet.
    const QByteArray sentence = NoWindowSystemSentence().toLocal8Bit();
    std::fprintf(stderr, "tickwell: %s\n", sentence.constData());
    std::fflush(stderr);
    NotifyDesktop(sentence);
    // _Exit ends at once with code 1, before Qt can abort, and runs no atexit handlers or static
    // destructors.
    std::_Exit(1);
}
} // namespace

void ChooseWindowSystem()
{
    // A platform set by the user is left untouched.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Where both X11 and Wayland exist, windows can place themselves only under X11.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
}

QString NoWindowSystemSentence()
{
    return QStringLiteral("no display to open a window on: start Tickwell in a desktop session "
                          "(X11, or Wayland with XWayland or the qt6-wayland package installed).");
}

TWindowSystemStart::TWindowSystemStart()
{
    held.clear();
    passOn = qInstallMessageHandler(HoldStartMessages);
}

TWindowSystemStart::~TWindowSystemStart()
{
    qInstallMessageHandler(passOn);
    // The list is emptied before the replay begins, so a later guard starts clean.
    const QList<THeldMessage> messages = std::exchange(held, {});
    for (const THeldMessage& m : messages) {
        // Only the category survives the hold; file, line and function reach the restored handler
        // as null and 0.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

bool IsNativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {
// The name the X window manager gives its supporting window (_NET_SUPPORTING_WM_CHECK).
QByteArray XWindowManagerName()
{
    // The offscreen platform offers the X11 interface too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        // With no reply the atom is XCB_ATOM_NONE; freeing a null reply is harmless.
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    auto property = [c](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        QByteArray value;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr);
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    };
    if (!screen)
        return {};
    const QByteArray check = property(screen->root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    // Anything but exactly one window ID means no compliant window manager, so the name stays
    // empty.
    if (check.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, check.constData(), sizeof wm);
    return property(wm, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
}
} // namespace

bool WindowsKnowTheirPosition()
{
    // Static, so it is worked out once, on the first call, which must come after the application
    // object exists.
    static const bool known = !IsNativeWayland() && XWindowManagerName() != "Weston WM";
    return known;
}

QString WaylandPlacementNote()
{
    return QStringLiteral("on Wayland the desktop places the windows: their positions are neither "
                          "restored nor saved, and \"Stay on top\" is up to the desktop.");
}
