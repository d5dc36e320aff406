/*
 * Reports the desktop's colour scheme and its wish for high contrast by asking the freedesktop
 * settings portal on the session bus once, on first use, and then following its SettingChanged
 * signal. DesktopTheme() returns the object given to SetDesktopTheme when there is one, and
 * otherwise a single portal-backed object that is created lazily and owned by the application. The
 * light-or-dark palette answer first uses a lightness recorded by NoteDesktopPalette while the
 * application palette still had no role set by the program. It reads the live palette only when
 * nothing was recorded. The changed handler fires only for the three keys tracked here.
 */
#include "platform/desktop_theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <optional>

namespace {
// A dead or absent portal must not hold up the start-up.
constexpr int PortalTimeoutMs = 500;

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString Appearance = QStringLiteral("org.freedesktop.appearance");
const QString GnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

// Peels at most three layers of QDBusVariant, so a value that keeps converting cannot loop
// forever.
QVariant Unwrap(QVariant value)
{
    // Read wraps the value in a variant, and older portals wrap it twice.
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Maps the portal's numeric setting to the enum. A value that is not an unsigned number reads as
// Unknown, and so does a number past 2, so the caller cannot tell no answer from one it does not
// know.
TColorScheme SchemeOf(const QVariant& value)
{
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

// QColor lightness runs from 0 to 255, and 128 or more counts as light: a grey of lightness 128 is
// light, one of 127 is dark.
bool LightPalette(const QPalette& p)
{
    return p.color(QPalette::Window).lightness() >= 128;
}

// A function-local static, so every theme object shares it; it stays empty until
// NoteDesktopPalette records a palette.
std::optional<bool>& DesktopPaletteLight()
{
    static std::optional<bool> light;
    return light;
}

class TPortalDesktopTheme final : public QObject, public IDesktopTheme {
    Q_OBJECT
public:
    using QObject::QObject;
    TColorScheme ColorScheme() override
    {
        Load();
        return scheme_;
    }
    // Notes the palette again first, so a call made before the program sets its own palette still
    // records the desktop's. With no application object at all, the answer defaults to light.
    bool PaletteIsLight() override
    {
        NoteDesktopPalette();
        const std::optional<bool>& noted = DesktopPaletteLight();
        if (noted)
            return *noted;
        return !qGuiApp || LightPalette(QGuiApplication::palette());
    }
    bool HighContrast() override
    {
        Load();
        // Either the portal's contrast setting or the GNOME accessibility key is enough for high
        // contrast.
        return contrast_ || gnomeContrast_;
    }
    // Setting a handler also triggers the first read and the signal subscription, so changes are
    // heard from then on even if no getter has been called yet.
    void SetChangedHandler(std::function<void()> handler) override
    {
        changed_ = std::move(handler);
        Load();
    }

public slots:
    // Only the three tracked keys update the state and call the handler; any other group or key
    // returns before the handler is reached.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
    {
        const QVariant v = Unwrap(QVariant::fromValue(value));
        if (group == Appearance && key == QLatin1String("color-scheme"))
            scheme_ = SchemeOf(v);
        else if (group == Appearance && key == QLatin1String("contrast"))
            contrast_ = v.toUInt() == 1;
        else if (group == GnomeA11y && key == QLatin1String("high-contrast"))
            gnomeContrast_ = v.toBool();
        else
            return;
        if (changed_)
            changed_();
    }

private:
    // Asks once and then listens: the portal announces every later change.
    void Load()
    {
        // A missing application returns without marking anything, so a later call tries again. A
        // missing bus still marks the object loaded, so it is tried only once and then keeps
        // Unknown and no contrast.
        if (loaded_ || !qGuiApp)
            return;
        loaded_ = true;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        scheme_ = SchemeOf(Read(bus, Appearance, QStringLiteral("color-scheme")));
        contrast_ = Read(bus, Appearance, QStringLiteral("contrast")).toUInt() == 1;
        gnomeContrast_ = Read(bus, GnomeA11y, QStringLiteral("high-contrast")).toBool();
        bus.connect(PortalService, PortalPath, PortalInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(SettingChanged(QString, QString, QDBusVariant)));
    }
    static QVariant Read(QDBusConnection& bus, const QString& group, const QString& key)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface,
                                                           QStringLiteral("Read"));
        call << group << key;
        // Blocks for at most PortalTimeoutMs. An error, a timeout or an empty reply gives an
        // invalid QVariant, which SchemeOf turns into Unknown and toUInt or toBool turn into 0 or
        // false.
        const QDBusMessage reply = bus.call(call, QDBus::Block, PortalTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return Unwrap(reply.arguments().constFirst());
    }

    bool loaded_ = false;
    TColorScheme scheme_ = TColorScheme::Unknown;
    bool contrast_ = false;
    bool gnomeContrast_ = false;
    std::function<void()> changed_;
};

// QPointer becomes null once the application deletes the object, so a later call builds a fresh
// one instead of using a dangling pointer.
TPortalDesktopTheme& PortalTheme()
{
    // Owned by the application, so it leaves before the bus connection does.
    static QPointer<TPortalDesktopTheme> theme;
    if (!theme)
        theme = new TPortalDesktopTheme(QCoreApplication::instance());
    return *theme;
}
// Set by SetDesktopTheme and not owned here; null selects the portal object.
IDesktopTheme* current = nullptr;
} // namespace

IDesktopTheme& DesktopTheme()
{
    return current ? *current : PortalTheme();
}

void SetDesktopTheme(IDesktopTheme* theme)
{
    current = theme;
}

void NoteDesktopPalette()
{
    // A palette with no role set by the program is the desktop's (or the style's) own.
    if (qGuiApp && QGuiApplication::palette().resolveMask() == 0)
        DesktopPaletteLight() = LightPalette(QGuiApplication::palette());
}

#include "desktop_theme.moc"
