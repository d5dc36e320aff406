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
            .State =
                [this] {
                    TRemoteState s;
                    s.Running = Watch.Running;
                    s.Clear = Watch.IsClear;
                    // A fresh reading while running: the property is read between display passes.
                    s.ElapsedMs =
                        WholeMs(Watch.Running ? Watch.Clock().Now() - Watch.StartStamp : Watch.Total());
                    s.LapCount = static_cast<quint32>(Watch.Laps.size());
                    if (!Watch.Laps.isEmpty())
                        s.LastLapMs =
                            WholeMs(Watch.Laps.last() -
                                    (Watch.Laps.size() > 1 ? Watch.Laps.at(Watch.Laps.size() - 2) : 0));
                    s.Copy = static_cast<quint32>(InstanceNumber());
                    return s;
                },
            .Start = [this] { actStartExecute(); },
            .Stop = [this] { actStopExecute(); },
            .Toggle = [this] { btnStartClick(); },
            .Lap = [this] { actLapExecute(); },
            .Reset = [this] { actResetExecute(); },
            .DeleteLastLap = [this] { LapsList.DeleteNewest(); },
            .ShowWindow = [this] { pmitOpenClick(); },
            .ToggleFloatingWindow = [this] { miShowFloatingWindowClick(); },
            .ShowShortcutsItem = [this](bool offered) { miGlobalShortcuts->setVisible(offered); },
            .Shortcuts =
                [this] {
                    auto plain = [](const QAction* a) { return QString(a->text()).remove(QLatin1Char('&')); };
                    return QList<TGlobalShortcuts::TShortcut>{
                        {QStringLiteral("start-stop"),
                         plain(actStart) + QLatin1Char('/') + plain(actStop),
                         {}},
                        {QStringLiteral("lap"), plain(actLap), {}},
                        {QStringLiteral("reset"), plain(actReset), {}},
                    };
                },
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
