/*
 * Builds the floating readout from tables of buttons, timers and menu items, loads and saves its
 * placement, and passes show, hide, resize, move and close on to the main window's hooks. Each
 * table row names a pointer-to-member that the creation loop fills, so Translate walks the same
 * menu rows. Moves and resizes restart a one-second single-shot timer, so a drag writes the
 * settings once, after it settles. Translate reads each menu item's text, so it runs after
 * CreateMenu.
 */
#include "floating/floating_form.h"

#include "platform/window_system.h"
#include "settings/settings_schema.h"
#include "shared/accessible.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/window_placement.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {
QString Text(int id, const QString& english)
{
    // Without a loaded language the English text is used.
    return VhLang ? VhLang->GetText(id, english) : english;
}

struct TButtonRow {
    // The member that receives the created button.
    TGlyphButton* TFloatingForm::*button;
    const char* name;
    int glyph; // the full-screen buttons take theirs from the theme
    bool shown;
};
constexpr TButtonRow ButtonRows[] = {
    {&TFloatingForm::btnStartStop, "btnStartStop", 0, true},
    {&TFloatingForm::btnResetLap, "btnResetLap", 3, true},
    {&TFloatingForm::btnFullscreen, "btnFullscreen", -1, false},
    {&TFloatingForm::btnExitFullScreen, "btnExitFullScreen", -1, false},
};

struct TTimerRow {
    QTimer* TFloatingForm::*timer;
    const char* name;
    int intervalMs;
    void (TFloatingForm::*tick)();
};
constexpr TTimerRow TimerRows[] = {
    {&TFloatingForm::tmrSave, "tmrSave", 1000, &TFloatingForm::tmrSaveTimer},
    {&TFloatingForm::tmrLeave, "tmrLeave", 100, &TFloatingForm::tmrLeaveTimer},
};

struct TMenuRow {
    QAction* TFloatingForm::*item;
    const char* name;
    const char* english;
    // The id looked up in the language; english is the text shown until then.
    int textId;
    bool checkable;
    void (TFloatingForm::*click)();
};
constexpr TMenuRow MenuRows[] = {
    {&TFloatingForm::pmiStayOnTop, "pmiStayOnTop", "Stay on top", 59, true,
     &TFloatingForm::pmiStayOnTopClick},
    {&TFloatingForm::pmiFullscreen, "pmiFullscreen", "Full Screen", 123, true,
     &TFloatingForm::pmiFullscreenClick},
    {&TFloatingForm::pmiClose, "pmiClose", "Close", 8, false, &TFloatingForm::pmiCloseClick},
};
} // namespace

// --- creation

namespace {
// A tool window on X is transient for the application's hidden leader window; weston's X window
// manager then keeps it as a part of that window and never moves it for its drag. It has no
// taskbar to keep it out of, so there the window is a plain one.
Qt::WindowType FloatingWindowType()
{
    // Only the xcb platform without known window positions takes the plain window type.
    const bool westonX =
        QGuiApplication::platformName() == QLatin1String("xcb") && !WindowsKnowTheirPosition();
    return westonX ? Qt::Window : Qt::Tool;
}
} // namespace

TFloatingForm::TFloatingForm(QWidget* parent)
    : QWidget(parent, FloatingWindowType() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      TVhForm(this)
{
    setObjectName(QStringLiteral("TFloatingForm"));
    setAttribute(Qt::WA_QuitOnClose, false); // closing it only hides it
    setMinimumSize(100, 50);
    setFont(QFont(DigitsFontName()));
    setWindowTitle(QStringLiteral("Tickwell"));
    SetAccessibleTraits(this,
                        {.Role = QAccessible::Window, .Name = [this] { return windowTitle(); }, .Text = {}});
    // Controls and menu must exist before the resize lays out the label and before Translate reads
    // the menu items.
    CreateControls();
    CreateMenu();
    resize(ScaleDpi(320), ScaleDpi(100));
    ApplyThemeColors(true);
    Translate();
}

void TFloatingForm::CreateControls()
{
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
    // The face handles the label's pointer events: drag, click and the menu.
    lblTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTime->setAutoFillBackground(false);
    // Read when a reader asks; a label with no accessible name of its own would announce
    // every new time as a change of its name.
    lblTime->setAccessibleName(QStringLiteral("Time"));
    // Both name and text are read live from the label, so a reader gets the current time.
    SetAccessibleTraits(lblTime, {.Role = QAccessible::StaticText,
                                  .Name = [this] { return lblTime->text(); },
                                  .Text = [this] { return lblTime->text(); }});

    imgGrip = new TSizeGrip(this);
    imgGrip->setObjectName(QStringLiteral("imgGrip"));
    imgGrip->resize(ScaleDpi(16), ScaleDpi(16));
    imgGrip->hide();
    // Sends the grip's mouse events to this form's eventFilter, which turns them into resizing.
    imgGrip->installEventFilter(this);

    for (const TButtonRow& row : ButtonRows) {
        auto* b = new TGlyphButton(this);
        b->setObjectName(QLatin1String(row.name));
        if (!row.shown)
            b->hide();
        if (row.glyph >= 0)
            b->SetGlyph(row.glyph);
        this->*row.button = b;
    }
    // Connected after the loop, because the button members are only set inside it.
    connect(btnFullscreen, &QToolButton::clicked, this, [this] { SetFullScreen(!fullScreen_); });
    connect(btnExitFullScreen, &QToolButton::clicked, this, [this] { SetFullScreen(false); });

    for (const TTimerRow& row : TimerRows) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(row.name));
        // Single shot, so each restart delays the tick by the full interval.
        t->setSingleShot(true);
        t->setInterval(row.intervalMs);
        connect(t, &QTimer::timeout, this, row.tick);
        this->*row.timer = t;
    }
}

