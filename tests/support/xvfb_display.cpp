#include "support/xvfb_display.h"

#include <QDeadlineTimer>
#include <QThread>

TXvfbDisplay::TXvfbDisplay(QSize screen)
{
    // -displayfd 1: the server writes the number it chose to its standard output once it runs.
    // -noreset: otherwise the server resets when its last client (an xdotool call, say)
    // disconnects, and a program connecting during the reset is refused.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_.waitForStarted(5000))
        return;
    QByteArray out;
    QDeadlineTimer deadline(15000);
    while (!out.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        server_.waitForReadyRead(200);
        out += server_.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        display_ = QStringLiteral(":%1").arg(number);
}

TXvfbDisplay::~TXvfbDisplay()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
}

bool TXvfbDisplay::XdoTool(const QStringList& arguments, QString* output) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    return true;
}

QString TXvfbDisplay::WaitForWindow(const QString& name, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        QString found;
        if (XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     u'^' + name + u'$'},
                    &found) &&
            !found.isEmpty())
            return found.section(u'\n', 0, 0);
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return {};
}

bool TXvfbDisplay::Keys(const QString& window, const QStringList& keys) const
{
    // Without a window manager only an explicit focus gives the window the keyboard.
    if (!XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}))
        return false;
    // Plain keys (not --window): a key that opens a menu must not be sent again into it. Qt
    // hands keys to an open menu in the order they came, so no wait is needed between them.
    return XdoTool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} +
                   keys);
}
