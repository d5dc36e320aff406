#pragma once
// Control from outside the window: the calls of the copy's session-bus object
// (platform/remote_bus.h) become the window's commands. Each runs on the window's command
// road, after whatever is in progress, and only where its key would (Lap while running, Reset
// while stopped with something to clear); the reply says what happened. It holds no state of
// its own and does not know the window: everything goes through the hooks.
//
// The desktop's global shortcuts (platform/global_shortcuts.h) run the same way: Start/Stop,
// Lap and Reset. Only copy 1 binds them, so one key press drives one stopwatch.
#include "platform/global_shortcuts.h"
#include "platform/remote_bus.h"

#include <QString>
#include <functional>
#include <memory>

class TRemoteControl {
public:
    struct THooks {
        // Runs a command in the window's order (after the one in progress).
        std::function<void(std::function<void()>)> Obey;
        std::function<TRemoteState()> State;
        std::function<void()> Start, Stop, Toggle, Lap, Reset, DeleteLastLap, ShowWindow,
            ToggleFloatingWindow;

        // Global shortcuts: the menu item shown when the desktop offers them, the texts the
        // desktop shows for them, the window they are asked for, and whether the desktop
        // bound them once (so a later start restores them without asking).
        std::function<void(bool offered)> ShowShortcutsItem;
        std::function<QList<TGlobalShortcuts::TShortcut>()> Shortcuts;
        std::function<QString()> ParentWindow;
        std::function<bool()> ShortcutsBound;
        std::function<void()> RememberShortcutsBound;
    };

    TRemoteControl(QString appId, THooks hooks);
    ~TRemoteControl();

    // Serves copy `copy` on bus; false, with why, where it cannot.
    bool Open(const QDBusConnection& bus, int copy, QString* why = nullptr);
    // Asks the desktop whether it offers global shortcuts and, where they were bound before,
    // takes them up again. Copy 1 only.
    void OpenGlobalShortcuts(const QDBusConnection& bus, int copy);
    // The menu item: the desktop asks the user for the keys.
    void BindGlobalShortcuts();
    // A global shortcut was pressed: its command takes the road of a call, unanswered.
    void Shortcut(const QString& id);
    // The watch changed (or may have): the bus hears of it when it did.
    void StateChanged();
    // A call as the bus hands it over; the reply comes once the command had its turn.
    void Call(const QString& method, const TRemoteBus::TReply& reply);

    // Why a method does nothing in this state; empty when it applies.
    static QString Refusal(const QString& method, const TRemoteState& state);

private:
    void Run(const QString& method);
    static QString Note(const QString& method, const TRemoteState& state);

    const QString appId_;
    THooks hooks_;
    std::unique_ptr<TRemoteBus> bus_;
    std::unique_ptr<TGlobalShortcuts> shortcuts_;
};
