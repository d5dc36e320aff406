#pragma once
// Opening a web address or a document with the desktop's handler for it.
#include <QList>
#include <QUrl>

class IShellService {
public:
    virtual ~IShellService() = default;
    // Hands the address to the desktop; true when the desktop accepted it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// Records what it was asked to open and opens nothing; for tests.
class TRecordingShellService final : public IShellService {
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// The desktop's handler (xdg-open on Linux) unless a test installed another.
IShellService& ShellService();
void SetShellService(IShellService* service);
