// Not a test: puts the floating window over a running main window, in the light or night
// colours, and stays up for a few seconds so that a screenshot can be taken under Xvfb.
// Usage: floating_shots light|night
#include "floating/floating_form.h"
#include "main/main_form.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/main_form_access.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool night = argc > 1 && QByteArray(argv[1]) == "night";
    TAppIni store;
    AppIni = &store;
    TNullSoundService sound;
    SetSoundService(&sound);
    TSystemClock clock;
    {
        TMainForm main(clock);
        main.ApplySettings();
        main.move(0, 0);
        main.show();
        if (night)
            Access(main).SetLightTheme(false);
        Find<QAction>(main, "miShowFloatingWindow")->trigger();
        Access(main).FloatingForm()->move(260, 230);
        Access(main).actStartExecute();
        QTimer::singleShot(6000, &app, &QApplication::quit);
        app.exec();
        Access(main).actStopExecute();
    }
    SetSoundService(nullptr);
    AppIni = nullptr;
    return 0;
}
