// A stand-in for the desktop's GlobalShortcuts portal on a test's private session bus. It owns
// the portal's name and answers CreateSession, BindShortcuts and ListShortcuts as the portal
// does (each through a request object's Response), keeps what was bound for as long as it
// runs (as a desktop keeps it between the program's runs), and on a test's word emits
// Activated. The test asks it, on an interface of the test's own, how often a binding was asked
// for and to press a shortcut.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

namespace {
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString ControlInterface = QStringLiteral("app.tickwell.test.PortalStandIn");

struct TBound {
    QString Id;
    QVariantMap Properties;
};
} // namespace

Q_DECLARE_METATYPE(TBound)

namespace {
QDBusArgument& operator<<(QDBusArgument& out, const TBound& b)
{
    out.beginStructure();
    out << b.Id << b.Properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TBound& b)
{
    in.beginStructure();
    in >> b.Id >> b.Properties;
    in.endStructure();
    return in;
}

QString SenderPart(const QString& sender)
{
    return QString(sender.mid(1)).replace(QLatin1Char('.'), QLatin1Char('_'));
}

class TStandIn final : public QDBusVirtualObject {
public:
    explicit TStandIn(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\"/>").arg(ShortcutsInterface);
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override
    {
        if (m.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            m.member() == QStringLiteral("Get") && m.arguments().value(0).toString() == ShortcutsInterface) {
            bus_.send(m.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))));
            return true;
        }
        if (m.interface() == ControlInterface)
            return Control(m);
        if (m.interface() != ShortcutsInterface)
            return false;
        const QVariantList args = m.arguments();
        const QVariantMap options = qdbus_cast<QVariantMap>(args.last().value<QDBusArgument>());
        const QString request = PortalPath + QStringLiteral("/request/") + SenderPart(m.service()) +
                                QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        QVariantMap results;
        if (m.member() == QStringLiteral("CreateSession")) {
            const QString session = PortalPath + QStringLiteral("/session/") + SenderPart(m.service()) +
                                    QLatin1Char('/') +
                                    options.value(QStringLiteral("session_handle_token")).toString();
            sessions_ << session;
            results.insert(QStringLiteral("session_handle"), session);
        } else if (m.member() == QStringLiteral("BindShortcuts")) {
            ++binds_;
            bound_ = qdbus_cast<QList<TBound>>(args.value(1).value<QDBusArgument>());
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound_));
        } else if (m.member() == QStringLiteral("ListShortcuts")) {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound_));
        } else {
            return false;
        }
        bus_.send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // As the portal does: the answer comes on the request object, after the call's reply.
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << 0u << results;
            bus_.send(response);
        });
        return true;
    }

private:
    bool Control(const QDBusMessage& m)
    {
        if (m.member() == QStringLiteral("BindCount")) {
            bus_.send(m.createReply(QVariant::fromValue(static_cast<uint>(binds_))));
        } else if (m.member() == QStringLiteral("Activate")) {
            // Pressed: every open session of a program that bound the id hears it.
            const QString id = m.arguments().value(0).toString();
            uint heard = 0;
            const bool isBound =
                std::any_of(bound_.cbegin(), bound_.cend(), [&](const TBound& b) { return b.Id == id; });
            for (const QString& session : isBound ? sessions_ : QStringList()) {
                QDBusMessage activated =
                    QDBusMessage::createSignal(PortalPath, ShortcutsInterface, QStringLiteral("Activated"));
                activated << QVariant::fromValue(QDBusObjectPath(session)) << id
                          << QVariant::fromValue<quint64>(QDateTime::currentMSecsSinceEpoch())
                          << QVariantMap();
                bus_.send(activated);
                ++heard;
            }
            bus_.send(m.createReply(QVariant::fromValue(heard)));
        } else {
            return false;
        }
        return true;
    }

    QDBusConnection bus_;
    QStringList sessions_;
    QList<TBound> bound_;
    int binds_ = 0;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<TBound>();
    qDBusRegisterMetaType<QList<TBound>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    TStandIn standIn(bus);
    if (!bus.registerVirtualObject(PortalPath, &standIn, QDBusConnection::SingleNode) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal_standin: cannot serve the portal's name\n");
        return 1;
    }
    return QCoreApplication::exec();
}
