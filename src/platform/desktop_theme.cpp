#include "platform/desktop_theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace {
// A dead or absent portal must not hold up the start-up.
constexpr int PortalTimeoutMs = 500;

class TPortalDesktopTheme final : public IDesktopTheme {
public:
    TColorScheme ColorScheme() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return TColorScheme::Unknown;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Settings"),
                                                           QStringLiteral("Read"));
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        const QDBusMessage reply = bus.call(call, QDBus::Block, PortalTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return TColorScheme::Unknown;
        // Read wraps the value in a variant, and older portals wrap it twice.
        QVariant value = reply.arguments().constFirst();
        for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i)
            value = value.value<QDBusVariant>().variant();
        bool ok = false;
        const uint scheme = value.toUInt(&ok);
        if (!ok)
            return TColorScheme::Unknown;
        switch (scheme) {
        case 0:
            return TColorScheme::NoPreference;
        case 1:
            return TColorScheme::PreferDark;
        case 2:
            return TColorScheme::PreferLight;
        default:
            return TColorScheme::Unknown;
        }
    }
    bool PaletteIsLight() override
    {
        if (!qGuiApp)
            return true;
        return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
    }
};
TPortalDesktopTheme portalTheme;
IDesktopTheme* current = &portalTheme;
} // namespace

IDesktopTheme& DesktopTheme()
{
    return *current;
}

void SetDesktopTheme(IDesktopTheme* theme)
{
    current = theme ? theme : &portalTheme;
}
