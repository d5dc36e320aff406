/*
 * Reads the program's command-line switches into TStartupFlags, with one HasSwitch scan of the
 * whole argument list for each flag.
 */
#include "settings/startup_flags.h"

TStartupFlags StartupFlags;

bool HasSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& a : arguments) {
        if (a.size() < 2 || (a[0] != QLatin1Char('-') && a[0] != QLatin1Char('/')))
            continue;
        // Only the first character is dropped, so "/Stop" and "-STOP" both match STOP while
        // "--stop" does not, because the rest of the argument must equal the name in full.
        if (QStringView(a).mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TStartupFlags ParseStartupFlags(const QStringList& arguments)
{
    TStartupFlags f;
    f.Close = HasSwitch(arguments, QStringLiteral("CLOSE"));
    f.Start = HasSwitch(arguments, QStringLiteral("START"));
    f.Stop = HasSwitch(arguments, QStringLiteral("STOP"));
    f.Reset = HasSwitch(arguments, QStringLiteral("RESET"));
    f.Uninstall = HasSwitch(arguments, QStringLiteral("UNINSTALL"));
    f.Debug = HasSwitch(arguments, QStringLiteral("DEBUG"));
    return f;
}
