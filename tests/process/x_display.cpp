/*
 * Runs a private Xvfb server and drives xdotool against it for process tests. The constructor
 * starts the server and learns its display number from the server's standard output. Every query
 * then goes through Run, which starts xdotool with DISPLAY set to that display and returns its
 * trimmed output. Windows, Title and Geometry parse that output, WaitForWindow polls Windows, and
 * Key and Type focus a window before sending input. The destructor stops the server.
 */
#include "x_display.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

TXDisplay::TXDisplay()
{
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-noreset"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000))
        return;
    // The server writes its display number once it accepts clients.
    QDeadlineTimer deadline(10000);
    // With -displayfd 1, Xvfb prints the number on stdout; this waits in 100 ms slices, up to 10 s
    // in all, until a whole line is there, so a partly written number is not read.
    while (!server_.canReadLine() && !deadline.hasExpired())
        server_.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    // If no line came (a timeout or an early exit), display_ stays empty.
    if (!number.isEmpty())
        display_ = QLatin1Char(':') + number;
}

TXDisplay::~TXDisplay()
{
    server_.terminate();
    // terminate() sends SIGTERM first; kill only if the server has not exited within 3 s, then
    // wait without a limit for the killed process to finish.
    if (!server_.waitForFinished(3000)) {
        server_.kill();
        server_.waitForFinished();
    }
}

QString TXDisplay::Run(const QStringList& arguments) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    // A hung xdotool is killed after 5 s, and whatever it printed before that is still returned.
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList TXDisplay::Windows(qint64 pid, const QString& titleRegex) const
{
    const QString out =
        Run({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), titleRegex});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TXDisplay::WaitForWindow(qint64 pid, const QString& titleRegex, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Because this is a do-while, at least one search runs even when timeoutMs is 0 or negative.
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
    return Run({QStringLiteral("getwindowname"), window});
}

QRect TXDisplay::Geometry(const QString& window) const
{
    // "X=10\nY=20\nWIDTH=...\nHEIGHT=..." with --shell.
    const QStringList lines = Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : lines) {
        // Takes the text after the first '=', so "WIDTH=640" gives 640; any key missing from the
        // output leaves its value at 0.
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

void TXDisplay::Key(const QString& window, const QString& key) const
{
    // --sync waits until the focus change is done, so the key reaches this window rather than the
    // one that had the focus before.
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run({QStringLiteral("key"), key});
}

void TXDisplay::Type(const QString& window, const QString& text) const
{
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}
