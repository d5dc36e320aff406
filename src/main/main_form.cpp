// Creation of the main window: actions, menus, tool bar, controls, command messages.
#include "main/main_form.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include "floating/floating_form.h"
#include "main/image_lists.h"
#include "main/lap_chart_view.h"
#include "main/readout_label.h"
#include "main/remote_control.h"
#include "main/splitter_bar.h"
#include "main/state_save_schedule.h"
#include "main/tracking_tip.h"
#include "platform/journal_file.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_theme.h"
#include "shared/vh_web.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Building runs in dependency order. The menus and tool bar add actions that CreateActions and
// CreateExportActions made, and the laps panel in CreateControls takes the pop-up menu that
// CreateMenus made. Translate and FormCreate run last, once every control exists.
TMainForm::TMainForm(const IClock& clock, QWidget* parent) : QMainWindow(parent), TVhForm(this), Watch(clock)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Tickwell"));
    setWindowIcon(AppIcon());
    TimeSeparator = LocaleTimeSeparator(QLocale());
    // ApplyImages and SetActionImage dereference ButtonImages, so it is set before any control
    // asks for an icon.
    ButtonImages = &ilMain16();

    CreateActions();
    CreateExportActions();
    // Registering an action with its image index lets ApplyImages set its icon again for the
    // current theme. The export actions are made outside CreateActions, so their indices are added
    // here.
    for (auto [action, image] : {std::pair{actCopy, 10}, {actSave, 4}, {actLoad, 19}, {actPrint, 5}})
        actionImages_.insert(action, image);
    CreateMenus();
    CreateToolBar();
    CreateControls();
    // The maker's site may answer after the window is up; the action appears then.
    connect(&OnlineButtonCheck(), &TOnlineButtonCheck::Answered, this, &TMainForm::ApplyOnlineButton);
    Translate();
    FormCreate();
}

// Builds every action through one helper and keeps the ones whose command has to wait its turn
// behind the command serializer.
void TMainForm::CreateActions()
{
    auto make = [this](const char* name, const QString& caption, const QKeySequence& key, int image,
                       auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        // An application-wide shortcut fires whichever of the program's windows has the focus, not
        // only when the main window is active.
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, handler);
        // An action added to the window keeps its key live even when no visible menu or button
        // holds it.
        addAction(a);
        // An image of -1 means the action gets no icon and no entry in actionImages_.
        if (image >= 0)
            actionImages_.insert(a, image);
        return a;
    };
    // Ctrl+Q ends the program as Exit does, as on every other desktop program.
    actExit = make("actExit", LangText(9, QStringLiteral("Exit")), QKeySequence::Quit, 12,
                   &TMainForm::actExitExecute);
    actStart =
        make("actStart", LangText(64, QStringLiteral("Start")), Qt::Key_F2, 14, &TMainForm::actStartExecute);
    actStop =
        make("actStop", LangText(65, QStringLiteral("Stop")), Qt::Key_F3, 15, &TMainForm::actStopExecute);
    // The stopwatch starts stopped, so Stop, Lap, Delete and Undo start disabled.
    actStop->setEnabled(false);
    actLap = make("actLap", LangText(99, QStringLiteral("Lap")), Qt::Key_F4, 0, &TMainForm::actLapExecute);
    actLap->setEnabled(false);
    actReset =
        make("actReset", LangText(67, QStringLiteral("Reset")), Qt::Key_F5, 6, &TMainForm::actResetExecute);
    // Keys, menus and the floating window's buttons reach the stopwatch through these four, so
    // they wait for the command in progress.
    ObeyAction(actStart, &TMainForm::actStartExecute);
    ObeyAction(actStop, &TMainForm::actStopExecute);
    ObeyAction(actLap, &TMainForm::actLapExecute);
    ObeyAction(actReset, &TMainForm::actResetExecute);
    actDelete = make("actDelete", LangText(3, QStringLiteral("Delete")), {}, 2, &TMainForm::actDeleteExecute);
    actDelete->setEnabled(false);
    // A deletion moves the lap start stamp: it waits for a command in progress too.
    ObeyAction(actDelete, &TMainForm::actDeleteExecute);
    actUndo = make("actUndo", LangText(195, QStringLiteral("Undo")), QKeySequence(Qt::CTRL | Qt::Key_Z), -1,
                   &TMainForm::actUndoExecute);
    actUndo->setEnabled(false);
    ObeyAction(actUndo, &TMainForm::actUndoExecute);
    actOpenWebsite = make("actOpenWebsite", LangText(177, QStringLiteral("Online Stopwatch")), {}, 20,
                          &TMainForm::actOpenWebsiteExecute);
    actHomePage = make("actHomePage", ProductText(166, "%1 Home Page", "Tickwell"), {}, 11,
                       &TMainForm::actHomePageExecute);
    actHelp =
        make("actHelp", LangText(12, QStringLiteral("Help")), Qt::Key_F1, 9, &TMainForm::actHelpExecute);
    actDonate =
        make("actDonate", LangText(116, QStringLiteral("Donate")), {}, 16, &TMainForm::actDonateExecute);
    actRate =
        make("actRate", LangText(186, QStringLiteral("Rate and review")), {}, 30, &TMainForm::actRateExecute);
    // Rate starts hidden; its menu item and tool button follow the action's visibility.
    actRate->setVisible(false);
    actBellrise = make("actBellrise", ProductText(166, "%1 Home Page", "Bellrise"), {}, 17,
                       &TMainForm::actBellriseExecute);
    actAutostart = make("actAutostart", ProductText(42, "Run %1 at startup", "Tickwell"), {}, -1,
                        &TMainForm::actAutostartExecute);
    actAutostart->setCheckable(true);
    actFullscreen = make("actFullscreen", LangText(123, QStringLiteral("Full Screen")), Qt::Key_F11, 18,
                         &TMainForm::actFullscreenExecute);
    actChangeTheme = make("actChangeTheme", LangText(125, QStringLiteral("Night Mode")), {}, 27,
                          &TMainForm::actChangeThemeExecute);
    actChangeTheme->setCheckable(true);
    // With an empty caption and no menu or button holding it, this action is reached only by its
    // three-modifier key.
    actCreateScreenshots =
        make("actCreateScreenshots", QString(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_K), -1,
             &TMainForm::actCreateScreenshotsExecute);
}

