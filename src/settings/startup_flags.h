#pragma once
#include <QStringList>

// Command-line switches: "-" or "/" then the name, any letter case; unknown arguments are
// ignored. UNINSTALL and DEBUG are read by their own users, but parsed here alike.
struct TStartupFlags {
    bool Close = false;
    bool Start = false;
    bool Stop = false;
    bool Reset = false;
    bool Uninstall = false;
    bool Debug = false;
};

bool HasSwitch(const QStringList& arguments, const QString& name);
TStartupFlags ParseStartupFlags(const QStringList& arguments);

// Read once at start-up; never changed afterwards.
extern TStartupFlags StartupFlags;
