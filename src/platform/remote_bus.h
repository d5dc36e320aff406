#pragma once
// A running copy's object on the session bus: one well-known name per copy, one object, one
// interface of our own with read-only properties. It only carries calls and state: which
// command a call runs, whether it applies and in what order it is obeyed is decided by the
// caller of Open (main/remote_control.h).
//
// Only peers of this user are served: the bus itself admits only them, and each caller's user
// is asked of the bus once all the same, before its first call is taken.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the properties show.
struct TRemoteState {
    bool Running = false;
    bool Clear = true;
    quint64 ElapsedMs = 0;
    quint32 LapCount = 0;
    quint64 LastLapMs = 0; // the newest lap's own time
    quint32 Copy = 1;
    bool operator==(const TRemoteState&) const = default;
};

class TRemoteBus final : public QDBusVirtualObject {
public:
    // Answers a call: whether the command did something, and a short note for whoever reads it.
    using TReply = std::function<void(bool done, const QString& note)>;
    struct THooks {
        // A call of one of Methods(); `reply` may be called later, once.
        std::function<void(const QString& method, TReply reply)> Call;
        std::function<TRemoteState()> State;
    };

    static const QStringList& Methods();
    // Copy 1 is the app id itself, copy N the app id + ".CopyN".
    static QString BusName(const QString& appId, int copy);
    // "/" + the app id with dots as slashes.
    static QString ObjectPath(const QString& appId);

    // appId names the interface and, with the copy, the bus name.
    TRemoteBus(QString appId, THooks hooks);
    ~TRemoteBus() override;

    // Takes the copy's name on bus and serves the object; false, with why, when it cannot
    // (no bus, the name held by someone else).
    bool Open(const QDBusConnection& bus, int copy, QString* why = nullptr);
    bool IsOpen() const { return open_; }
    // Sends PropertiesChanged when the state differs from the last one sent.
    void StateChanged();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void Handle(const QDBusMessage& message);
    void HandleProperties(const QDBusMessage& message);
    void AskPeerUser(const QString& peer);
    void PeerUserKnown(const QString& peer, qint64 uid);
    static QVariantMap PropertyMap(const TRemoteState& state);

    const QString appId_;
    const QString path_;
    THooks hooks_;
    QDBusConnection bus_{QString()};
    QString name_;
    bool open_ = false;
    TRemoteState sent_;
    // Each caller's user as the bus tells it; -1 while the question is out.
    QHash<QString, qint64> peerUsers_;
    QHash<QString, QList<QDBusMessage>> waiting_;
};

// Calls `method` on the lowest-numbered copy that bus serves; false when no copy answered (none
// runs, or no bus). Waits at most timeoutMs for the answer.
bool CallFirstCopy(const QDBusConnection& bus, const QString& appId, const QString& method,
                   int timeoutMs = 5000);

// The bus a new main window serves on. Until a connection is set (the program sets the session
// bus), none: windows made by tests stay off every bus.
std::optional<QDBusConnection> RemoteBusConnection();
void SetRemoteBusConnection(std::function<QDBusConnection()> connect);
