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
    const QString command = AutostartCommand();
    return service_.SystemEntryRuns(command) || service_.UserEntryRuns(command);
}

void TAutostart::AddAutostart()
{
    try {
        if (storeEdition_)
            service_.AskDesktop({programPath_, QStringLiteral("-autorun")});
        else
            service_.WriteUserEntry(AutostartCommand());
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

void TAutostart::RemoveAutostart()
{
    try {
        service_.RemoveUserEntry();
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}