void TFloatingForm::CreateMenu()
{
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    for (const TMenuRow& row : MenuRows) {
        QAction* item = pmMain->addAction(QLatin1String(row.english));
        item->setObjectName(QLatin1String(row.name));
        item->setCheckable(row.checkable);
        // triggered() arrives after Qt toggled the check mark; the handlers set it themselves.
        connect(item, &QAction::triggered, this, row.click);
        this->*row.item = item;
    }
    // Matches the initial stayOnTop_ of true.
    pmiStayOnTop->setChecked(true);
}

void TFloatingForm::Translate()
{
    TVhForm::Translate();
    for (const TMenuRow& row : MenuRows) {
        QAction* item = this->*row.item;
        // The item's current text is the fallback, so an id without a translation keeps what the
        // item shows.
        item->setText(Text(row.textId, item->text()));
    }
    SetMenuAccelerators(pmMain, !UseManualHotkeys());
    btnFullscreen->setToolTip(Text(123, QStringLiteral("Full Screen")));
    btnExitFullScreen->setToolTip(Text(124, QStringLiteral("Exit Full Screen")));
    for (TGlyphButton* b : {btnFullscreen, btnExitFullScreen}) {
        if (b->accessibleName() != b->toolTip())
            b->setAccessibleName(b->toolTip());
    }
}

// --- settings

void TFloatingForm::LoadSettings()
{
    // With no stored placement, the window keeps its default size in the bottom-right corner of
    // the work area.
    resize(ScaleDpi(320), ScaleDpi(100));
    const QRect wa = WorkArea();
    move(wa.x() + wa.width() - width(), wa.y() + wa.height() - height());
    if (AppIni) {
        LoadWindowPlacement(*AppIni, this, Settings::FloatingPlacement.Name());
        // No maximise button: the window always ends in the normal state.
        if (isMaximized())
            showNormal();
        // A damaged size must not give an always-on-top window that hides the whole desktop.
        const QRect area = WorkArea();
        // An invalid (empty) area would shrink the window to nothing, so it is skipped.
        if (area.isValid() && (width() > area.width() || height() > area.height()))
            resize(std::min(width(), area.width()), std::min(height(), area.height()));
        // The stored flag wins; without one, the current stayOnTop_ stays.
        SetStayOnTop(Settings::FloatingOnTop.ReadOr(AppIni, stayOnTop_));
    } else {
        SetStayOnTop(stayOnTop_);
    }
}

void TFloatingForm::SaveSettings()
{
    // A pending save is dropped, because this call saves now.
    tmrSave->stop();
    // Full-screen geometry is never stored, so the saved placement stays the normal one.
    if (fullScreen_ || !AppIni)
        return;
    TAppIniUpdate batch(*AppIni);
    SaveWindowPlacement(*AppIni, this, Settings::FloatingPlacement.Name());
    Settings::FloatingOnTop.Write(AppIni, stayOnTop_);
}

void TFloatingForm::tmrSaveTimer()
{
    SaveSettings();
}

void TFloatingForm::RestartSave()
{
    // Every move or resize pushes the save back by the timer's full second.
    tmrSave->stop();
    tmrSave->start();
}

// --- show, hide, close, resize, move

void TFloatingForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    KeepOnWorkArea(this);
    // The readout is copied from the main window, since it may have changed while this window was
    // hidden.
    if (hooks_.mainReadoutText)
        lblTime->setText(hooks_.mainReadoutText());
    FitLabelFont(lblTime, false);
    ArrangeButtons();
    // Visibility and readout size change which refresh pace the main window should choose.
    if (hooks_.chooseRefreshInterval)
        hooks_.chooseRefreshInterval();
}

void TFloatingForm::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (hooks_.chooseRefreshInterval)
        hooks_.chooseRefreshInterval();
}

void TFloatingForm::closeEvent(QCloseEvent* e)
{
    SetFullScreen(false);
    if (hooks_.closed)
        hooks_.closed();
    QWidget::closeEvent(e); // accepted: hidden, not destroyed
}

void TFloatingForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // While Qt is quitting, nothing is laid out or saved.
    if (Terminating())
        return;
    RestartSave();
    PlaceGrip();
    // Leaves a 16-pixel margin on each side, clamped to 0 once the window is narrower or lower
    // than 32.
    lblTime->setGeometry(16, 16, std::max(0, width() - 32), std::max(0, height() - 32));
    FitLabelFont(lblTime, false);
    ArrangeButtons();
    if (hooks_.chooseRefreshInterval)
        hooks_.chooseRefreshInterval();
}

void TFloatingForm::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (Terminating())
        return;
    RestartSave();
}

// --- keys and menu

void TFloatingForm::keyPressEvent(QKeyEvent* e)
{
    // Escape only leaves full screen; any other key goes the usual way.
    if (fullScreen_ && e->key() == Qt::Key_Escape) {
        SetFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFloatingForm::contextMenuEvent(QContextMenuEvent* e)
{
    pmMain->popup(e->globalPos());
}

void TFloatingForm::pmiStayOnTopClick()
{
    SetStayOnTop(!stayOnTop_);
}

void TFloatingForm::pmiFullscreenClick()
{
    SetFullScreen(!fullScreen_);
}

void TFloatingForm::pmiCloseClick()
{
    // Goes through closeEvent, which ends full screen first and then calls the closed hook.
    close();
}
