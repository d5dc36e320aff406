/*
 * Holds one process-wide IShellService, the desktop one by default; passing null to
 * SetShellService restores that default.
 */
#include "platform/shell.h"

#include <QDesktopServices>

namespace {
class TDesktopShellService final : public IShellService {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};
TDesktopShellService desktopService;
IShellService* current = &desktopService;
} // namespace

IShellService& ShellService()
{
    return *current;
}

void SetShellService(IShellService* service)
{
    current = service ? service : &desktopService;
}
