#include "main/main_form.h"
#include "shared/vh_lib.h"

#include "core/command_messages.h"
#include "floating/floating_form.h"
#include "main/command_event.h"
#include "main/laps_view.h"
#include "settings/app_ini.h"
#include "settings/instance.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TMainForm::TMainForm(const IClock& clock, QWidget* parent) : QMainWindow(parent), Watch(clock)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Tickwell"));
    TimeSeparator = LocaleTimeSeparator(QLocale());

    CreateActions();
    CreateExportActions();
    CreateMenus();
    CreateControls();

    tmrSaveResults = new QTimer(this);
    tmrSaveResults->setObjectName(QStringLiteral("tmrSaveResults"));
    tmrSaveResults->setSingleShot(true);
    tmrSaveResults->setInterval(1000);

    CreateFloatingForm();

    RefreshThread = std::make_unique<TTimerThread>(
        this, TTimerThread::Hooks{
                  [this] { Watch.StampNow(); },
                  [this] {
                      if (!destroying_)
                          UpdateDisplay(true);
                  },
                  [this] { return RefreshInterval.load(); },
              });

    resize(704, 521);
}

TMainForm::~TMainForm()
{
    // FormDestroy: let the thread go first, so no update reaches a half-destroyed window.
    destroying_ = true;
    if (RefreshThread)
        RefreshThread->StopThread();
    RefreshThread.reset();
    DestroyFloatingForm();
}

void TMainForm::ApplySettings()
{
    actResetExecute();
    UpdateActionStates();
    if (AppIni)
        miShowFloatingWindow->setChecked(
            AppIni->ReadBool(InstancePrefix() + QStringLiteral("ShowFloatingWindow"), false));
    FloatingLoadSettings();
    if (miShowFloatingWindow->isChecked() && FloatingForm)
        FloatingForm->show();
}

void TMainForm::CreateActions()
{
    auto make = [this](const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    actStart = make("actStart", tr("Start"), tr("Start Stopwatch"), Qt::Key_F2, &TMainForm::actStartExecute);
    actStop = make("actStop", tr("Stop"), tr("Stop Stopwatch"), Qt::Key_F3, &TMainForm::actStopExecute);
    actStop->setEnabled(false);
    actLap = make("actLap", tr("Lap"), tr("Add Lap"), Qt::Key_F4, &TMainForm::actLapExecute);
    actLap->setEnabled(false);
    actReset = make("actReset", tr("Reset"), tr("Reset Results"), Qt::Key_F5, &TMainForm::actResetExecute);
    actDelete = make("actDelete", tr("Delete"), tr("Delete Result"), {}, [] {});
    actDelete->setEnabled(false);
    actExit = make("actExit", tr("Exit"), tr("Exit"), {}, &TMainForm::actExitExecute);
}

void TMainForm::CreateMenus()
{
    miFile = menuBar()->addMenu(tr("&File"));
    miFile->addAction(actCopy);
    miFile->addSeparator();
    miFile->addAction(actSave);
    miFile->addAction(actLoad);
    miFile->addSeparator();
    miFile->addAction(actPrint);
    miFile->addSeparator();
    miFile->addAction(actExit);

    miStopwatch = menuBar()->addMenu(tr("&Stopwatch"));
    miStopwatch->addAction(actStart);
    miStopwatch->addAction(actStop);
    miStopwatch->addAction(actLap);
    miStopwatch->addAction(actReset);

    miOptions = menuBar()->addMenu(tr("&Options"));
    miTimeFormat = miOptions->addMenu(tr("Time format"));
    miTimeFormat->setObjectName(QStringLiteral("miTimeFormat"));
    TimeFormatGroup = new QActionGroup(this);
    TimeFormatGroup->setExclusive(true);
    const char* captions[4] = {"00:00.000", "00:00.00", "00:00.0", "00:00"};
    for (int i = 0; i < 4; ++i) {
        QAction* item = miTimeFormat->addAction(QLatin1String(captions[i]));
        item->setObjectName(QStringLiteral("miTimeFormat%1").arg(i));
        item->setData(i); // the item's tag
        item->setCheckable(true);
        TimeFormatGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { miTimeFormatClick(item); });
        miTimeFormatItems[i] = item;
    }
    miTimeFormatItems[1]->setChecked(true);

    miMetronomeOn = miOptions->addAction(tr("Turn on metronome (ticking every second)"));
    miMetronomeOn->setObjectName(QStringLiteral("miMetronomeOn"));
    miMetronomeOn->setCheckable(true);
    // Qt toggles a checkable item before it signals; the handler toggles it itself.
    connect(miMetronomeOn, &QAction::triggered, this, [this] {
        miMetronomeOn->setChecked(!miMetronomeOn->isChecked());
        miMetronomeOnClick();
    });
    CreateFloatingMenuItem(miOptions);
}

