#pragma once
#include "platform/shell_open.h"

#include <QList>

// Keeps what it was asked to open.
class TFakeShellOpenService final : public IShellOpenService {
public:
    bool Open(const QUrl& url) override
    {
        Opened.append(url);
        return true;
    }
    QList<QUrl> Opened;
};
