// The readout panel at any size: button placement, the big readout's font fit, the refresh
// pace, tool-bar text buttons by width, the two panels' heights and the DPI metrics.
#include "main/main_form.h"

#include "core/font_fit.h"
#include "core/snapping.h"
#include "floating/floating_form.h"
#include "main/image_lists.h"
#include "main/laps_view.h"
#include "main/readout_label.h"
#include "main/splitter_bar.h"
#include "shared/vh_lib.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

int TMainForm::ClientWidth() const
{
    return width();
}

int TMainForm::ClientHeight() const
{
    const QMenuBar* bar = menuWidget() ? menuBar() : nullptr;
    const int menu = bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
    return height() - menu;
}

int TMainForm::LapsHeight() const
{
    return lapsHeight_;
}

void TMainForm::SetLapsHeight(int height)
{
    lapsHeight_ = qMax(0, height);
    ArrangePanels();
}

void TMainForm::SetWantedLapsHeight(int height)
{
    wantedLapsHeight_ = qMax(0, height);
}

void TMainForm::ArrangePanels()
{
    // The laps panel keeps its height at the bottom, the bar sits on it, the readout panel
    // takes what is left; a hidden window gets its geometry before it is shown.
    QWidget* client = centralWidget();
    if (!client)
        return;
    if (QLayout* l = layout(); l && !isVisible())
        l->activate();
    const int w = client->width();
    const int h = client->height();
    const int bar = spltMain->height() > 0 ? spltMain->height() : 5;
    const int laps = lapsHeight_;
    pnlLaps->setGeometry(0, h - laps, w, laps);
    spltMain->setGeometry(0, h - laps - bar, w, bar);
    pnlTop->setGeometry(0, 0, w, qMax(0, h - laps - bar));
    if (!pnlTop->isVisible()) {
        // Resize events of hidden widgets wait for the show; the fit must not.
        PlaceReadouts();
        pnlTopResize();
    }
}

QRect TMainForm::Visual(const QRect& designed) const
{
    // Right to left the readout panel is mirrored: Reset on the right, Start on the left.
    return QStyle::visualRect(layoutDirection(), pnlTop->rect(), designed);
}

void TMainForm::PlaceReadouts()
{
    // The labels' anchors: the lap readout along the top, the big readout over the rest down
    // to just above the buttons.
    const int m = ScaleDpi(16);
    const int w = pnlTop->width();
    lblTimeLap->setGeometry(m, m, qMax(0, w - 2 * m), ScaleDpi(25));
    const int top = ScaleDpi(48);
    const int bottomGap = m + btnReset->height() + ScaleDpi(4);
    lblTime->setGeometry(m, top, qMax(0, w - 2 * m), qMax(0, pnlTop->height() - top - bottomGap));
    btnExitFullScreen->setGeometry(Visual(QRect(w - ScaleDpi(29), 0, ScaleDpi(29), ScaleDpi(29))));
}

void TMainForm::pnlTopResize()
{
    // Buttons: Reset left, Start right, equal widths, a margin M around and between them.
    const int m = ScaleDpi(16);
    const int bw = (pnlTop->width() - 3 * m) / 2;
    const int bh = btnReset->height();
    const int top = pnlTop->height() - bh - m;
    btnReset->setGeometry(Visual(QRect(m, top, bw, bh)));
    btnStart->setGeometry(Visual(QRect(2 * m + bw, top, bw, bh)));
    FitReadoutFont();
    ChooseRefreshInterval();
}

void TMainForm::FitReadoutFont()
{
    const QString text = lblTime->text();
    const int limit = static_cast<int>(lblTime->width() * 0.93);
    const int height = lblTime->height();
    QFont f = lblTime->font();
    const int size = FitFontPoints(f.pointSize(), limit, height, [&](int points) {
        QFont m = f;
        m.setPointSize(points);
        return lblTime->TextExtent(text, m);
    });
    if (size != f.pointSize()) {
        f.setPointSize(size);
        lblTime->setFont(f);
    }
}

void TMainForm::RefitReadouts()
{
    if (FloatingForm && FloatingForm->isVisible())
        FloatingForm->RefitReadout();
    pnlTopResize();
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TMainForm::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    RestartLazySave();
}