namespace {
// Adds items in order; a null entry is a separator.
void AddItems(QMenu* menu, std::initializer_list<QAction*> items)
{
    // Each null in the list becomes a separator, so {a, nullptr, b} gives a, a line, then b.
    for (QAction* item : items) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
}

QMenu* AddMenu(QMenuBar* bar, const QString& caption, const char* name)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Only the checkable item is made here; callers connect its triggered signal themselves.
QAction* AddCheckItem(QMenu* menu, const QString& caption, const char* name)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    return item;
}
} // namespace

// The action pointers must already be set, since the menus take them in list order. pmMain,
// holding only Delete, is the laps list's pop-up and is handed over in CreateLapsPanel.
void TMainForm::CreateMenus()
{
    QMenuBar* mmMain = menuBar();
    mmMain->setObjectName(QStringLiteral("mmMain"));

    miFile = AddMenu(mmMain, LangText(13, QStringLiteral("File")), "miFile");
    AddItems(miFile, {actCopy, nullptr, actSave, actLoad, nullptr, actPrint, nullptr, actExit});

    miStopwatch = AddMenu(mmMain, LangText(57, QStringLiteral("Stopwatch")), "miStopwatch");
    AddItems(miStopwatch, {actStart, actStop, nullptr, actLap, actReset, nullptr, actOpenWebsite, nullptr,
                           actDelete, actUndo});

    miOptions = AddMenu(mmMain, LangText(104, QStringLiteral("Options")), "miOptions");
    CreateOptionsMenu();

    miHelps = AddMenu(mmMain, LangText(12, QStringLiteral("Help")), "miHelps");
    AddItems(miHelps, {actHelp, nullptr, actHomePage, actBellrise, nullptr, actRate, actDonate});

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addAction(actDelete);
    // pmiDelete is the same action as actDelete, not a separate item.
    pmiDelete = actDelete;
}

