#include "platform/shell_open.h"

#include <QDesktopServices>

bool TDesktopShellOpenService::Open(const QUrl& url)
{
    // Anything else (a script, a custom scheme) is not ours to launch; appstream is the software
    // centre's page of the store edition.
    const QString scheme = url.scheme().toLower();
    if (!url.isLocalFile() && scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("appstream"))
        return false;
    return QDesktopServices::openUrl(url);
}

namespace {
TDesktopShellOpenService desktopService;
IShellOpenService* current = &desktopService;
} // namespace

IShellOpenService& ShellOpenService()
{
    return *current;
}

void SetShellOpenService(IShellOpenService* service)
{
    current = service ? service : &desktopService;
}
