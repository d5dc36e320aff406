#pragma once
// A private X server for one test (Xvfb picks a free display number itself), and the xdotool
// calls the tests drive the real program with.
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TXvfbDisplay {
public:
    // One X screen of the given size in pixels.
    explicit TXvfbDisplay(QSize screen = {1280, 800});
    ~TXvfbDisplay();
    TXvfbDisplay(const TXvfbDisplay&) = delete;
    TXvfbDisplay& operator=(const TXvfbDisplay&) = delete;

    bool IsUp() const { return !display_.isEmpty(); }
    QString Display() const { return display_; } // ":N"

    // Runs xdotool on this display; true when it succeeded, its output trimmed into output.
    bool XdoTool(const QStringList& arguments, QString* output = nullptr) const;
    // The first window whose name is exactly `name`, polled until timeoutMs; "" when none came.
    QString WaitForWindow(const QString& name, int timeoutMs = 15000) const;
    // Focuses the window, then types the keys one after the other (xdotool key names).
    bool Keys(const QString& window, const QStringList& keys) const;

private:
    QProcess server_;
    QString display_;
};

// How many rounds a test under a private X server runs: TICKWELL_XVFB_ROUNDS, else byDefault.
inline int XvfbRounds(int byDefault)
{
    const int rounds = qEnvironmentVariableIntValue("TICKWELL_XVFB_ROUNDS");
    return rounds > 0 ? rounds : byDefault;
}
