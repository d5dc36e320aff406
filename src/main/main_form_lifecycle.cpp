// The main window's life: what creation prepares, the settings step in its fixed order, the
// show recheck, close and destroy, and the deferred save of placement and options.
#include "main/main_form.h"

#include "floating/floating_form.h"
#include "main/app_events.h"
#include "main/image_lists.h"
#include "main/readout_label.h"
#include "main/remote_control.h"
#include "main/tracking_tip.h"
#include "main/user_message.h"
#include "platform/desktop_theme.h"
#include "platform/file_store.h"
#include "platform/journal_file.h"
#include "settings/settings_schema.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
QTimer* OneShotTimer(QObject* owner, const char* name, int intervalMs)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setSingleShot(true);
    timer->setInterval(intervalMs);
    return timer;
}
} // namespace

void TMainForm::FormCreate()
{
    // 1. The refresh thread, paused until the first start.
    RefreshThread = std::make_unique<TTimerThread>(this, TTimerThread::Hooks{
                                                             [this] { Watch.StampNow(); },
                                                             [this] {
                                                                 if (!destroying_)
                                                                     UpdateDisplay(true);
                                                             },
                                                             [this] { return RefreshInterval.load(); },
                                                         });
    // 2. The digits font, for this process only; its face name goes to the readouts in the
    //    settings step.
    static const bool digitsLoaded = LoadResourceFont(QStringLiteral("A_DIGITS"));
    Q_UNUSED(digitsLoaded);
    // 3. Initial values, in creation order.
    ButtonImages = &ilMain16();
    Watch.Running = false;
    LightTheme = true;
    HighContrast = false;
    TextButtonWidthLimit = 382;
    BellriseButtonWidthLimit = 462;
    RefreshInterval = 33;
    FullScreen = false;
    StayOnTop = false;
    Watch.LastReadoutLength = 0;
    TimeFormat = 1;
    Watch.LastTickSecond = 0;
    Watch.ShowDays = false;
    Watch.ShowHours = false;
    Watch.StampNow();

    tmrSaveResults = OneShotTimer(this, "tmrSaveResults", 1000);
    ConnectStateSaving();
    tmrLazySaveSettings = OneShotTimer(this, "tmrLazySaveSettings", 3000);
    connect(tmrLazySaveSettings, &QTimer::timeout, this, &TMainForm::tmrLazySaveSettingsTimer);
    tmrRecheckAfterShow = OneShotTimer(this, "tmrRecheckAfterShow", 50);
    connect(tmrRecheckAfterShow, &QTimer::timeout, this, &TMainForm::tmrRecheckAfterShowTimer);

    // The designed client area, 704 x 521 below the menu bar; first start centres it later.
    resize(704, 521 + menuBar()->sizeHint().height());
    ApplyImages();
    // Key preview: the window sees Escape before the focused control does.
    qApp->installEventFilter(this);

    // 4. Language set-up.
    BuildLanguageMenu();
    // 5. The application's events, the tooltip and the command road.
    CreateAppEvents();
}

void TMainForm::ApplySettings()
{
    // 1. The store edition shows the rate button instead of the sibling product and donations.
    if (IsStoreEdition)
        ShowStoreEditionItems();
    // 2. The floating window, hidden.
    if (!FloatingForm)
        CreateFloatingForm();
    // 3. System settings and the theme.
    RefreshSystemSettings();
    SetLightTheme(Settings::LightTheme.ReadOr(AppIni, AppsUseLightTheme()));
    // 4. The digits face for both readouts.
    for (TReadoutLabel* l : {lblTime, lblTimeLap}) {
        QFont f = l->font();
        f.setFamily(DigitsFontName());
        l->setFont(f);
    }
    // 5. Placement: the design centres the window; a stored placement wins.
    CenterOnWorkArea(this);
    if (AppIni)
        LoadWindowPlacement(*AppIni, this, Settings::MainFormPlacement.Name());
    // 6. From here on the copy number, and with it the prefix, is known.
    PlaceBesideCopies();
    // 7. Clear state, zero readouts.
    actResetExecute();
    // 8.
    actAutostart->setChecked(IsAutostartOn());
    // 9. The laps panel: about a third of the client height unless stored.
    ArrangePanels();
    SetLapsHeight(Settings::LapsHeight.ReadOr(AppIni, static_cast<int>(ClientHeight() / 2.8)));
    SetWantedLapsHeight(LapsHeight());
    // 10.
    miShowFloatingWindow->setChecked(Settings::ShowFloatingWindow.Read(AppIni));
    // 11.
    TimeFormat = Settings::TimeFormat.Read(AppIni);
    if (auto* item = findChild<QAction*>(QStringLiteral("miTimeFormat%1").arg(TimeFormat)))
        item->setChecked(true);
    // 12. Commands from other copies, and from the session bus.
    AllowCommandMessages();
    OpenRemoteControl();
    // 13. The floating window's placement; shown when its option is on.
    FloatingLoadSettings();
    if (miShowFloatingWindow->isChecked() && FloatingForm)
        FloatingForm->show();
    // 14. The saved stopwatch state; it may start the stopwatch.
    LoadStopwatchState();
    // 15.
    miMetronomeOn->setChecked(Settings::MetronomeOn.Read(AppIni));
    // The sound output is made once the window is up, before the first tick needs it.
    if (miMetronomeOn->isChecked())
        QTimer::singleShot(0, this, [] { PrepareSound(); });
    miMarkLaps->setChecked(Settings::MarkLaps.Read(AppIni));
    miShowLapChart->setChecked(Settings::ShowLapChart.Read(AppIni));
    LapsChanged();
    FindPreviousRun();
    UpdateActionStates();
    // 16.
    SetStayOnTop(Settings::StayOnTop.ReadOr(AppIni, StayOnTop));
    // 17.
    if (AppIni && !Settings::FirstStarted.Read(AppIni))
        NoteFirstStart();
    // 18.
    StartupDone = true;
    UpdateToolbarThresholds();
    // The desktop announces changes of its colour scheme and contrast; follow them live.
    DesktopTheme().SetChangedHandler([this] { RefreshSystemSettings(); });
    DeferBusySettingsWrites();
}