void TMainForm::CreateControls()
{
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("pnlTime"));
    lblTimeLap = new QLabel(top);
    lblTimeLap->setObjectName(QStringLiteral("lblTimeLap"));
    lblTimeLap->setAlignment(Qt::AlignCenter);
    lblTime = new QLabel(top);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
    // The readout's face; the font is registered once for the process.
    static const bool digitsLoaded = LoadResourceFont(QStringLiteral("A_DIGITS"));
    Q_UNUSED(digitsLoaded);
    QFont big = lblTime->font();
    big.setFamily(DigitsFontName());
    big.setPointSize(72);
    lblTime->setFont(big);
    QFont small = lblTimeLap->font();
    small.setFamily(DigitsFontName());
    small.setPointSize(24);
    lblTimeLap->setFont(small);

    btnStart = new QPushButton(actStart->text(), top);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setMinimumHeight(36);
    connect(btnStart, &QPushButton::clicked, this, &TMainForm::btnStartClick);
    btnReset = new QPushButton(actReset->text(), top);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setMinimumHeight(36);
    btnResetAction = actReset;
    connect(btnReset, &QPushButton::clicked, this, [this] {
        if (btnResetAction->isEnabled())
            btnResetAction->trigger();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnReset);
    buttons->addStretch();
    auto* v = new QVBoxLayout(top);
    v->addWidget(lblTimeLap);
    v->addWidget(lblTime, 1);
    v->addLayout(buttons);

    lbAlarmView = new TLapsView;
    lbAlarmView->RowTexts = [this](int row) {
        const qsizetype k = Watch.Laps.size() - row - 1;
        TLapRowTexts t;
        if (k < 0 || k >= Watch.Laps.size())
            return t;
        const double total = Watch.Laps[k];
        const double lap = k == 0 ? total : total - Watch.Laps[k - 1];
        t.name = actLap->text() + QLatin1Char(' ') + QString::number(k + 1);
        t.time = FormatElapsed(lap);
        t.total = FormatElapsed(total);
        return t;
    };
    connect(lbAlarmView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateActionStates(); });

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("spltMain"));
    splitter->addWidget(top);
    splitter->addWidget(lbAlarmView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);
    btnStart->setFocus();
}

void TMainForm::actExitExecute()
{
    QCoreApplication::quit();
}

void TMainForm::aeMainMessage(int number, quint32 wParam, quint32 lParam)
{
    if (!CommandGuardsMatch(wParam, lParam))
        return;
    switch (number) {
    case CmdStop: actStopExecute(); break;
    case CmdStart: actStartExecute(); break;
    case CmdReset: actResetExecute(); break;
    case CmdClose: actExitExecute(); break;
    default: break;
    }
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == TCommandEvent::EventType()) {
        const auto* c = static_cast<TCommandEvent*>(e);
        aeMainMessage(c->Number, c->WParam, c->LParam);
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::RestartSaveResults()
{
    tmrSaveResults->stop();
    tmrSaveResults->start();
}
