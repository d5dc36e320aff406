#include "floating/floating_form.h"

#include "core/snapping.h"
#include "platform/window_system.h"
#include "settings/settings_schema.h"
#include "shared/accessible.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"
#include "shared/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
QString Text(int id, const QString& english)
{
    return VhLang ? VhLang->GetText(id, english) : english;
}

bool Terminating()
{
    return QCoreApplication::closingDown();
}

TPlayGlyphSource& GlyphSource()
{
    static TPlayGlyphSource source;
    return source;
}
} // namespace

void SetPlayGlyphSource(TPlayGlyphSource source)
{
    GlyphSource() = std::move(source);
}

// --- buttons and grip

TGlyphButton::TGlyphButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        if (action_ && action_->isEnabled())
            action_->trigger();
    });
}

void TGlyphButton::Bind(QAction* action, int glyph)
{
    if (action != action_) {
        disconnect(changed_);
        action_ = action;
        if (action)
            changed_ = connect(action, &QAction::changed, this, &TGlyphButton::Sync);
    }
    Sync();
    SetGlyph(glyph);
}

void TGlyphButton::Sync()
{
    if (!action_)
        return;
    setEnabled(action_->isEnabled());
    setToolTip(action_->toolTip());
    // A reader hears what the button does now: Start or Stop, Reset or Lap. Qt announces
    // every name set, so only a new one is.
    if (accessibleName() != action_->iconText())
        setAccessibleName(action_->iconText());
}

void TGlyphButton::SetGlyph(int glyph)
{
    glyph_ = glyph;
    Repaint();
}

void TGlyphButton::SetImageSize(int size)
{
    imageSize_ = size;
    setIconSize(QSize(size, size));
    setFixedSize(size + 8, size + 8);
    Repaint();
}

void TGlyphButton::SetNight(bool night)
{
    if (night == night_)
        return;
    night_ = night;
    Repaint();
}

void TGlyphButton::Repaint()
{
    const TPlayGlyphSource& source = GlyphSource();
    setIcon(source ? QIcon(source(glyph_, imageSize_, devicePixelRatioF(), night_)) : QIcon());
}

TSizeGrip::TSizeGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSizeGrip::paintEvent(QPaintEvent*)
{
    // Three rows of dots falling towards the corner, in a muted text colour of the theme.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor dots = VhTheme.Normal.Text.isValid() ? VhTheme.Normal.Text : QColor(Qt::gray);
    dots.setAlpha(150);
    p.setBrush(dots);
    const double s = std::min(width(), height());
    const double d = s / 8.0;
    // Right to left the grip sits in the bottom-left corner and falls towards it.
    const bool rtl = isRightToLeft();
    for (int row = 0; row < 3; ++row)
        for (int col = 2 - row; col < 3; ++col)
            p.drawEllipse(QPointF(s * (0.25 + 0.3 * (rtl ? 2 - col : col)), s * (0.25 + 0.3 * row)), d, d);
}

int ButtonMeasure(int windowWidth, int windowHeight, int textHeight)
{
    const int h = (windowHeight - textHeight) / 2;
    const int a = windowWidth / 6;
    return h < a ? h : a;
}

int PlayImageSize(int a, double dpiFactor)
{
    if (a < 19 && dpiFactor < 1.5)
        return 10;
    if (a < 32 && dpiFactor < 2)
        return 16;
    if (a < 48)
        return 24;
    return 32;
}

// --- the window

