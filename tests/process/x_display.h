#pragma once
// A private X server for process tests that need a real window system (the event loop woken
// by X, real window titles and places), and what xdotool tells about a program's windows.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

class TXDisplay {
public:
    // Starts Xvfb on a free display (1280 x 800); Display() is empty when that failed.
    TXDisplay();
    ~TXDisplay();
    TXDisplay(const TXDisplay&) = delete;
    TXDisplay& operator=(const TXDisplay&) = delete;
    QString Display() const { return display_; }

    // Visible windows of process pid whose title matches the regular expression.
    QStringList Windows(qint64 pid, const QString& titleRegex) const;
    // Polls until such a window exists; its id, or empty after timeoutMs.
    QString WaitForWindow(qint64 pid, const QString& titleRegex, int timeoutMs = 10000) const;
    QString Title(const QString& window) const;
    // The window's position and size as the X server has them.
    QRect Geometry(const QString& window) const;
    // Gives the window the focus and presses the key there (xdotool key names: F4, ctrl+o).
    void Key(const QString& window, const QString& key) const;
    void Type(const QString& window, const QString& text) const;

private:
    QString Run(const QStringList& arguments) const;
    QProcess server_;
    QString display_;
};

// The title patterns of the program's main window and of its message box.
inline const QString MainWindowTitle = QStringLiteral("Tickwell( #[0-9]+)?$");
inline const QString MessageBoxTitle = QStringLiteral("^Tickwell [0-9]");
