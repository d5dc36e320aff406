/*
 * Drives a private X server through xdotool and xrandr. Windows of one process are found by pid
 * and title, read and moved, and keys and clicks are sent to them. Every query is one xdotool run
 * whose standard output is parsed, and window ids travel as the text xdotool prints. The
 * constructor may split the screen into RandR monitors, and Monitors() lists them only when every
 * xrandr call succeeded.
 */
#include "support/x_display.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

// monitors_ starts as the whole screen and is replaced only after every xrandr call has worked; a
// failure part-way keeps the single rectangle.
TXDisplay::TXDisplay(QSize screen, int monitors) : server_(screen), monitors_{QRect(QPoint(), screen)}
{
    if (!server_.IsUp() || monitors < 2)
        return;
    // Integer division: 1920 over 3 gives 640 each, and any remainder on the right belongs to no
    // monitor.
    const int width = screen.width() / monitors;
    QList<QRect> cut;
    for (int m = 0; m < monitors; ++m) {
        // With a 2560x1440 screen cut in two, M1 is 1280x1440+1280+0. Its millimetres are taken at
        // 96 dots per inch (254/960 = 25.4/96), so 1280 px gives 338 mm.
        const QRect r(m * width, 0, width, screen.height());
        // NAME W/mmWxH/mmH+X+Y OUTPUT: the first takes the screen's output, the rest none.
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(r.width())
                                     .arg(r.width() * 254 / 960)
                                     .arg(r.height())
                                     .arg(r.height() * 254 / 960)
                                     .arg(r.x())
                                     .arg(r.y());
        QProcess xrandr;
        xrandr.start(QStringLiteral("xrandr"),
                     {QStringLiteral("-display"), Display(), QStringLiteral("--setmonitor"),
                      QStringLiteral("M%1").arg(m), geometry,
                      m == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
        // Each call gets ten seconds. When xrandr is missing it never starts, waitForFinished
        // returns false, and the screen stays one monitor.
        if (!xrandr.waitForFinished(10000) || xrandr.exitStatus() != QProcess::NormalExit ||
            xrandr.exitCode() != 0)
            return;
        cut << r;
    }
    monitors_ = cut;
}

QString TXDisplay::Run(const QStringList& arguments) const
{
    QString out;
    // Only what the call wrote to out is returned, which is empty when it printed nothing.
    server_.XdoTool(arguments, &out);
    return out;
}

QStringList TXDisplay::Windows(qint64 pid, const QString& titleRegex) const
{
    // --all requires every condition to match, and --onlyvisible leaves out unmapped windows.
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(pid)};
    if (!titleRegex.isEmpty())
        arguments << QStringLiteral("--name") << titleRegex;
    const QString out = Run(arguments);
    // One window id per line; empty lines are dropped, so no match gives an empty list.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TXDisplay::WaitForWindow(qint64 pid, const QString& titleRegex, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The do-while searches at least once even with a zero timeout, and sleeps 50 ms between
    // searches.
    do {
        const QStringList found = Windows(pid, titleRegex);
        if (!found.isEmpty())
            return found.constFirst();
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return {};
}

QString TXDisplay::Title(const QString& window) const
{
    // Returned as xdotool prints it, not trimmed, unlike FocusedWindow.
    return Run({QStringLiteral("getwindowname"), window});
}

QRect TXDisplay::Geometry(const QString& window) const
{
    // "X=10\nY=20\nWIDTH=...\nHEIGHT=..." with --shell.
    const QStringList lines = Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A field missing from the output stays 0, and lines with other names match none of the
    // prefixes.
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : lines) {
        // Takes the text after the first '=': X=10 gives 10, and a non-number gives 0.
        const int v = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            x = v;
        else if (line.startsWith(QLatin1String("Y=")))
            y = v;
        else if (line.startsWith(QLatin1String("WIDTH=")))
            w = v;
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            h = v;
    }
    return QRect(x, y, w, h);
}

void TXDisplay::Move(const QString& window, int x, int y) const
{
    Run({QStringLiteral("windowmove"), window, QString::number(x), QString::number(y)});
}

void TXDisplay::Key(const QString& window, const QString& key) const
{
    // --sync waits until the window has the focus, so the key reaches it rather than the window
    // focused before.
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run({QStringLiteral("key"), key});
}

void TXDisplay::Keys(const QString& window, const QStringList& keys, int delayMs) const
{
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // Keys {Tab, Return} with 40 ms run as key --delay 40 Tab Return.
    Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)} + keys);
}

void TXDisplay::Press(const QString& key) const
{
    Run({QStringLiteral("key"), key});
}

void TXDisplay::Type(const QString& window, const QString& text) const
{
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // Five milliseconds between characters.
    Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}

void TXDisplay::Click(const QString& window, int x, int y, int button) const
{
    // One connection, so the server takes the click after the move. (--sync would wait for a
    // motion that never comes when the pointer is there already.)
    Run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
         QString::number(y), QStringLiteral("click"), QString::number(button)});
}

void TXDisplay::KeysToFocus(const QStringList& keys) const
{
    Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

QString TXDisplay::FocusedWindow() const
{
    // Trimmed of the trailing newline, so the id compares equal to the ones Windows() returns.
    return Run({QStringLiteral("getwindowfocus")}).trimmed();
}
