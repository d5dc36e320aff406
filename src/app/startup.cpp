#include "app/startup.h"

#include "app/application.h"
#include "app/test_hold.h"

#include "core/command_messages.h"
#include "main/command_event.h"
#include "main/copies.h"
#include "main/main_form.h"
#include "platform/data_folder.h"
#include "platform/descriptor_limit.h"
#include "platform/program_folder.h"
#include "platform/remote_bus.h"
#include "platform/signals.h"
#include "platform/window_system.h"
#include "settings/app_ini.h"
#include "settings/autostart.h"
#include "settings/startup_flags.h"
#include "shared/vh_consts.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_log.h"
#include "shared/vh_message.h"

#include <QApplication>
#include <QLocale>
#include <QPixmapCache>
#include <cstdio>
#include <optional>

namespace {
constexpr int StyleCacheKb = 256;
QStringList trace;
TSystemClock systemClock;
} // namespace

const QStringList& UnitTrace()
{
    return trace;
}

void StartUnits(const QStringList& arguments)
{
    trace.clear();
    // 1. Settings store: the store, the folders, "Data.ini", then the switches.
    trace << QStringLiteral("AppIniClass");
    StartAppIniClass();
    StartupFlags = ParseStartupFlags(arguments);
    // 2. Utility library: program folder, DEBUG log, metronome file, platform flags.
    trace << QStringLiteral("VhLib");
    // "Log.txt" lives beside "Data.ini".
    StartVhLib(ProgramFolder(), DataFolder(), StartupFlags.Debug);
    // 3. Shared constants: the notice line.
    trace << QStringLiteral("VhConsts");
    StartVhConsts();
    // 4. Language tables: the list of languages and the system language.
    trace << QStringLiteral("VhLanguages");
    StartVhLanguages();
    // 5. Main: empty state only.
    trace << QStringLiteral("Main");
}

void StopUnits()
{
    // Reverse order of StartUnits.
    trace << QStringLiteral("~Main");
    trace << QStringLiteral("~VhLanguages");
    StopVhLanguages();
    trace << QStringLiteral("~VhConsts");
    StopVhConsts();
    trace << QStringLiteral("~VhLib");
    StopVhLib();
    trace << QStringLiteral("~AppIniClass");
    StopAppIniClass();
}

void PostStartupCommands(QObject* mainWindow, bool stop, bool reset, bool start)
{
    auto post = [mainWindow](int number) {
        QCoreApplication::postEvent(mainWindow, new TCommandEvent(number, CommandGuardW, CommandGuardL));
    };
    if (stop)
        post(CmdStop);
    if (reset)
        post(CmdReset);
    if (start)
        post(CmdStart);
}

void RemoveAutostart()
{
    TAutostart(AutostartService(), IsStoreEdition, QCoreApplication::applicationFilePath()).RemoveAutostart();
}

int CloseOtherCopies()
{
    return TCopies(NewCopyChannel(), QCoreApplication::applicationFilePath()).CloseOtherCopies();
}

namespace {
// 6-9: the main window, its settings step, the launch's commands and the loop; the exit code.
int RunMainWindow(TApplication& app)
{
    int result = 0;
    // 6. The main window and its settings step.
    TMainForm form(systemClock);
    // The quit signals work before anything can ask the user (a start-up error box):
    // before the loop runs, a signal closes such a box and the loop is never entered.
    bool looping = false;
    bool quitBeforeLoop = false;
    InstallQuitSignals([&] {
        if (looping) {
            form.actExitExecute();
            return;
        }
        quitBeforeLoop = true;
        CloseMessageBoxes();
    });
    form.ApplySettings();
    // From here on no save keeps the window's thread waiting for the disk or a lock; the
    // window's final save takes the writer's work back.
    if (AppIni)
        AppIni->StartBackgroundWrites();
    // 7. The launch's commands, obeyed once the loop runs, in posting order.
    PostStartupCommands(&form, StartupFlags.Stop, StartupFlags.Reset, StartupFlags.Start);
    // 8. The loop; the window shows as it starts.
    // A quit asked for before the loop runs (a signal, or Exit in a box during the settings
    // step) stands: the loop is never entered.
    if (!quitBeforeLoop && !form.IsTerminating()) {
        form.show();
        looping = true;
        result = app.exec();
    }
    // 9. The window is destroyed here, and its destructor saves what must be saved.
    return result;
}
} // namespace

int RunProgram(int argc, char** argv)
{
    // Before anything can write a message: a closed standard error must not end the program.
    IgnoreBrokenPipes();
    ChooseWindowSystem();

    RaiseDescriptorLimit();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Windows of this process meet the other running copies; test windows made elsewhere do not.
    SetCopyChannelFactory([] { return NewLocalCopyChannel(); });
    // and are driven over this user's session bus where there is one.
    SetRemoteBusConnection([] { return QDBusConnection::sessionBus(); });

    int result = 0;
    {
        // 1-3. Application object, the user's locale, the title. The units start after it, as
        // fonts, screens and sound output exist only once it does.
        std::optional<TWindowSystemStart> noDisplayGuard(std::in_place);
        TApplication app(argc, argv);
        // The style keeps each button's bevel as an image of the button's size: the big
        // buttons of a large window are nearly a megabyte, kept for the rare repaint of a
        // button. Pieces up to this size stay cached; larger ones are drawn when painted.
        QPixmapCache::setCacheLimit(StyleCacheKb);
        noDisplayGuard.reset();
        QLocale::setDefault(QLocale::system());
        // No display name: Qt would append it to every caption that does not end in it
        // ("Tickwell #2 — Tickwell").
        QApplication::setApplicationName(QStringLiteral("Tickwell"));
        QGuiApplication::setDesktopFileName(QStringLiteral(TICKWELL_APP_ID));
        InstallTestHold(&app);
        // The desktop entry's Start/Stop and Lap reach the first running copy over the bus;
        // only when none runs does this launch open a window (Start/Stop then starts it).
        const bool toggle = HasSwitch(arguments, QStringLiteral("TOGGLE"));
        if ((toggle || HasSwitch(arguments, QStringLiteral("LAP"))) &&
            CallFirstCopy(QDBusConnection::sessionBus(), QStringLiteral(TICKWELL_APP_ID),
                          toggle ? QStringLiteral("Toggle") : QStringLiteral("Lap")))
            return 0;
        StartUnits(arguments);
        if (toggle)
            StartupFlags.Start = true;
        if (!WindowsKnowTheirPosition()) {
            std::fprintf(stderr, "tickwell: %s\n", qPrintable(LangText(230, WaylandPlacementNote())));
            WriteLog(WaylandPlacementNote());
        }

        // 4. UNINSTALL removes the autostart entry; start-up goes on either way.
        if (StartupFlags.Uninstall)
            RemoveAutostart();
        // 5. CLOSE: close the other copies and end without a window.
        if (StartupFlags.Close) {
            CloseOtherCopies();
        } else {
            result = RunMainWindow(app);
        }
        StopUnits();
    }
    return result;
}
