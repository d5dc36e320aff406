#pragma once
// The system clipboard, text only. Errors never reach the caller.
#include <QString>

class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    // Replaces the clipboard's content by the text; false when that failed.
    virtual bool SetText(const QString& text) = 0;
};

// The desktop's clipboard through Qt; needs a QGuiApplication.
class TQtClipboardService final : public IClipboardService {
public:
    bool SetText(const QString& text) override;
};

// The service in use: the Qt one unless another was installed; nullptr restores it.
IClipboardService& ClipboardService();
void SetClipboardService(IClipboardService* service);

// Puts the text on the clipboard; false when an error was raised on the way.
bool CopyTextToClipboard(const QString& text);
