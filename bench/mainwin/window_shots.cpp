// Pictures of the main window in the states worth looking at, on a fake clock, saved as PNG
// files into the folder given. Run under a display (xvfb-run) to see what X11 shows; set
// QT_SCALE_FACTOR=1.5 for the 144-DPI look. Not a test: it asserts nothing.
#include "main/main_form.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTest>
#include <QToolBar>

namespace {
TFakeClock Clock;

void Pass(TMainForm& form, qint64 ms)
{
    Clock.AdvanceMs(ms);
    Access(form).Watch().StampNow();
    Access(form).UpdateDisplay(false);
}

// The pointer on a row's delete button, arriving from the row's middle as a user's would.
void HoverDeleteButton(TMainForm& form, int row)
{
    QCoreApplication::processEvents();
    TLapsView* view = Find<TLapsView>(form, "lbAlarmView");
    const QRect rect = view->RowRect(row);
    const QPoint on = Access(form).LapsList().DeleteButtonRect(rect).center();
    QCursor::setPos(view->viewport()->mapToGlobal(on));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mouseMove(view->viewport(), on);
}

void Save(TMainForm& form, const QString& file)
{
    QCoreApplication::processEvents();
    QTest::qWait(300); // the show recheck timers
    form.grab().save(file);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    TNullSoundService sound;
    SetSoundService(&sound);
    TAppIni ini;
    AppIni = &ini;

    {
        // First-start size, five laps, the pointer on the second row's delete button.
        TMainForm form(Clock);
        form.ApplySettings();
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        Access(form).actStartExecute();
        for (int s : {12340, 11870, 12990, 12050, 11610}) {
            Pass(form, s);
            Access(form).actLapExecute();
        }
        Pass(form, 4210);
        Access(form).actStopExecute();
        QCoreApplication::processEvents();
        HoverDeleteButton(form, 1);
        Save(form, folder + QStringLiteral("/first-start-five-laps-hover%1.png").arg(suffix));

        // Narrowed until the tool bar shows images only.
        form.resize(Access(form).TextButtonWidthLimit() - 1, form.height());
        Save(form, folder + QStringLiteral("/narrow-image-only-toolbar%1.png").arg(suffix));

        // The night theme.
        form.resize(704, form.height());
        Find<QAction>(form, "actChangeTheme")->trigger();
        HoverDeleteButton(form, 1);
        Save(form, folder + QStringLiteral("/night%1.png").arg(suffix));
        Find<QAction>(form, "actChangeTheme")->trigger();
    }
    {
        // What the laps tell: marks, the statistics line and the chart, light and night, with
        // a dozen laps and with 100 000 (more laps than the chart has pixels), the last laps
        // taken one by one as keys take them.
        TMainForm form(Clock);
        form.ApplySettings();
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        Access(form).SetLapsHeight(300);
        Find<QAction>(form, "miShowLapChart")->trigger();
        Access(form).actStartExecute();
        quint32 seed = 12345;
        const auto lapMs = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return 9000 + static_cast<qint64>(seed >> 20) % 4000;
        };
        for (int i = 0; i < 12; ++i) {
            Pass(form, lapMs());
            Access(form).actLapExecute();
        }
        Pass(form, 2500);
        Save(form, folder + QStringLiteral("/lap-chart-dozen%1.png").arg(suffix));
        Find<QAction>(form, "actChangeTheme")->trigger();
        Save(form, folder + QStringLiteral("/lap-chart-dozen-night%1.png").arg(suffix));
        Find<QAction>(form, "actChangeTheme")->trigger();

        TStopwatch& watch = Access(form).Watch();
        qint64 addedMs = 0;
        double total = watch.NowStamp.load() - watch.StartStamp;
        for (int i = 0; i < 100000 - 24; ++i) {
            const qint64 ms = lapMs();
            addedMs += ms;
            watch.Laps.append(total += ms / MsPerDay);
        }
        watch.LapStartStamp = watch.StartStamp + total;
        Access(form).LapsList().LapsReplaced();
        Access(form).LapsChanged();
        Clock.AdvanceMs(addedMs);
        for (int i = 0; i < 12; ++i) {
            Pass(form, lapMs());
            Access(form).actLapExecute();
        }
        Save(form, folder + QStringLiteral("/lap-chart-many%1.png").arg(suffix));
        Find<QAction>(form, "actChangeTheme")->trigger();
        Save(form, folder + QStringLiteral("/lap-chart-many-night%1.png").arg(suffix));
        Find<QAction>(form, "actChangeTheme")->trigger();
        Access(form).actStopExecute();
    }
    {
        // The whole screen with a total past one day.
        TMainForm form(Clock);
        form.ApplySettings();
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        form.setGeometry(form.screen()->availableGeometry());
        Access(form).actStartExecute();
        Pass(form, 3'600'000);
        Access(form).actLapExecute();
        Pass(form, 86'400'000 - 3'600'000 + 5'250);
        Access(form).actLapExecute();
        Pass(form, 61'230);
        Access(form).actStopExecute();
        Save(form, folder + QStringLiteral("/full-size-one-day%1.png").arg(suffix));
    }
    AppIni = nullptr;
    SetSoundService(nullptr);
    return 0;
}