void TMainForm::CreateOptionsMenu()
{
    miTimeFormat = miOptions->addMenu(LangText(184, QStringLiteral("Time format")));
    miTimeFormat->setObjectName(QStringLiteral("miTimeFormat"));
    TimeFormatGroup = new QActionGroup(this);
    TimeFormatGroup->setObjectName(QStringLiteral("TimeFormatGroup"));
    TimeFormatGroup->setExclusive(true);
    // Each caption's position, 0 to 3, is the time format it selects.
    const char* captions[4] = {"00:00.000", "00:00.00", "00:00.0", "00:00"};
    for (int i = 0; i < 4; ++i) {
        QAction* item = miTimeFormat->addAction(QLatin1String(captions[i]));
        item->setObjectName(QStringLiteral("miTimeFormat%1").arg(i));
        // The handler reads this number back from the item it is given to know which format was
        // picked.
        item->setData(i); // the item's tag
        item->setCheckable(true);
        TimeFormatGroup->addAction(item);
        // Capturing the item lets one handler serve all four entries.
        connect(item, &QAction::triggered, this, [this, item] { miTimeFormatClick(item); });
        miTimeFormatItems[i] = item;
    }
    // Item 1 is checked to match the initial TimeFormat of 1.
    miTimeFormatItems[1]->setChecked(true);

    miMetronomeOn =
        AddCheckItem(miOptions, LangText(114, QStringLiteral("Turn on metronome (ticking every second)")),
                     "miMetronomeOn");
    // Qt toggles a checkable item before it signals; the handler toggles it itself.
    connect(miMetronomeOn, &QAction::triggered, this, [this] {
        // This puts the check back to its state before the click, so miMetronomeOnClick flips it
        // once rather than twice.
        miMetronomeOn->setChecked(!miMetronomeOn->isChecked());
        miMetronomeOnClick();
    });
    CreateFloatingMenuItem(miOptions);
    miMarkLaps =
        AddCheckItem(miOptions, LangText(193, QStringLiteral("Mark Fastest and Slowest Lap")), "miMarkLaps");
    miMarkLaps->setChecked(true);
    connect(miMarkLaps, &QAction::triggered, this, &TMainForm::miMarkLapsClick);
    miShowLapChart =
        AddCheckItem(miOptions, LangText(194, QStringLiteral("Show Lap Chart")), "miShowLapChart");
    connect(miShowLapChart, &QAction::triggered, this, &TMainForm::miShowLapChartClick);
    AddItems(miOptions, {nullptr, actAutostart, actChangeTheme});
    miStayOnTop = AddCheckItem(miOptions, LangText(59, QStringLiteral("Stay on top")), "miStayOnTop");
    connect(miStayOnTop, &QAction::triggered, this, [this] {
        // The check is reset to StayOnTop, the state before the click, so the mark follows what
        // miStayOnTopClick actually applies rather than Qt's toggle.
        miStayOnTop->setChecked(StayOnTop);
        miStayOnTopClick();
    });
    miOptions->addAction(actFullscreen);
    // Shown once the desktop says it offers global shortcuts (main_form_remote.cpp).
    miGlobalShortcuts = miOptions->addAction(LangText(192, QStringLiteral("Global Shortcuts…")));
    miGlobalShortcuts->setObjectName(QStringLiteral("miGlobalShortcuts"));
    // It starts hidden, as the comment above says.
    miGlobalShortcuts->setVisible(false);
    connect(miGlobalShortcuts, &QAction::triggered, this, [this] { miGlobalShortcutsClick(); });
    miOptions->addSeparator();
    miLanguage = miOptions->addMenu(LangText(105, QStringLiteral("Language")));
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
}