void TMainForm::ShowStoreEditionItems()
{
    tbBellriseItem->setVisible(false);
    tbSeprBellrise->setVisible(false);
    tbDonate->setVisible(false);
    actDonate->setVisible(false);
    actRate->setVisible(true);
}

void TMainForm::NoteFirstStart()
{
    // A data file that cannot be written (a full disk) must not keep the program from
    // starting: the user is told, and the stopwatch still works.
    try {
        Settings::FirstStarted.Write(AppIni, true);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
    if (Settings::FirstStarted.Read(AppIni) && IsStoreEdition) {
        actHelpExecute();
        QThread::msleep(1500);
    }
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (e->spontaneous())
        return;
    FitToWorkArea(this);
    KeepOnWorkArea(this);
    tmrRecheckAfterShow->start();
}

void TMainForm::tmrRecheckAfterShowTimer()
{
    tmrRecheckAfterShow->stop();
    pnlTopResize();
    if (tmrRecheckAfterShow->interval() == 200) {
        KeepPanelHeights();
        return;
    }
    tmrRecheckAfterShow->setInterval(200);
    tmrRecheckAfterShow->start();
}

TMainForm::~TMainForm()
{
    // Let the thread go first, so no update reaches a half-destroyed window.
    destroying_ = true;
    Terminating = true;
    // No call from the bus reaches a window on its way out.
    Remote.reset();
    qApp->removeEventFilter(this);
    DesktopTheme().SetChangedHandler({});
    // The waits below service events; none of them reaches this window's handlers any more.
    if (aeMain)
        aeMain->SetHooks({});
    if (RefreshThread)
        RefreshThread->StopThread();
    FinalSave();
    journal_.reset(); // what is queued reaches the disk first (unless a failed save still holds it)
    SetBackgroundErrorHandler(nullptr);
    RefreshThread.reset();
    DestroyFloatingForm();
}

void TMainForm::tmrLazySaveSettingsTimer()
{
    tmrLazySaveSettings->stop();
    if (!AppIni)
        return;
    try {
        TAppIniUpdate batch(*AppIni);
        Settings::ShowFloatingWindow.Write(AppIni, miShowFloatingWindow->isChecked());
        // In full screen the placement from before it stays stored.
        if (!FullScreen)
            SaveWindowPlacement(*AppIni, this, Settings::MainFormPlacement.Name());
        // The user's choice, not what a short window left of it.
        Settings::LapsHeight.Write(AppIni, WantedLapsHeight());
    } catch (const std::exception& e) {
        // The next save tries again; at the end there is none, and the message says so.
        if (Terminating) {
            aeMainException(std::runtime_error(
                (QLatin1Char(' ') +
                 LangText(215, QStringLiteral("The window's place and options could not be saved (%1).")))
                    .arg(UserReason(e))
                    .toStdString()));
        }
    }
}

void TMainForm::pnlTopClick()
{
    if (FullScreen)
        SetFullScreen(false);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        // Key preview: Escape leaves full screen whichever control has the focus.
        if (FullScreen && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == this) {
            SetFullScreen(false);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == pnlTop)
            pnlTopClick();
        break;
    case QEvent::Resize:
        if (watched == pnlTop) {
            PlaceReadouts();
            pnlTopResize();
        } else if (watched == pnlLaps) {
            pnlLapsResize();
        } else if (watched == centralWidget()) {
            ArrangePanels();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}
