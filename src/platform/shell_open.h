#pragma once
// Opening an address or one of our own files in the desktop's default program (the browser
// for the printable page). Failures are not reported to the user.
#include <QUrl>

class IShellOpenService {
public:
    virtual ~IShellOpenService() = default;
    virtual bool Open(const QUrl& url) = 0;
};

// QDesktopServices::openUrl, for http(s) and appstream addresses and local files only.
class TDesktopShellOpenService final : public IShellOpenService {
public:
    bool Open(const QUrl& url) override;
};

IShellOpenService& ShellOpenService();
void SetShellOpenService(IShellOpenService* service);