void TMainForm::CreateToolBar()
{
    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    // With no context menu and no toggle action shown, the bar cannot be hidden or moved by the
    // user.
    tbrMain->setContextMenuPolicy(Qt::PreventContextMenu);
    tbrMain->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, tbrMain);

    auto button = [this](QAction* action, const char* name) {
        tbrMain->addAction(action);
        // widgetForAction gives the QToolButton that Qt made for the action just added, so name
        // and style can be set on it.
        auto* b = qobject_cast<QToolButton*>(tbrMain->widgetForAction(action));
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    auto separator = [this](const char* name) {
        QAction* s = tbrMain->addSeparator();
        s->setObjectName(QLatin1String(name));
        return s;
    };
    tbCopy = button(actCopy, "tbCopy");
    tbSave = button(actSave, "tbSave");
    tbOpenWebsite = button(actOpenWebsite, "tbOpenWebsite");
    tbPrint = button(actPrint, "tbPrint");
    tbSepr1 = separator("tbSepr1");
    tbChangeTheme = button(actChangeTheme, "tbChangeTheme");
    separator("tbSepr2");
    tbFullscreen = button(actFullscreen, "tbFullscreen");
    separator("tbSepr3");

    // tbAdd is a plain widget placed between the third and fourth separators, in tool-bar order.
    CreateAddButton();
    separator("tbSepr4");

    tbHomePage = button(actHomePage, "tbHomePage");
    tbDonate = button(actDonate, "tbDonate");
    tbRate = button(actRate, "tbRate");
    tbHelp = button(actHelp, "tbHelp");
    tbSeprBellrise = separator("tbSeprBellrise");

    CreateBellriseButton();

    // tbBellrise exists only after CreateBellriseButton, so this switch to text beside the icon
    // comes last. The other buttons stay icon-only.
    for (QToolButton* b : {tbCopy, tbSave, tbOpenWebsite, tbPrint, tbBellrise})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TMainForm::CreateAddButton()
{
    // tbAdd has no action: it starts another copy.
    tbAdd = new QToolButton(tbrMain);
    tbAdd->setObjectName(QStringLiteral("tbAdd"));
    tbAdd->setText(LangText(1, QStringLiteral("Add")));
    tbAdd->setToolTip(LangText(1, QStringLiteral("Add")));
    tbAdd->setAutoRaise(true);
    tbAdd->setFocusPolicy(Qt::NoFocus);
    connect(tbAdd, &QToolButton::clicked, this, &TMainForm::tbAddClick);
    // The keyboard's way to another copy: no menu shows it, the key does (Ctrl+N, a new window).
    actAdd = new QAction(tbAdd->text(), this);
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actAdd->setShortcut(QKeySequence::New);
    actAdd->setShortcutContext(Qt::ApplicationShortcut);
    connect(actAdd, &QAction::triggered, this, &TMainForm::tbAddClick);
    addAction(actAdd);
    tbrMain->addWidget(tbAdd);
}

void TMainForm::CreateBellriseButton()
{
    // The sibling product's button shows its own name, not the action's translated caption.
    tbBellrise = new QToolButton(tbrMain);
    tbBellrise->setObjectName(QStringLiteral("tbBellrise"));
    tbBellrise->setText(QStringLiteral("Bellrise"));
    // The tooltip is copied from actBellrise at this moment, so the action must already exist.
    tbBellrise->setToolTip(actBellrise->toolTip());
    tbBellrise->setAutoRaise(true);
    tbBellrise->setFocusPolicy(Qt::NoFocus);
    // A click triggers the action, so the button runs the same handler as the Help menu item.
    connect(tbBellrise, &QToolButton::clicked, actBellrise, &QAction::trigger);
    // Qt shows and hides a widget added to a tool bar through the action it returns, so
    // tbBellriseItem is the handle for this button's visibility.
    tbBellriseItem = tbrMain->addWidget(tbBellrise);
    tbBellriseItem->setObjectName(QStringLiteral("tbBellriseItem"));
}

void TMainForm::CreateControls()
{
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("pnlClient"));
    // The client, the top panel and the laps panel pass their events through
    // TMainForm::eventFilter first.
    client->installEventFilter(this);

    pnlTop = new QWidget(client);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    pnlTop->installEventFilter(this);

    CreateReadouts();
    CreateBigButtons();

    spltMain = new TSplitterBar(client);
    // top is the bar's new top inside the client. With a client 500 high, a bar 6 high and a
    // MinSize of 40, top 300 gives below 194 and maxLaps 454, so the laps get 194. Top 480 gives
    // below 14, which is raised to 40.
    spltMain->Dragged = [this](int top) {
        // Neither panel goes below the bar's minimum by a drag.
        const int below = spltMain->parentWidget()->height() - top - spltMain->height();
        const int maxLaps = spltMain->parentWidget()->height() - spltMain->height() - spltMain->MinSize;
        // When the client is too short for both panels to keep MinSize, the drag changes nothing.
        if (maxLaps < spltMain->MinSize)
            return;
        SetLapsHeight(qBound(spltMain->MinSize, below, maxLaps));
        // A dragged height becomes the wanted one, so later window growth goes back to the laps
        // panel until it reaches it again.
        SetWantedLapsHeight(LapsHeight());
    };

    CreateLapsPanel(client);

    setCentralWidget(client);
    // Screen-reader setup comes after every control it describes exists.
    CreateAccessibility();
    // The Start button takes the first focus.
    btnStart->setFocus();
}

