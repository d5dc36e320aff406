/*
 * Serves one copy of the program on the bus as a virtual object, and lets a separate process call
 * the lowest-numbered copy that is running. Open registers the object first and the copy's name
 * after it. handleMessage sorts each call by the caller's user: it asks the bus once per caller
 * and holds that caller's calls until the answer comes, then Handle or HandleProperties answers
 * through the hooks. StateChanged compares the hooks' state with sent_, the last state announced,
 * and signals only what moved. The connection for new windows comes from a factory set by
 * SetRemoteBusConnection.
 */
#include "platform/remote_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <unistd.h>

namespace {
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString IntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString PeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
// A long session meets a new caller per key press of a script; the table of their users stays small.
constexpr int PeerTableLimit = 1000;

// Empty until SetRemoteBusConnection sets it; a function-local static, so it exists whenever it is
// first used.
std::function<QDBusConnection()>& ConnectionFactory()
{
    static std::function<QDBusConnection()> factory;
    return factory;
}

// Every method has the same shape: nothing goes in, and (b done, s note) comes out. This matches
// Handle's refusal of arguments and the reply it builds.
QString MethodXml(const QString& name)
{
    return QStringLiteral("    <method name=\"%1\">\n"
                          "      <arg name=\"done\" type=\"b\" direction=\"out\"/>\n"
                          "      <arg name=\"note\" type=\"s\" direction=\"out\"/>\n"
                          "    </method>\n")
        .arg(name);
}
} // namespace

// The one list that introspect advertises and Handle accepts.
const QStringList& TRemoteBus::Methods()
{
    static const QStringList methods{
        QStringLiteral("Start"),      QStringLiteral("Stop"),
        QStringLiteral("Toggle"),     QStringLiteral("Lap"),
        QStringLiteral("Reset"),      QStringLiteral("DeleteLastLap"),
        QStringLiteral("ShowWindow"), QStringLiteral("ToggleFloatingWindow"),
    };
    return methods;
}

QString TRemoteBus::BusName(const QString& appId, int copy)
{
    // With appId "a.b", copy 3 gives "a.b.Copy3"; copy 1 and below give "a.b".
    return copy <= 1 ? appId : appId + QStringLiteral(".Copy") + QString::number(copy);
}

QString TRemoteBus::ObjectPath(const QString& appId)
{
    QString path = QLatin1Char('/') + appId;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    // Bus object paths allow only letters, digits and underscores between slashes, so "a.b-c"
    // becomes "/a/b_c".
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

TRemoteBus::TRemoteBus(QString appId, THooks hooks)
    : appId_(std::move(appId)), path_(ObjectPath(appId_)), hooks_(std::move(hooks))
{
}

TRemoteBus::~TRemoteBus()
{
    if (!open_)
        return;
    bus_.unregisterObject(path_);
    bus_.unregisterService(name_);
}

bool TRemoteBus::Open(const QDBusConnection& bus, int copy, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // A second Open on an object that is already open changes nothing, whatever bus or copy it is
    // given.
    if (open_)
        return true;
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus"));
    bus_ = bus;
    name_ = BusName(appId_, copy);
    // The object first: whoever sees the name may call at once.
    if (!bus_.registerVirtualObject(path_, this, QDBusConnection::SingleNode))
        return fail(QStringLiteral("cannot serve ") + path_);
    // A name someone else holds stays theirs: no queueing behind them, no taking it over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Without the name the object is withdrawn again and open_ stays false, so Open can be
        // tried again with another copy number.
        bus_.unregisterObject(path_);
        return fail(name_ + QStringLiteral(" is taken"));
    }
    open_ = true;
    // The state at opening becomes the baseline that the first StateChanged compares with.
    if (hooks_.State)
        sent_ = hooks_.State();
    return true;
}

QVariantMap TRemoteBus::PropertyMap(const TRemoteState& state)
{
    return {
        {QStringLiteral("Running"), state.Running},
        {QStringLiteral("ElapsedMs"), QVariant::fromValue<quint64>(state.ElapsedMs)},
        {QStringLiteral("LapCount"), QVariant::fromValue<quint32>(state.LapCount)},
        {QStringLiteral("LastLapMs"), QVariant::fromValue<quint64>(state.LastLapMs)},
        {QStringLiteral("Copy"), QVariant::fromValue<quint32>(state.Copy)},
    };
}