TFloatingForm::TFloatingForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), TVhForm(this)
{
    setObjectName(QStringLiteral("TFloatingForm"));
    setAttribute(Qt::WA_QuitOnClose, false); // closing it only hides it
    setMinimumSize(100, 50);
    setMouseTracking(false);

    setFont(QFont(DigitsFontName()));

    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
    // The face handles the label's pointer events: drag, click and the menu.
    lblTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTime->setAutoFillBackground(false);
    // Read when a reader asks; a label with no accessible name of its own would announce
    // every new time as a change of its name.
    lblTime->setAccessibleName(QStringLiteral("Time"));
    SetAccessibleTraits(lblTime, {.Role = QAccessible::StaticText,
                                  .Name = [this] { return lblTime->text(); },
                                  .Text = [this] { return lblTime->text(); }});
    setWindowTitle(QStringLiteral("Tickwell"));
    SetAccessibleTraits(this,
                        {.Role = QAccessible::Window, .Name = [this] { return windowTitle(); }, .Text = {}});

    imgGrip = new TSizeGrip(this);
    imgGrip->setObjectName(QStringLiteral("imgGrip"));
    imgGrip->resize(ScaleDpi(16), ScaleDpi(16));
    imgGrip->hide();
    imgGrip->installEventFilter(this);

    auto button = [this](const char* name) {
        auto* b = new TGlyphButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnStartStop = button("btnStartStop");
    btnResetLap = button("btnResetLap");
    btnFullscreen = button("btnFullscreen");
    btnFullscreen->hide();
    btnExitFullScreen = button("btnExitFullScreen");
    btnExitFullScreen->hide();
    btnStartStop->SetGlyph(0);
    btnResetLap->SetGlyph(3);
    connect(btnFullscreen, &QToolButton::clicked, this, [this] { SetFullScreen(!fullScreen_); });
    connect(btnExitFullScreen, &QToolButton::clicked, this, [this] { SetFullScreen(false); });

    tmrSave = new QTimer(this);
    tmrSave->setObjectName(QStringLiteral("tmrSave"));
    tmrSave->setSingleShot(true);
    tmrSave->setInterval(1000);
    connect(tmrSave, &QTimer::timeout, this, &TFloatingForm::tmrSaveTimer);
    tmrLeave = new QTimer(this);
    tmrLeave->setObjectName(QStringLiteral("tmrLeave"));
    tmrLeave->setSingleShot(true);
    tmrLeave->setInterval(100);
    connect(tmrLeave, &QTimer::timeout, this, &TFloatingForm::tmrLeaveTimer);

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmiStayOnTop = pmMain->addAction(QStringLiteral("Stay on top"));
    pmiStayOnTop->setObjectName(QStringLiteral("pmiStayOnTop"));
    pmiStayOnTop->setCheckable(true);
    pmiStayOnTop->setChecked(true);
    pmiFullscreen = pmMain->addAction(QStringLiteral("Full Screen"));
    pmiFullscreen->setObjectName(QStringLiteral("pmiFullscreen"));
    pmiFullscreen->setCheckable(true);
    pmiClose = pmMain->addAction(QStringLiteral("Close"));
    pmiClose->setObjectName(QStringLiteral("pmiClose"));
    // triggered() arrives after Qt toggled the check mark; the handlers set it themselves.
    connect(pmiStayOnTop, &QAction::triggered, this, &TFloatingForm::pmiStayOnTopClick);
    connect(pmiFullscreen, &QAction::triggered, this, &TFloatingForm::pmiFullscreenClick);
    connect(pmiClose, &QAction::triggered, this, &TFloatingForm::pmiCloseClick);

    resize(ScaleDpi(320), ScaleDpi(100));
    ApplyThemeColors(true);
    Translate();
}

void TFloatingForm::Translate()
{
    TVhForm::Translate();
    pmiStayOnTop->setText(Text(59, pmiStayOnTop->text()));
    pmiFullscreen->setText(Text(123, pmiFullscreen->text()));
    pmiClose->setText(Text(8, pmiClose->text()));
    SetMenuAccelerators(pmMain, !UseManualHotkeys());
    btnFullscreen->setToolTip(Text(123, QStringLiteral("Full Screen")));
    btnExitFullScreen->setToolTip(Text(124, QStringLiteral("Exit Full Screen")));
    for (TGlyphButton* b : {btnFullscreen, btnExitFullScreen}) {
        if (b->accessibleName() != b->toolTip())
            b->setAccessibleName(b->toolTip());
    }
}

void TFloatingForm::ApplyThemeColors(bool lightTheme)
{
    lightTheme_ = lightTheme;
    // From the application's palette: the window's own may not have taken a theme change yet.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::WindowText, VhTheme.Normal.Text);
    p.setColor(QPalette::ButtonText, VhTheme.Normal.Text);
    setPalette(p);
    QPalette lp = p;
    lp.setColor(QPalette::WindowText, VhTheme.Normal.Text);
    lblTime->setPalette(lp);
    for (TGlyphButton* b : {btnStartStop, btnResetLap, btnFullscreen, btnExitFullScreen})
        b->SetNight(!lightTheme);
    btnFullscreen->SetGlyph(lightTheme ? 7 : 10);
    btnExitFullScreen->SetGlyph(lightTheme ? 8 : 11);
    update();
}

QRect TFloatingForm::WorkArea() const
{
    // During a drag the window may be over another monitor than the one Qt last saw it on.
    if (const QScreen* s = QGuiApplication::screenAt(frameGeometry().center()))
        return s->availableGeometry();
    return WorkAreaOf(this);
}

// --- settings

void TFloatingForm::LoadSettings()
{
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
        if (area.isValid() && (width() > area.width() || height() > area.height()))
            resize(std::min(width(), area.width()), std::min(height(), area.height()));
        SetStayOnTop(Settings::FloatingOnTop.ReadOr(AppIni, stayOnTop_));
    } else {
        SetStayOnTop(stayOnTop_);
    }
}

void TFloatingForm::SaveSettings()
{
    tmrSave->stop();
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
    tmrSave->stop();
    tmrSave->start();
}