void TMainForm::CreateReadouts()
{
    lblTimeLap = new TReadoutLabel(pnlTop);
    lblTimeLap->setObjectName(QStringLiteral("lblTimeLap"));
    lblTime = new TReadoutLabel(pnlTop);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    // The size is first given in pixels, then turned into points with the label's own DPI. At 96
    // dpi, 40 px gives 30 pt; at 144 dpi it gives 20 pt. The result is never below 4 pt.
    QFont big = lblTime->font();
    big.setPixelSize(40);
    lblTime->setFont(big);
    // The fit works in points from here on.
    big.setPointSize(qMax(4, qRound(big.pixelSize() * 72.0 / lblTime->logicalDpiY())));
    lblTime->setFont(big);
    QFont lapFont = lblTimeLap->font();
    // The lap readout gets 24 px in points the same way: 18 pt at 96 dpi.
    lapFont.setPointSize(qMax(4, qRound(24 * 72.0 / lblTimeLap->logicalDpiY())));
    lblTimeLap->setFont(lapFont);
    // A click on either readout is handled as a click on the top panel.
    connect(lblTime, &TReadoutLabel::clicked, this, &TMainForm::pnlTopClick);
    connect(lblTimeLap, &TReadoutLabel::clicked, this, &TMainForm::pnlTopClick);
}

void TMainForm::CreateBigButtons()
{
    QFont buttonFont = font();
    buttonFont.setBold(true);
    buttonFont.setPixelSize(16);
    btnReset = new QPushButton(actReset->text(), pnlTop);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setFont(buttonFont);
    // btnResetAction starts as actReset, the stopped state's action.
    btnResetAction = actReset;
    // What the button runs is decided when its turn comes, by the state then.
    connect(btnReset, &QPushButton::clicked, this, [this] {
        // The choice between lap and reset is read when the command runs, not when the button is
        // clicked. A start queued ahead of it may have switched btnResetAction to actLap by then.
        Obey([this] {
            // An action disabled by the time the turn comes makes the click a no-op.
            if (!btnResetAction->isEnabled())
                return;
            if (btnResetAction == actLap)
                actLapExecute();
            else
                actResetExecute();
        });
    });
    // QAction::changed also fires on enable and disable, so the button follows whichever of the
    // two actions it currently runs.
    for (QAction* a : {actReset, actLap})
        connect(a, &QAction::changed, this, &TMainForm::SyncResetButton);
    btnStart = new QPushButton(actStart->text(), pnlTop);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setFont(buttonFont);
    // Start goes through Obey as well, so it waits for any command in progress.
    connect(btnStart, &QPushButton::clicked, this, [this] { Obey([this] { btnStartClick(); }); });

    btnExitFullScreen = new QPushButton(pnlTop);
    btnExitFullScreen->setObjectName(QStringLiteral("btnExitFullScreen"));
    btnExitFullScreen->setToolTip(LangText(124, QStringLiteral("Exit Full Screen")));
    btnExitFullScreen->setFlat(true);
    btnExitFullScreen->setFocusPolicy(Qt::NoFocus);
    // The exit-full-screen button starts hidden and gets its icon from ApplyImages.
    btnExitFullScreen->hide();
    connect(btnExitFullScreen, &QPushButton::clicked, this, &TMainForm::actFullscreenExecute);
}