void TRemoteBus::StateChanged()
{
    if (!open_ || !hooks_.State)
        return;
    const TRemoteState now = hooks_.State();
    // The running time moves by itself; only a change of what the watch is doing is news.
    TRemoteState still = now;
    // Elapsed time is copied from sent_ before comparing, so a running watch whose other fields
    // are unchanged sends nothing. Sent 2 laps at 1000 ms, now 2 laps at 4000 ms: no signal; now 3
    // laps: a signal.
    still.ElapsedMs = sent_.ElapsedMs;
    if (still == sent_)
        return;
    const QVariantMap before = PropertyMap(sent_);
    QVariantMap changed = PropertyMap(now);
    // Drops every property that equals what was sent, but keeps ElapsedMs, so each signal carries
    // the current time. Clear is compared above but has no property, so a change of Clear alone
    // sends only ElapsedMs.
    for (auto it = changed.begin(); it != changed.end();) {
        if (it.key() != QStringLiteral("ElapsedMs") && before.value(it.key()) == it.value())
            it = changed.erase(it);
        else
            ++it;
    }
    sent_ = now;
    QDBusMessage signal =
        QDBusMessage::createSignal(path_, PropertiesInterface, QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed map and a list of invalidated names,
    // left empty here.
    signal << appId_ << changed << QStringList();
    bus_.send(signal);
}

QString TRemoteBus::introspect(const QString& path) const
{
    if (path != path_)
        return {};
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(appId_);
    for (const QString& method : Methods())
        xml += MethodXml(method);
    xml += QStringLiteral("    <property name=\"Running\" type=\"b\" access=\"read\"/>\n"
                          "    <property name=\"ElapsedMs\" type=\"t\" access=\"read\"/>\n"
                          "    <property name=\"LapCount\" type=\"u\" access=\"read\"/>\n"
                          "    <property name=\"LastLapMs\" type=\"t\" access=\"read\"/>\n"
                          "    <property name=\"Copy\" type=\"u\" access=\"read\"/>\n"
                          "  </interface>\n");
    return xml;
}

bool TRemoteBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    Q_UNUSED(connection);
    // Returning false leaves the message to Qt's own handling.
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != path_)
        return false;
    // Qt answers these itself, with introspect() above.
    if (message.interface() == IntrospectableInterface || message.interface() == PeerInterface)
        return false;
    const QString peer = message.service();
    // -2 is the lookup's default for a caller never seen, and -1 means the bus has been asked but
    // has not answered. In both cases the call waits in waiting_, and the bus is asked only the
    // first time.
    const qint64 uid = peerUsers_.value(peer, -2);
    if (uid == -2 || uid == -1) {
        waiting_[peer].append(message);
        if (uid == -2)
            AskPeerUser(peer);
        return true;
    }
    // Any other known answer is refused, including -3 for a caller whose user the bus could not
    // give.
    if (uid != static_cast<qint64>(::getuid())) {
        bus_.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("another user")));
        return true;
    }
    Handle(message);
    return true;
}

void TRemoteBus::AskPeerUser(const QString& peer)
{
    // At the limit, every answered entry is dropped and only those still waiting for an answer
    // stay, because their answers and held calls are still to come. A dropped caller is asked
    // about again on its next call.
    if (peerUsers_.size() >= PeerTableLimit) {
        for (auto it = peerUsers_.begin(); it != peerUsers_.end();)
            it = it.value() == -1 ? std::next(it) : peerUsers_.erase(it);
    }
    peerUsers_.insert(peer, -1);
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    ask << peer;
    // The watcher is a child of this object, so it goes with it; deleteLater frees it once the
    // answer is in.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, peer](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        // A caller whose user cannot be told is nobody's.
        PeerUserKnown(peer, reply.isValid() ? static_cast<qint64>(reply.value()) : -3);
    });
}