// --- style and full screen

void TFloatingForm::ApplyOnTopStyle(bool onTop)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

void TFloatingForm::SetStayOnTop(bool on)
{
    stayOnTop_ = on;
    pmiStayOnTop->setChecked(on);
    ApplyOnTopStyle(on);
}

void TFloatingForm::SetFullScreen(bool on)
{
    if (fullScreen_ == on)
        return;
    fullScreen_ = on;
    pmiFullscreen->setChecked(on);
    activeInFullScreen_ = false;
    if (on) {
        savedOnTopStyle_ = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        pmiStayOnTop->setVisible(false);
        imgGrip->hide();
        btnFullscreen->hide();
        btnExitFullScreen->show();
        ApplyOnTopStyle(true);
        normalGeometry_ = geometry();
        showFullScreen();
        // Without a window manager nobody acts on the full-screen state; cover the monitor
        // ourselves (a window manager that does act gives the same rectangle).
        // QWidget::setGeometry would drop the state, so this goes to the native window.
        if (const QScreen* s = screen(); s && windowHandle())
            windowHandle()->setGeometry(s->geometry());
    } else {
        btnFullscreen->show();
        btnExitFullScreen->hide();
        pmiStayOnTop->setVisible(true);
        if (isVisible())
            showNormal();
        else
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        if (normalGeometry_.isValid())
            setGeometry(normalGeometry_);
        ApplyOnTopStyle(savedOnTopStyle_);
    }
}

void TFloatingForm::ApplicationDeactivated()
{
    if (fullScreen_ && activeInFullScreen_)
        SetFullScreen(false);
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
    close();
}

// --- show, hide, close, resize, move

void TFloatingForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    KeepOnWorkArea(this);
    if (hooks_.mainReadoutText)
        lblTime->setText(hooks_.mainReadoutText());
    FitLabelFont(lblTime, false);
    ArrangeButtons();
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
    if (Terminating())
        return;
    RestartSave();
    PlaceGrip();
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

void TFloatingForm::ArrangeButtons()
{
    if (Terminating())
        return;
    const int textHeight = QFontMetrics(lblTime->font()).height();
    const int a = ButtonMeasure(width(), height(), textHeight);
    const int size = PlayImageSize(a, DpiFactor());
    const int s = size + 8;
    for (TGlyphButton* b : {btnStartStop, btnResetLap, btnFullscreen, btnExitFullScreen})
        b->SetImageSize(size);
    // Left to right as designed; right to left mirrored, the start button at the right.
    const auto place = [this](QWidget* w, int x, int y) {
        w->move(isRightToLeft() ? width() - x - w->width() : x, y);
    };
    place(btnStartStop, 1, height() - s - 1);
    place(btnResetLap, 1 + s, height() - s - 1);
    place(btnFullscreen, width() - s - 1, 1);
    place(btnExitFullScreen, width() - s, 0);
    // Buttons and grip sit above the readout.
    for (QWidget* w : {static_cast<QWidget*>(btnStartStop), static_cast<QWidget*>(btnResetLap),
                       static_cast<QWidget*>(btnFullscreen), static_cast<QWidget*>(btnExitFullScreen),
                       static_cast<QWidget*>(imgGrip)})
        w->raise();
}

void TFloatingForm::RefitReadout()
{
    FitLabelFont(lblTime, false);
}

bool TFloatingForm::ReadoutAbove(int points) const
{
    return isVisible() && lblTime->font().pointSize() > points;
}

// --- hover

void TFloatingForm::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    FormMouseEnter();
}

void TFloatingForm::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    FormMouseLeave();
}

void TFloatingForm::FormMouseEnter()
{
    // Qt reports enter and leave per window, so a pass between the window's own parts never
    // gets here; a quick exit and return is what the timer absorbs.
    if (tmrLeave->isActive()) {
        tmrLeave->stop();
        return;
    }
    if (!fullScreen_) {
        imgGrip->show();
        btnFullscreen->show();
    }
}

void TFloatingForm::FormMouseLeave()
{
    if (pressed_)
        return;
    tmrLeave->stop();
    tmrLeave->start();
}

void TFloatingForm::tmrLeaveTimer()
{
    tmrLeave->stop();
    imgGrip->hide();
    btnFullscreen->hide();
}

// --- dragging by the face

void TFloatingForm::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        clickArmed_ = true;
        FormMouseDown(e->globalPosition().toPoint());
    }
    e->accept();
}

void TFloatingForm::mouseMoveEvent(QMouseEvent* e)
{
    FormMouseMove(e->globalPosition().toPoint());
}

void TFloatingForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FormMouseUp();
    const bool click = clickArmed_ && rect().contains(e->position().toPoint());
    clickArmed_ = false;
    if (click)
        FormClick();
}

