/*
 * Client for the desktop's GlobalShortcuts portal over a given D-Bus connection. Every portal
 * method goes through Request, which computes the request's object path in advance, listens for
 * its Response signal, and keeps the callback in pending_ under that path. The callback leaves
 * pending_ when the response arrives or the call fails. WithSession opens one session on first
 * need and queues every caller until the portal answers; Restore and Bind then list or bind
 * shortcuts in that session and report the ids the portal returns as bound. Activated signals are
 * passed on only for the session this object opened, and the destructor drops the subscriptions
 * and closes that session.
 */
#include "platform/global_shortcuts.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as the portal carries it: (sa{sv}).
struct TPortalShortcut {
    QString Id;
    QVariantMap Properties;
};
} // namespace

Q_DECLARE_METATYPE(TPortalShortcut)

namespace {
// Written as a structure of the id followed by the property map, matching (sa{sv}); the reader
// below takes them in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const TPortalShortcut& s)
{
    out.beginStructure();
    out << s.Id << s.Properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TPortalShortcut& s)
{
    in.beginStructure();
    in >> s.Id >> s.Properties;
    in.endStructure();
    return in;
}

void RegisterTypes()
{
    // The static is initialised once, so the types are registered on the first construction only,
    // however many objects are made.
    static const bool registered = [] {
        qDBusRegisterMetaType<TPortalShortcut>();
        qDBusRegisterMetaType<QList<TPortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A value of a Response's results: a string where an object path was expected, or the reverse,
// depending on the portal's version.
QString PathOrText(const QVariant& value)
{
    // Requires the stored type to be an object path; any other value is read as text, which covers
    // a path sent as a plain string.
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}
} // namespace

TGlobalShortcuts::TGlobalShortcuts(const QDBusConnection& bus, QString appId)
    : bus_(bus), appId_(std::move(appId))
{
    RegisterTypes();
    // Subscribed for the object's whole life; OnActivated filters out other sessions' activations.
    bus_.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusMessage)));
}

TGlobalShortcuts::~TGlobalShortcuts()
{
    bus_.disconnect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                    SLOT(OnActivated(QDBusMessage)));
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        bus_.disconnect(PortalService, it.key(), RequestInterface, QStringLiteral("Response"), this,
                        SLOT(OnResponse(QDBusMessage)));
    // Close is sent without waiting for a reply, since the object is going away.
    if (!session_.isEmpty())
        bus_.asyncCall(QDBusMessage::createMethodCall(PortalService, session_,
                                                      QStringLiteral("org.freedesktop.portal.Session"),
                                                      QStringLiteral("Close")));
}

// Asks for the interface's version property with a 5 s timeout, and any reply that is not an error
// counts as offered. An unconnected bus answers no at once. The watcher is parented to this, so
// its callback dies with the object.
void TGlobalShortcuts::Probe(std::function<void(bool offered)> answer)
{
    if (!bus_.isConnected()) {
        answer(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ShortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answer](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        answer(!w->isError());
    });
}

void TGlobalShortcuts::Request(const QString& method, QVariantList arguments, QVariantMap options,
                               TResults results)
{
    // The request's object path is known before the call, so its Response cannot come unheard.
    const QString token =
        QStringLiteral("tickwell%1_%2").arg(QCoreApplication::applicationPid()).arg(++tokens_);
    // The unique name ":1.42" becomes "1_42": the colon is dropped and the dots become
    // underscores, as in the request path the portal builds for this caller.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    options.insert(QStringLiteral("handle_token"), token);
    // Subscribed and stored before the call goes out, so a Response that arrives quickly finds
    // both the subscription and the callback.
    bus_.connect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(QDBusMessage)));
    pending_.insert(path, results);

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    arguments << options;
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // The reply is the request's handle. When it matches the expected path, the answer arrives
        // later through OnResponse.
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isValid() && reply.value().path() == path)
            return;
        // An error, or an older portal's own path: what the request would have said never comes.
        bus_.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                        SLOT(OnResponse(QDBusMessage)));
        const TResults results = pending_.take(path);
        // Reports response code 2, which every caller here treats like any other nonzero code: no
        // results.
        if (results)
            results(2, {});
    });
}

