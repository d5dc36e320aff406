// The main window's side of control from outside: the session-bus calls run the same handlers
// as the keys, on the same command road (main/remote_control.h).
#include "main/main_form.h"

#include "main/remote_control.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "settings/settings_schema.h"
#include "shared/vh_log.h"

#include <QAction>
#include <QGuiApplication>
#include <algorithm>
#include <optional>

namespace {
quint64 WholeMs(double days)
{
    return static_cast<quint64>(std::max<qint64>(0, RoundToMs(days)));
}

TRemoteState RemoteStateOf(const TStopwatch& watch)
{
    TRemoteState s;
    s.Running = watch.Running;
    s.Clear = watch.IsClear;
    // A fresh reading while running: the property is read between display passes.
    s.ElapsedMs = WholeMs(watch.Running ? watch.Clock().Now() - watch.StartStamp : watch.Total());
    s.LapCount = static_cast<quint32>(watch.Laps.size());
    if (!watch.Laps.isEmpty())
        s.LastLapMs =
            WholeMs(watch.Laps.last() - (watch.Laps.size() > 1 ? watch.Laps.at(watch.Laps.size() - 2) : 0));
    s.Copy = static_cast<quint32>(InstanceNumber());
    return s;
}

// The desktop's list of our shortcuts, named by the actions' captions without their marks.
QList<TGlobalShortcuts::TShortcut> ShortcutsOf(const QAction* start, const QAction* stop, const QAction* lap,
                                               const QAction* reset)
{
    auto plain = [](const QAction* a) { return QString(a->text()).remove(QLatin1Char('&')); };
    return {
        {QStringLiteral("start-stop"), plain(start) + QLatin1Char('/') + plain(stop), {}},
        {QStringLiteral("lap"), plain(lap), {}},
        {QStringLiteral("reset"), plain(reset), {}},
    };
}
} // namespace

void TMainForm::OpenRemoteControl()
{
    const std::optional<QDBusConnection> bus = RemoteBusConnection();
    if (!bus)
        return; // a window made by a test: on no bus
    Remote = std::make_unique<TRemoteControl>(
        QStringLiteral(TICKWELL_APP_ID),
        TRemoteControl::THooks{
            .Obey = [this](std::function<void()> command) { Obey(std::move(command)); },
            .State = [this] { return RemoteStateOf(Watch); },
            .Start = [this] { actStartExecute(); },
            .Stop = [this] { actStopExecute(); },
            .Toggle = [this] { btnStartClick(); },
            .Lap = [this] { actLapExecute(); },
            .Reset = [this] { actResetExecute(); },
            .DeleteLastLap = [this] { LapsList.DeleteNewest(); },
            .ShowWindow = [this] { pmitOpenClick(); },
            .ToggleFloatingWindow = [this] { miShowFloatingWindowClick(); },
            .ShowShortcutsItem = [this](bool offered) { miGlobalShortcuts->setVisible(offered); },
            .Shortcuts = [this] { return ShortcutsOf(actStart, actStop, actLap, actReset); },
            .ParentWindow =
                [this] {
                    // The desktop places its question over this window; X11 names it by its id.
                    return QGuiApplication::platformName() == QStringLiteral("xcb")
                               ? QStringLiteral("x11:") + QString::number(winId(), 16)
                               : QString();
                },
            .ShortcutsBound = [] { return Settings::GlobalShortcuts.Read(AppIni); },
            .RememberShortcutsBound =
                [] {
                    try {
                        Settings::GlobalShortcuts.Write(AppIni, true);
                    } catch (const std::exception& e) {
                        HandleBackgroundError(e);
                    }
                },
        });
    // Without a bus the program works as before: the keys, the menus and the copies channel.
    QString why;
    if (!Remote->Open(*bus, InstanceNumber(), &why))
        WriteLog(QStringLiteral("Remote control off: ") + why);
    Remote->OpenGlobalShortcuts(*bus, InstanceNumber());
}

void TMainForm::miGlobalShortcutsClick()
{
    if (Remote)
        Remote->BindGlobalShortcuts();
}
