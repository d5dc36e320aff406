#pragma once
// The desktop's global shortcuts through the GlobalShortcuts portal (xdg-desktop-portal): keys
// that reach the program while another one has the keyboard. The desktop asks the user for
// the keys and keeps them; a later session of the same program gets them back without asking.
// What a shortcut does is not decided here: Activated hands over its id.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TGlobalShortcuts final : public QObject {
    Q_OBJECT
public:
    struct TShortcut {
        QString Id;
        QString Description;      // what the desktop shows the user
        QString PreferredTrigger; // a suggestion; the desktop decides
    };

    // appId: the desktop's name of this program (its desktop entry), told to the portal.
    TGlobalShortcuts(const QDBusConnection& bus, QString appId);
    ~TGlobalShortcuts() override;

    // Whether the desktop offers the interface; answered later, never blocking.
    void Probe(std::function<void(bool offered)> answer);
    // Opens a session (once) and lists what the desktop keeps bound for this program; `done`
    // gets the ids, empty when the desktop kept none or failed.
    void Restore(std::function<void(QStringList bound)> done);
    // Opens a session (once) and asks the desktop to bind the shortcuts; the desktop may ask
    // the user. `done` gets the ids the desktop bound.
    void Bind(const QList<TShortcut>& shortcuts, const QString& parentWindow,
              std::function<void(QStringList bound)> done);

    // A bound shortcut was pressed.
    std::function<void(const QString& id)> Activated;

private slots:
    void OnResponse(const QDBusMessage& message);
    void OnActivated(const QDBusMessage& message);

private:
    using TResults = std::function<void(uint response, const QVariantMap& results)>;
    // Calls a portal method whose answer comes as the Response of a request object.
    void Request(const QString& method, QVariantList arguments, QVariantMap options, TResults results);
    void WithSession(std::function<void(bool ok)> then);
    static QStringList BoundIds(const QVariantMap& results);

    QDBusConnection bus_;
    const QString appId_;
    QString session_;
    bool opening_ = false;
    QList<std::function<void(bool)>> sessionWaiters_;
    QHash<QString, TResults> pending_; // request path -> what its Response goes to
    int tokens_ = 0;
};