void TMainForm::CreateLapsPanel(QWidget* client)
{
    pnlLaps = new QWidget(client);
    pnlLaps->setObjectName(QStringLiteral("pnlLaps"));
    pnlLaps->installEventFilter(this);
    auto* lapsLayout = new QVBoxLayout(pnlLaps);
    lapsLayout->setContentsMargins(4, 1, 4, 4);
    // The list reads laps, formats and theme through these hooks each time it needs them, so it
    // keeps no copy of the stopwatch's data.
    LapsList.SetHooks({
        .Laps = [this]() -> const QList<double>& { return Watch.Laps; },
        .FormatElapsed = [this](double duration) { return FormatElapsed(duration); },
        .ShowDays = [this] { return Watch.ShowDays; },
        .LapPrefix = [this] { return LapPrefix; },
        .IsLightTheme = [this] { return IsLightTheme(); },
        .Theme = []() -> const TVhTheme& { return VhTheme; },
        .ButtonImages = [this] { return ButtonImages; },
        .MarkOf = [this](int k) { return LapMarkOf(k); },
        .MarkText = [this](TLapMark mark) { return LapMarkText(mark); },
        .DeleteLap =
            [this](int k) {
                // The undo snapshot is taken before the deletion so that it still holds the lap.
                KeepForUndo(false);
                // Only a deletion the stopwatch reports as done is noted for saving. Statistics,
                // marks and chart are refreshed either way.
                if (Watch.DeleteLap(k))
                    NoteLapDeleted(k);
                LapsChanged();
            },
        .Obey = [this](std::function<void()> command) { Obey(std::move(command)); },
        .ActionStatesChanged = [this] { UpdateActionStates(); },
        .RowLabel = [this](const TLapRowTexts& row) { return LapRowLabel(row); },
    });
    // pmMain must exist here, which is why CreateMenus runs before CreateControls.
    LapsList.SetPopupMenu(pmMain);
    lbAlarmView = LapsList.View();
    pbLapChart = new TLapChartView(pnlLaps);
    pbLapChart->hide();
    lapsLayout->addWidget(pbLapChart);
    // The view gets stretch 1 and takes the spare height. The chart and the statistics line start
    // hidden and are shown only where the panel has room.
    lapsLayout->addWidget(lbAlarmView, 1);
    lblLapStats = new QLabel(pnlLaps);
    lblLapStats->setObjectName(QStringLiteral("lblLapStats"));
    lblLapStats->setTextFormat(Qt::PlainText);
    lblLapStats->hide();
    lapsLayout->addWidget(lblLapStats);
}

// This needs saveSchedule_ to be set, since it starts as null.
void TMainForm::RestartSaveResults()
{
    NoteStateChange();
    saveSchedule_->Changed();
}

void TMainForm::SyncResetButton()
{
    btnReset->setEnabled(btnResetAction->isEnabled());
}

// Recording the index lets ApplyImages redo this icon after a theme change. The night variant is
// used when the theme is not light.
void TMainForm::SetActionImage(QAction* action, int index)
{
    actionImages_.insert(action, index);
    action->setIcon(ButtonImages->Icon(index, !IsLightTheme()));
}

void TMainForm::ApplyImages()
{
    const bool night = !IsLightTheme();
    for (auto it = actionImages_.cbegin(); it != actionImages_.cend(); ++it)
        it.key()->setIcon(ButtonImages->Icon(it.value(), night));
    // tbAdd and tbBellrise have no action in actionImages_, so their icons are set here by fixed
    // index.
    tbAdd->setIcon(ButtonImages->Icon(31, night));
    tbBellrise->setIcon(ButtonImages->Icon(17, night));
    // The tool bar's icon size follows the image list, so the bar matches the icons it is given.
    const int s = ButtonImages->Size();
    tbrMain->setIconSize(QSize(s, s));
    // The exit-full-screen icon is picked by index per theme, 26 for light and 29 for night,
    // instead of through the night flag.
    btnExitFullScreen->setIcon(ButtonImages->Icon(IsLightTheme() ? 26 : 29));
    btnExitFullScreen->setIconSize(QSize(s, s));
}
