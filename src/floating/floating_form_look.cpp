#include "floating/floating_form.h"

#include "shared/vh_lib.h"
#include "shared/vh_theme.h"

#include <QApplication>
#include <QPainter>

void TFloatingForm::ApplyThemeColors(bool lightTheme)
{
    // From the application's palette: the window's own may not have taken a theme change yet.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::WindowText, VhTheme.Normal.Text);
    p.setColor(QPalette::ButtonText, VhTheme.Normal.Text);
    setPalette(p);
    lblTime->setPalette(p);
    for (TGlyphButton* b : Buttons())
        b->SetNight(!lightTheme);
    btnFullscreen->SetGlyph(lightTheme ? 7 : 10);
    btnExitFullScreen->SetGlyph(lightTheme ? 8 : 11);
    update();
}

void TFloatingForm::ArrangeButtons()
{
    if (Terminating())
        return;
    const int textHeight = QFontMetrics(lblTime->font()).height();
    const int a = ButtonMeasure(width(), height(), textHeight);
    const int size = PlayImageSize(a, DpiFactor());
    const int s = size + 8;
    for (TGlyphButton* b : Buttons())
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
    for (TGlyphButton* b : Buttons())
        b->raise();
    imgGrip->raise();
}

void TFloatingForm::RefitReadout()
{
    FitLabelFont(lblTime, false);
}

bool TFloatingForm::ReadoutAbove(int points) const
{
    return isVisible() && lblTime->font().pointSize() > points;
}

void TFloatingForm::PlaceGrip()
{
    const int x = isRightToLeft() ? 1 : width() - imgGrip->width() - 1;
    imgGrip->move(x, height() - imgGrip->height() - 1);
    imgGrip->setCursor(isRightToLeft() ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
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
