/*
 * Puts text on the system clipboard through a replaceable service, with the Qt service in use by
 * default; CopyTextToClipboard turns any std::exception into false.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <exception>

bool TQtClipboardService::SetText(const QString& text)
{
    // Under a plain QCoreApplication, or with no application at all, the cast yields null, so
    // SetText returns false instead of reaching for a clipboard.
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

namespace {
TQtClipboardService qtService;
IClipboardService* current = &qtService;
} // namespace

IClipboardService& ClipboardService()
{
    return *current;
}

void SetClipboardService(IClipboardService* service)
{
    current = service ? service : &qtService;
}

bool CopyTextToClipboard(const QString& text)
{
    try {
        return ClipboardService().SetText(text);
    } catch (const std::exception&) {
        return false;
    }
}