void TFloatingForm::FormMouseDown(QPoint screenPos)
{
    if (fullScreen_)
        return;
    dragOrigin_ = screenPos;
    pressed_ = true;
    // A drag whose release missed the window must not swallow this press's click.
    moved_ = false;
    update();
}

void TFloatingForm::FormMouseMove(QPoint screenPos)
{
    if (dragOrigin_ == QPoint(NoOrigin, NoOrigin))
        return;
    // A Wayland compositor (and weston's X window manager) ignores a window's own moves: it
    // moves the window itself, with the pointer, until the button is let go (its release may
    // never reach this window).
    if (!WindowsKnowTheirPosition() && screenPos != dragOrigin_ && windowHandle() &&
        windowHandle()->startSystemMove()) {
        moved_ = true;
        FormMouseUp();
        return;
    }
    // Each axis moves on its own, through the work-area snapping. A snapped axis keeps its
    // origin, so the pointer must go further before the window follows again.
    const QRect wa = WorkArea();
    const QPoint before = pos();
    QPoint target = SnapWindowPosition({before.x() + screenPos.x() - dragOrigin_.x(), before.y()},
                                       frameGeometry().size(), wa, {});
    move(target.x(), before.y());
    if (pos().x() != before.x()) {
        dragOrigin_.setX(screenPos.x());
        moved_ = true;
    }
    const QPoint mid = pos();
    target = SnapWindowPosition({mid.x(), mid.y() + screenPos.y() - dragOrigin_.y()}, frameGeometry().size(),
                                wa, {});
    move(mid.x(), target.y());
    if (pos().y() != mid.y()) {
        dragOrigin_.setY(screenPos.y());
        moved_ = true;
    }
}

void TFloatingForm::FormMouseUp()
{
    dragOrigin_ = QPoint(NoOrigin, NoOrigin);
    pressed_ = false;
    update();
}

void TFloatingForm::FormClick()
{
    if (fullScreen_) {
        SetFullScreen(false);
        return;
    }
    KeepOnWorkArea(this);
    if (moved_) {
        moved_ = false; // the click ended a drag
        return;
    }
    if (hooks_.bringMainForward)
        hooks_.bringMainForward();
}

// --- resizing by the grip

bool TFloatingForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgGrip) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                imgGripMouseDown(m->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            imgGripMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                imgGripMouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFloatingForm::imgGripMouseDown(QPoint screenPos)
{
    gripOrigin_ = screenPos;
}

void TFloatingForm::imgGripMouseMove(QPoint screenPos)
{
    if (gripOrigin_ == QPoint(NoOrigin, NoOrigin))
        return;
    // Right to left the grip is in the bottom-left corner: it moves the left edge.
    const int dx = isRightToLeft() ? gripOrigin_.x() - screenPos.x() : screenPos.x() - gripOrigin_.x();
    const int w = std::max(minimumWidth(), width() + dx);
    const int h = std::max(minimumHeight(), screenPos.y() + height() - gripOrigin_.y());
    if (w == width() && h == height())
        return;
    const QSize before = size();
    setGeometry(isRightToLeft() ? x() + width() - w : x(), y(), w, h);
    update();
    const int grown = width() - before.width();
    gripOrigin_ += QPoint(isRightToLeft() ? -grown : grown, height() - before.height());
}

void TFloatingForm::imgGripMouseUp()
{
    gripOrigin_ = QPoint(NoOrigin, NoOrigin);
}

// --- keys, menu, activation, painting

void TFloatingForm::keyPressEvent(QKeyEvent* e)
{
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

void TFloatingForm::PlaceGrip()
{
    const int x = isRightToLeft() ? 1 : width() - imgGrip->width() - 1;
    imgGrip->move(x, height() - imgGrip->height() - 1);
    imgGrip->setCursor(isRightToLeft() ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
}

void TFloatingForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && !Terminating()) {
        PlaceGrip();
        ArrangeButtons();
        return;
    }
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        activeInFullScreen_ = fullScreen_;
        return;
    }
    // FormDeactivate: with one monitor, going to another program leaves full screen. Only a
    // window that was active in full screen counts: the hide and show of a style change
    // deactivates it too, later, through the window system.
    if (fullScreen_ && activeInFullScreen_ && QGuiApplication::screens().size() == 1)
        SetFullScreen(false);
    activeInFullScreen_ = false;
}

void TFloatingForm::paintEvent(QPaintEvent*)
{
    if (Terminating())
        return;
    QPainter p(this);
    p.setPen(VhTheme.Selected.Border);
    p.setBrush(pressed_ ? VhTheme.Selected.GradientTop : VhTheme.Hot.GradientTop);
    p.drawRect(0, 0, width() - 1, height() - 1); // a 1-pixel frame around the filled face
}
