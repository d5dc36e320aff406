/*
 * Reads, writes and removes XDG autostart desktop entries and asks the desktop portal for
 * background start. ReadEntry parses only the [Desktop Entry] group and decides Exists and
 * InForce. WriteEntry writes atomically and turns file errors into runtime_errors for the user.
 * DesktopExecLine quotes the arguments for an Exec line, and EscapeValue escapes that line once
 * more as a string value, so ReadEntry's unescaping gives the Exec line back. AutostartService
 * hands out the current service, the XDG one unless SetAutostartService replaced it.
 */
#include "platform/autostart.h"

#include "platform/file_store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
const QString EntryName = QStringLiteral("tickwell.desktop");

QString ConfigHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored and ~/.config is used.
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The escapes of a desktop entry's string values.
QString EscapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString UnescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it is; any escaped character other than s, n, t
        // or r stands for itself, so a doubled backslash reads as one.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        if (c == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (c == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (c == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += c;
    }
    return out;
}

// What stands at path: a missing file does not exist; anything that is no small regular file,
// or no application entry, or one hidden or switched off, is not in force.
TAutostartEntry ReadEntry(const QString& path)
{
    TAutostartEntry entry;
    const QFileInfo info(path);
    // isSymLink makes a dangling link count as existing, since exists() follows the link and
    // reports false for it.
    entry.Exists = info.exists() || info.isSymLink();
    // Start-up reads these: only regular files, never waiting on what is opened, and small,
    // as autostart entries are a few lines.
    constexpr qint64 MaxEntrySize = 64 * 1024;
    QByteArray bytes;
    try {
        if (!ReadWholeFile(path, bytes, MaxEntrySize))
            return entry;
    } catch (const EFileError&) {
        return entry;
    }
    bool inEntry = false;
    bool off = false;
    QString exec;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // A line starting with "[" opens a group; only keys under [Desktop Entry] count, so the
        // same key in another group is ignored.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The first "=" splits key from value, so a value may contain "="; a later Exec line
        // replaces an earlier one.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = UnescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            off = true;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            off = true;
    }
    // One Hidden=true or X-GNOME-Autostart-enabled=false in the group switches the entry off
    // whatever other lines say; an empty Exec also leaves it not in force.
    entry.InForce = !off && !exec.isEmpty();
    if (entry.InForce)
        entry.Exec = exec;
    return entry;
}

void WriteEntry(const QString& path, const QByteArray& text)
{
    // mkpath makes the autostart folder when it is missing; a folder that cannot be made shows up
    // as the write's error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        WriteFileAtomically(path, text, TTemporaryName::Unique);
    } catch (const EFileError& e) {
        throw std::runtime_error(
            QStringLiteral(" Cannot write \"%1\": %2").arg(path, e.Reason()).toStdString());
    }
}

TXdgAutostartService xdgService;
// current is never deleted here; a replacement stays the caller's.
IAutostartService* current = &xdgService;
} // namespace

QString DesktopExecLine(const QStringList& arguments)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList parts;
    for (const QString& a : arguments) {
        QString arg = a;
        // Every "%" is doubled first, since "%" starts a field code in Exec; an argument is then
        // quoted when it is empty or holds a reserved character.
        arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
        bool quote = arg.isEmpty();
        for (QChar c : arg)
            quote = quote || reserved.contains(c);
        if (quote) {
            QString quoted;
            for (QChar c : arg) {
                if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                    c == QLatin1Char('\\'))
                    quoted += QLatin1Char('\\');
                quoted += c;
            }
            arg = QLatin1Char('"') + quoted + QLatin1Char('"');
        }
        parts.append(arg);
    }
    return parts.join(QLatin1Char(' '));
}

QString TXdgAutostartService::UserEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/") + EntryName;
}

QStringList TXdgAutostartService::SystemEntryPaths()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList paths;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative folders are skipped, as are empty items from doubled colons; the order is kept,
        // so earlier folders come first in SystemEntry.
        if (QDir::isAbsolutePath(dir))
            paths.append(dir + QStringLiteral("/autostart/") + EntryName);
    }
    return paths;
}

TAutostartEntry TXdgAutostartService::SystemEntry()
{
    for (const QString& path : SystemEntryPaths()) {
        const TAutostartEntry entry = ReadEntry(path);
        // The first folder where a file exists decides, even when that file is hidden or
        // unreadable; later folders are not read.
        if (entry.Exists)
            return entry;
    }
    return {};
}

TAutostartEntry TXdgAutostartService::UserEntry()
{
    return ReadEntry(UserEntryPath());
}

void TXdgAutostartService::WriteUserEntry(const QString& exec)
{
    // The icon is the one installed under the application's id.
    WriteEntry(UserEntryPath(), QStringLiteral("[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=Tickwell\n"
                                               "Comment=Starts the stopwatch at log-on\n"
                                               "Icon=%1\n"
                                               "Exec=%2\n"
                                               "Terminal=false\n"
                                               "X-GNOME-Autostart-enabled=true\n")
                                    .arg(QStringLiteral(TICKWELL_APP_ID), EscapeValue(exec))
                                    .toUtf8());
}

void TXdgAutostartService::HideUserEntry()
{
    // With Hidden=true and no Exec line, ReadEntry reports this entry as existing but not in
    // force, and it shadows a system entry of the same name.
    WriteEntry(UserEntryPath(), QByteArrayLiteral("[Desktop Entry]\n"
                                                  "Type=Application\n"
                                                  "Name=Tickwell\n"
                                                  "Hidden=true\n"));
}

void TXdgAutostartService::RemoveUserEntry()
{
    QFile file(UserEntryPath());
    if (file.exists() && !file.remove())
        throw std::runtime_error(QStringLiteral(" Cannot remove \"%1\": %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
}

void TXdgAutostartService::AskDesktop(const QStringList& arguments, const QString& reason)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Background"), QStringLiteral("RequestBackground"));
    QVariantMap options;
    options.insert(QStringLiteral("reason"), reason);
    options.insert(QStringLiteral("autostart"), true);
    options.insert(QStringLiteral("commandline"), arguments);
    // The first argument is the parent window identifier, passed empty.
    request << QString() << options;
    // The desktop answers in its own dialog; nothing here waits for it.
    QDBusConnection::sessionBus().send(request);
}

IAutostartService& AutostartService()
{
    return *current;
}

void SetAutostartService(IAutostartService* service)
{
    current = service ? service : &xdgService;
}