void TMainForm::FormResize()
{
    lbAlarmView->viewport()->update();
    const int w = ClientWidth();
    bool switched = false;
    auto setStyle = [&switched](QToolButton* b, Qt::ToolButtonStyle style) {
        switched |= b->toolButtonStyle() != style;
        b->setToolButtonStyle(style);
    };
    setStyle(tbBellrise,
             w < BellriseButtonWidthLimit ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    const Qt::ToolButtonStyle style =
        w < TextButtonWidthLimit ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    for (QToolButton* b : {tbSave, tbCopy, tbOpenWebsite, tbPrint})
        setStyle(b, style);
    if (switched && tbrMain->layout()) {
        // The bar laid its buttons out for this width before they changed size; lay them out
        // again now, or the last ones stay behind the overflow button.
        tbrMain->layout()->invalidate();
        tbrMain->layout()->activate();
    }
    KeepPanelHeights();
    RestartLazySave();
}

int TMainForm::ToolbarMargin() const
{
    const QStyle* s = tbrMain->style();
    return s->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tbrMain) +
           s->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, tbrMain);
}

int TMainForm::ToolbarItemLeft(QWidget* item) const
{
    // The bar's own layout hides what does not fit, so the full-width position is summed from
    // the items' sizes with the bar's margins and spacing.
    const QStyle* s = tbrMain->style();
    const int spacing = s->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, tbrMain);
    int x = ToolbarMargin();
    for (QAction* a : tbrMain->actions()) {
        QWidget* w = tbrMain->widgetForAction(a);
        if (!w)
            continue;
        if (w == item)
            return x;
        if (!a->isVisible())
            continue;
        x += w->sizeHint().width() + spacing;
    }
    return x;
}

void TMainForm::UpdateToolbarThresholds()
{
    if (!StartupDone)
        return;
    for (QToolButton* b : {tbCopy, tbSave, tbOpenWebsite, tbPrint, tbBellrise})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (tbSeprBellrise->isVisible()) {
        // The bar's right margin must fit too, beside the button and its 2 pixels.
        const int right = ToolbarMargin() + 2;
        const int left = ToolbarItemLeft(tbBellrise);
        BellriseButtonWidthLimit = left + tbBellrise->sizeHint().width() + right;
        tbBellrise->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const int imageOnly = tbBellrise->sizeHint().width();
        tbBellrise->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        TextButtonWidthLimit = left + qMax(ScaleDpi(29), imageOnly + right);
    } else {
        BellriseButtonWidthLimit = TextButtonWidthLimit =
            ToolbarItemLeft(tbrMain->widgetForAction(tbSeprBellrise));
    }
    FormResize();
}

void TMainForm::KeepPanelHeights()
{
    if (!StartupDone)
        return;
    const int min = spltMain->MinSize;
    const int toolbar = tbrMain->isHidden() ? 0 : tbrMain->sizeHint().height();
    const int a = ClientHeight() - spltMain->height() - toolbar - min;
    const int top = pnlTop->height();
    const int laps = LapsHeight();
    if (top < min || laps > a + 10) {
        SetLapsHeight(a);
        return;
    }
    // A laps panel that a short window cut grows back to the height the user chose (at least
    // the minimum) as far as the readout keeps its minimum; growth beyond that stays with the
    // readout panel instead of pinning it at its minimum.
    const int wanted = qMin(a, qMax(min, WantedLapsHeight()));
    if (top > min && laps < wanted)
        SetLapsHeight(wanted);
}

void TMainForm::RestartLazySave()
{
    if (!isVisible())
        return;
    tmrLazySaveSettings->stop();
    tmrLazySaveSettings->start();
}

void TMainForm::pnlLapsResize()
{
    FitLapSummary();
    RestartLazySave();
}

QPoint TMainForm::SnapPosition(QPoint proposed) const
{
    QList<QRect> others;
    for (const TCopyWindow& w : ListCopyWindows()) {
        if (!w.Own)
            others.append(w.Frame);
    }
    return SnapWindowPosition(proposed, frameGeometry().size(), WorkAreaOf(this), others);
}

void TMainForm::ApplyDpiMetrics()
{
    ButtonImages = &MainImagesForDpi(DpiFactor());
    ApplyImages();
    tbrMain->setContentsMargins(ScaleDpi(1), ScaleDpi(1), ScaleDpi(1), ScaleDpi(1));
    if (FloatingForm)
        FloatingForm->ArrangeButtons();
    UpdateToolbarThresholds();
    spltMain->MinSize = ScaleDpi(150);
    spltMain->setFixedHeight(5);
    LapsList.SetMetrics({.RowHeight = ScaleDpi(36),
                         .TimeLeft = ScaleDpi(90),
                         .TotalLeft = ScaleDpi(240),
                         .TotalLeftWithDays = ScaleDpi(280),
                         .NameGap = ScaleDpi(6),
                         .ListButtonRightMargin = ScaleDpi(6),
                         .ListButtonInset = ScaleDpi(4)});
    for (QPushButton* b : {btnStart, btnReset})
        b->setFixedHeight(ScaleDpi(41));
}
