// Not a test: a main window with eight laps, the fastest and slowest marked, the statistics
// line and the lap chart, in the light, night or high-contrast look, up for a few seconds so
// that a screenshot can be taken under Xvfb.
// Usage: lap_story_shots light|night|contrast|page (page: writes the printable page into the
// documents folder and says where, for a browser to render)
#include "main/main_form.h"
#include "platform/desktop_theme.h"
#include "platform/shell_open.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_desktop_theme.h"
#include "support/fakes/fake_shell_open.h"
#include "support/main_form_access.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray look = argc > 1 ? QByteArray(argv[1]) : QByteArray("light");
    TFakeDesktopTheme desktop;
    if (look == "contrast") {
        // A dark high-contrast scheme, as the desktop would hand it over.
        QPalette p;
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::ButtonText, Qt::white);
        p.setColor(QPalette::Button, Qt::black);
        p.setColor(QPalette::Highlight, QColor(0, 255, 255));
        p.setColor(QPalette::HighlightedText, Qt::black);
        p.setColor(QPalette::Mid, QColor(192, 192, 192));
        QApplication::setPalette(p);
        desktop.highContrast = true;
        desktop.paletteLight = false;
    }
    SetDesktopTheme(&desktop);
    TAppIni store;
    AppIni = &store;
    store.WriteBool(QStringLiteral("FirstStarted"), true);
    store.WriteBool(QStringLiteral("ShowLapChart"), true);
    store.WriteBool(QStringLiteral("LightTheme"), look != "night");
    TNullSoundService sound;
    SetSoundService(&sound);
    TFakeClock clock;
    {
        TMainForm main(clock);
        main.ApplySettings();
        main.setGeometry(0, 0, 700, 660);
        main.show();
        Access(main).SetLapsHeight(360);
        Access(main).actStartExecute();
        for (qint64 ms : {61234, 58760, 64310, 57020, 66890, 59900, 60450, 62010}) {
            clock.AdvanceMs(ms);
            Access(main).actLapExecute();
        }
        clock.AdvanceMs(12345);
        Access(main).Watch().StampNow();
        Access(main).actStopExecute();
        Access(main).UpdateDisplay(false);
        if (look == "page") {
            TFakeShellOpenService shell;
            SetShellOpenService(&shell);
            Access(main).WriteHtmlPage();
            SetShellOpenService(nullptr);
            std::printf("%s\n", qPrintable(Access(main).HtmlPageFileName()));
            AppIni = nullptr;
            return 0;
        }
        QTimer::singleShot(5000, &app, &QApplication::quit);
        app.exec();
    }
    SetSoundService(nullptr);
    SetDesktopTheme(nullptr);
    AppIni = nullptr;
    return 0;
}
