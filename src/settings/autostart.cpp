#include "settings/autostart.h"

#include "settings/app_ini.h"

#include <stdexcept>

TAutostart::TAutostart(IAutostartService& service, bool storeEdition, QString programPath)
    : service_(service), storeEdition_(storeEdition), programPath_(std::move(programPath))
{
}

QString TAutostart::AutostartCommand() const
{
    return DesktopExecLine({programPath_, QStringLiteral("-autorun")});
}

bool TAutostart::IsAutostartOn() const
{
    if (storeEdition_)
        return false;
    // A user entry of the same name overrides the system's, whatever it says.
    const TAutostartEntry user = service_.UserEntry();
    const TAutostartEntry entry = user.Exists ? user : service_.SystemEntry();
    return entry.InForce && entry.Exec == AutostartCommand();
}

void TAutostart::AddAutostart(const QString& reason)
{
    try {
        if (storeEdition_)
            service_.AskDesktop({programPath_, QStringLiteral("-autorun")}, reason);
        else
            service_.WriteUserEntry(AutostartCommand());
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

void TAutostart::RemoveAutostart()
{
    try {
        // A system entry that runs this program is switched off for this user by a hidden entry;
        // any other is left to run as it did before.
        const TAutostartEntry system = service_.SystemEntry();
        if (system.InForce && system.Exec == AutostartCommand())
            service_.HideUserEntry();
        else
            service_.RemoveUserEntry();
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}
