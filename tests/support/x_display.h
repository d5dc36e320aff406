#pragma once
// What xdotool tells about one program's windows on a private X server (TXvfbDisplay): found
// by process id and title, with their titles and places; for tests that need a real window
// system (the event loop woken by X, real window titles and places).
#include "support/xvfb_display.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TXDisplay {
public:
    TXDisplay() = default;
    // An X screen of the given size, cut into monitors side by side of equal width (RandR
    // monitors, as a desktop with two displays has them); the screen stays one monitor when
    // xrandr is missing.
    explicit TXDisplay(QSize screen, int monitors = 1);
    // The monitors the screen was cut into.
    QList<QRect> Monitors() const { return monitors_; }
    // Display() is empty when the server could not start.
    QString Display() const { return server_.Display(); }

    // Visible windows of process pid whose title matches the regular expression (any title
    // when it is empty).
    QStringList Windows(qint64 pid, const QString& titleRegex) const;
    // Polls until such a window exists; its id, or empty after timeoutMs.
    QString WaitForWindow(qint64 pid, const QString& titleRegex, int timeoutMs = 10000) const;
    QString Title(const QString& window) const;
    // The window's position and size as the X server has them.
    QRect Geometry(const QString& window) const;
    // Moves the window's frame to (x, y), as a drag by its title bar ends.
    void Move(const QString& window, int x, int y) const;
    // Gives the window the focus and presses the key there (xdotool key names: F4, ctrl+o).
    void Key(const QString& window, const QString& key) const;
    // Several keys in one xdotool call, delayMs apart: a burst faster than a person types.
    void Keys(const QString& window, const QStringList& keys, int delayMs) const;
    // Presses the key in whichever window has the focus: one xdotool call, as fast as keys go.
    void Press(const QString& key) const;
    void Type(const QString& window, const QString& text) const;
    // Moves the pointer to (x, y) inside the window and clicks the button there (1 left, 3 right).
    void Click(const QString& window, int x, int y, int button) const;
    // The window that has the keyboard focus.
    QString FocusedWindow() const;
    // Keys to whatever has the focus now (an open menu, say), 30 ms apart.
    void KeysToFocus(const QStringList& keys) const;

private:
    QString Run(const QStringList& arguments) const;
    TXvfbDisplay server_;
    QList<QRect> monitors_{QRect(0, 0, 1280, 800)};
};

// The title patterns of the program's main window and of its message box.
inline const QString MainWindowTitle = QStringLiteral("Tickwell( #[0-9]+)?$");
inline const QString MessageBoxTitle = QStringLiteral("^Tickwell [0-9]");