void TRemoteBus::PeerUserKnown(const QString& peer, qint64 uid)
{
    peerUsers_.insert(peer, uid);
    // The held calls are taken out and answered in the order they arrived.
    const QList<QDBusMessage> calls = waiting_.take(peer);
    for (const QDBusMessage& call : calls) {
        if (uid == static_cast<qint64>(::getuid()))
            Handle(call);
        else
            bus_.send(call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("another user")));
    }
}

void TRemoteBus::Handle(const QDBusMessage& message)
{
    if (message.interface() == PropertiesInterface) {
        HandleProperties(message);
        return;
    }
    // A call with no interface is taken as meant for appId_.
    if (!message.interface().isEmpty() && message.interface() != appId_) {
        bus_.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
        return;
    }
    if (!Methods().contains(message.member())) {
        bus_.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return;
    }
    if (!message.arguments().isEmpty()) {
        bus_.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no arguments")));
        return;
    }
    if (!hooks_.Call)
        return;
    // The reply captures copies of the connection and the message rather than this, so a hook may
    // answer after this call has returned.
    const QDBusConnection bus = bus_;
    // A caller that flagged no reply gets none, though the command still runs.
    const bool wantsReply = message.isReplyRequired();
    hooks_.Call(message.member(), [bus, message, wantsReply](bool done, const QString& note) {
        if (wantsReply)
            QDBusConnection(bus).send(message.createReply(QVariantList{done, note}));
    });
}

void TRemoteBus::HandleProperties(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // The first argument names the interface; an empty one is accepted as ours.
    const QString iface = args.value(0).toString();
    if (!iface.isEmpty() && iface != appId_) {
        bus_.send(message.createErrorReply(QDBusError::UnknownInterface, iface));
        return;
    }
    // The state is read fresh for each call, so Get and GetAll show the current elapsed time;
    // without a State hook they show a default TRemoteState.
    const QVariantMap properties = PropertyMap(hooks_.State ? hooks_.State() : TRemoteState());
    if (message.member() == QStringLiteral("Get") && args.size() == 2) {
        const QString name = args.value(1).toString();
        if (!properties.contains(name)) {
            bus_.send(message.createErrorReply(QDBusError::UnknownProperty, name));
            return;
        }
        // Wrapped in QDBusVariant so that the reply's type is a variant, as Get returns.
        bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
    } else if (message.member() == QStringLiteral("GetAll") && args.size() == 1) {
        bus_.send(message.createReply(QVariant::fromValue(properties)));
    } else if (message.member() == QStringLiteral("Set")) {
        // Every property is read-only, so Set is refused whatever it names.
        bus_.send(message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("read-only")));
    } else {
        bus_.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }
}

bool CallFirstCopy(const QDBusConnection& bus, const QString& appId, const QString& method, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid())
        return false;
    // 0 means no copy seen yet; the app id itself is copy 1 and ends the search, since no copy
    // numbers lower.
    int first = 0;
    for (const QString& name : names.value()) {
        if (name == appId) {
            first = 1;
            break;
        }
        bool ok = false;
        const QString copyPrefix = appId + QStringLiteral(".Copy");
        // A name that is not the prefix followed by a number leaves ok false and is skipped, as is
        // any number below 2. For example, "a.b.Copy3" and "a.b.Copy2" give first 2.
        const int n = name.startsWith(copyPrefix) ? name.mid(copyPrefix.size()).toInt(&ok) : 0;
        if (ok && n > 1 && (first == 0 || n < first))
            first = n;
    }
    if (first == 0)
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(TRemoteBus::BusName(appId, first),
                                                             TRemoteBus::ObjectPath(appId), appId, method);
    // Blocks for at most timeoutMs. An error reply or a timeout counts as no answer, and the done
    // flag inside the reply is not looked at.
    return bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

std::optional<QDBusConnection> RemoteBusConnection()
{
    if (!ConnectionFactory())
        return std::nullopt;
    // The factory is called anew on each request.
    return ConnectionFactory()();
}

void SetRemoteBusConnection(std::function<QDBusConnection()> connect)
{
    ConnectionFactory() = std::move(connect);
}