void TGlobalShortcuts::OnResponse(const QDBusMessage& message)
{
    const QString path = message.path();
    // One response per request: the subscription and the callback are taken at once, so a repeated
    // or unknown path finds nothing and returns.
    bus_.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(QDBusMessage)));
    const TResults results = pending_.take(path);
    if (!results)
        return;
    const QVariantList args = message.arguments();
    QVariantMap map;
    // The results arrive as a{sv} wrapped in a QDBusArgument; any other shape leaves the map
    // empty.
    if (args.size() >= 2 && args.at(1).canConvert<QDBusArgument>())
        map = qdbus_cast<QVariantMap>(args.at(1).value<QDBusArgument>());
    results(args.value(0).toUInt(), map);
}

void TGlobalShortcuts::OnActivated(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // Ignored until a session exists, and for every other session; the second argument is the
    // shortcut's id.
    if (args.size() < 2 || session_.isEmpty() || PathOrText(args.at(0)) != session_)
        return;
    if (Activated)
        Activated(args.at(1).toString());
}

void TGlobalShortcuts::WithSession(std::function<void(bool ok)> then)
{
    // Once a session exists, the caller runs at once and synchronously.
    if (!session_.isEmpty()) {
        then(true);
        return;
    }
    sessionWaiters_ << std::move(then);
    // Only the first waiter starts opening the session; later ones queue and are all answered
    // together.
    if (opening_)
        return;
    opening_ = true;
    // A program outside a sandbox tells the portal its app id first, so the desktop keeps the
    // keys under it (portals too old for this, or a connection already known, say no).
    if (!appId_.isEmpty()) {
        QDBusMessage registry = QDBusMessage::createMethodCall(
            PortalService, PortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
            QStringLiteral("Register"));
        registry << appId_ << QVariantMap();
        // Sent before CreateSession, and its answer is not awaited.
        bus_.asyncCall(registry);
    }
    // The session's handle token carries the process id.
    QVariantMap options{{QStringLiteral("session_handle_token"),
                         QStringLiteral("tickwell%1").arg(QCoreApplication::applicationPid())}};
    Request(QStringLiteral("CreateSession"), {}, options, [this](uint response, const QVariantMap& results) {
        // opening_ is cleared and the queue emptied before the waiters run, so a waiter that asks
        // again after a failure starts a fresh attempt.
        opening_ = false;
        if (response == 0)
            session_ = PathOrText(results.value(QStringLiteral("session_handle")));
        const bool ok = !session_.isEmpty();
        const auto waiters = std::exchange(sessionWaiters_, {});
        for (const auto& waiter : waiters)
            waiter(ok);
    });
}

// Reads the ids from the "shortcuts" entry. A missing entry or one of another shape gives an empty
// list, the same as none bound.
QStringList TGlobalShortcuts::BoundIds(const QVariantMap& results)
{
    QStringList ids;
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    if (!shortcuts.canConvert<QDBusArgument>())
        return ids;
    for (const TPortalShortcut& s : qdbus_cast<QList<TPortalShortcut>>(shortcuts.value<QDBusArgument>()))
        ids << s.Id;
    return ids;
}

// Lists the shortcuts already bound in the session. A failure at any step gives an empty list.
void TGlobalShortcuts::Restore(std::function<void(QStringList bound)> done)
{
    WithSession([this, done](bool ok) {
        if (!ok) {
            done({});
            return;
        }
        Request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))}, {},
                [done](uint response, const QVariantMap& results) {
                    done(response == 0 ? BoundIds(results) : QStringList());
                });
    });
}

void TGlobalShortcuts::Bind(const QList<TShortcut>& shortcuts, const QString& parentWindow,
                            std::function<void(QStringList bound)> done)
{
    // Builds the portal's list before waiting for the session, so the lambda carries its own copy.
    // The preferred trigger is sent only when it is set.
    QList<TPortalShortcut> list;
    for (const TShortcut& s : shortcuts) {
        QVariantMap properties{{QStringLiteral("description"), s.Description}};
        if (!s.PreferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), s.PreferredTrigger);
        list << TPortalShortcut{s.Id, properties};
    }
    WithSession([this, list, parentWindow, done](bool ok) {
        if (!ok) {
            done({});
            return;
        }
        // The arguments go in the order session handle, shortcut list, parent window; Request then
        // appends the options with the handle token.
        Request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(list), parentWindow}, {},
                [done](uint response, const QVariantMap& results) {
                    done(response == 0 ? BoundIds(results) : QStringList());
                });
    });
}
