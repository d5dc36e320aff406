/*
 * Turns session-bus calls and global-shortcut presses into the window's commands through the
 * hooks. The constructor builds the bus object and routes its calls into Call. Call wraps the
 * command in a closure and hands it to Obey, or runs it at once when Obey is empty. The closure
 * checks Refusal against the state at its turn, runs the matching hook and replies with Note.
 * Shortcut maps an id to a method and takes the same path with a reply that is thrown away.
 * BindGlobalShortcuts does nothing until OpenGlobalShortcuts has created shortcuts_ for copy 1.
 */
#include "main/remote_control.h"

#include "shared/vh_log.h"

#include <QHash>

TRemoteControl::TRemoteControl(QString appId, THooks hooks)
    : appId_(std::move(appId)), hooks_(std::move(hooks))
{
    // The bus's state hook falls back to a default TRemoteState when no State hook is set.
    bus_ = std::make_unique<TRemoteBus>(
        appId_, TRemoteBus::THooks{
                    [this](const QString& method, TRemoteBus::TReply reply) { Call(method, reply); },
                    [this] { return hooks_.State ? hooks_.State() : TRemoteState(); },
                });
}

TRemoteControl::~TRemoteControl() = default;

bool TRemoteControl::Open(const QDBusConnection& bus, int copy, QString* why)
{
    return bus_->Open(bus, copy, why);
}

void TRemoteControl::StateChanged()
{
    bus_->StateChanged();
}

QString TRemoteControl::Refusal(const QString& method, const TRemoteState& state)
{
    // The guards of the keys: an action that is disabled does nothing.
    if (method == QStringLiteral("Start") && state.Running)
        return QStringLiteral("already running");
    // The rules are checked in this order, so Reset while running reports "running; stop first"
    // even when the watch is also clear.
    if ((method == QStringLiteral("Stop") || method == QStringLiteral("Lap")) && !state.Running)
        return QStringLiteral("not running");
    if (method == QStringLiteral("Reset") && state.Running)
        return QStringLiteral("running; stop first");
    if (method == QStringLiteral("Reset") && state.Clear)
        return QStringLiteral("already clear");
    if (method == QStringLiteral("DeleteLastLap") && state.LapCount == 0)
        return QStringLiteral("no laps");
    return {};
}

QString TRemoteControl::Note(const QString& method, const TRemoteState& state)
{
    if (method == QStringLiteral("Lap"))
        return QStringLiteral("lap %1").arg(state.LapCount);
    if (method == QStringLiteral("DeleteLastLap"))
        return QStringLiteral("%1 laps left").arg(state.LapCount);
    if (method == QStringLiteral("Reset"))
        return QStringLiteral("clear");
    if (method == QStringLiteral("ShowWindow") || method == QStringLiteral("ToggleFloatingWindow"))
        return QStringLiteral("done");
    // Start, Stop and Toggle, and any other method, report the state after the command ran.
    return state.Running ? QStringLiteral("running") : QStringLiteral("stopped");
}

void TRemoteControl::Run(const QString& method)
{
    const std::pair<const char*, const std::function<void()>*> table[] = {
        {"Start", &hooks_.Start},           {"Stop", &hooks_.Stop},
        {"Toggle", &hooks_.Toggle},         {"Lap", &hooks_.Lap},
        {"Reset", &hooks_.Reset},           {"DeleteLastLap", &hooks_.DeleteLastLap},
        {"ShowWindow", &hooks_.ShowWindow}, {"ToggleFloatingWindow", &hooks_.ToggleFloatingWindow},
    };
    for (const auto& [name, hook] : table) {
        // A method with no entry or an empty hook runs nothing.
        if (method == QLatin1String(name) && *hook)
            (*hook)();
    }
}

void TRemoteControl::Call(const QString& method, const TRemoteBus::TReply& reply)
{
    // Method and reply are captured by value because Obey may run the closure after Call has
    // returned.
    auto command = [this, method, reply] {
        // By its turn the state may differ from when the call came (a stop was finishing).
        const QString refusal = Refusal(method, hooks_.State());
        if (!refusal.isEmpty()) {
            reply(false, refusal);
            return;
        }
        try {
            Run(method);
        } catch (...) {
            // The error takes the window's error path; the caller is not left waiting.
            reply(false, QStringLiteral("failed"));
            // Reply first, then rethrow, so the caller gets an answer and the exception still
            // reaches the caller of the closure.
            throw;
        }
        // The state is read again after the command, so Lap reports the new lap count.
        reply(true, Note(method, hooks_.State()));
    };
    if (hooks_.Obey)
        hooks_.Obey(command);
    else
        command();
}

void TRemoteControl::OpenGlobalShortcuts(const QDBusConnection& bus, int copy)
{
    // Only copy 1 on a live connection takes shortcuts; otherwise shortcuts_ stays empty.
    if (copy != 1 || !bus.isConnected())
        return;
    shortcuts_ = std::make_unique<TGlobalShortcuts>(bus, appId_);
    shortcuts_->Activated = [this](const QString& id) { Shortcut(id); };
    shortcuts_->Probe([this](bool offered) {
        if (hooks_.ShowShortcutsItem)
            hooks_.ShowShortcutsItem(offered);
        // Keys are restored only when the desktop offers them and ShortcutsBound says they were
        // bound before.
        if (!offered || !hooks_.ShortcutsBound || !hooks_.ShortcutsBound())
            return;
        // The desktop keeps the keys; a new session gets them back without asking the user.
        shortcuts_->Restore([](const QStringList& bound) {
            WriteLog(QStringLiteral("Global shortcuts restored: ") + bound.join(QLatin1Char(',')));
        });
    });
}

void TRemoteControl::BindGlobalShortcuts()
{
    if (!shortcuts_ || !hooks_.Shortcuts)
        return;
    shortcuts_->Bind(hooks_.Shortcuts(), hooks_.ParentWindow ? hooks_.ParentWindow() : QString(),
                     [this](const QStringList& bound) {
                         WriteLog(QStringLiteral("Global shortcuts bound: ") + bound.join(QLatin1Char(',')));
                         // The binding is remembered only when the desktop bound at least one key.
                         if (!bound.isEmpty() && hooks_.RememberShortcutsBound)
                             hooks_.RememberShortcutsBound();
                     });
}

void TRemoteControl::Shortcut(const QString& id)
{
    static const QHash<QString, QString> methods{
        {QStringLiteral("start-stop"), QStringLiteral("Toggle")},
        {QStringLiteral("lap"), QStringLiteral("Lap")},
        {QStringLiteral("reset"), QStringLiteral("Reset")},
    };
    const QString method = methods.value(id);
    // Unknown ids map to an empty method and are dropped.
    if (!method.isEmpty())
        Call(method, [](bool, const QString&) {});
}
