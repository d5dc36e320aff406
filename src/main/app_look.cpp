#include "main/app_look.h"

#include "main/menu_painter.h"
#include "platform/desktop_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {
QColor Grey(int n)
{
    return QColor(n, n, n);
}

const QString OwnStyle = QStringLiteral("Fusion");

QString& DesktopStyleName()
{
    static QString name;
    return name;
}

QString BaseStyleName()
{
    QStyle* s = QApplication::style();
    if (auto* painter = qobject_cast<TMenuItemPainter*>(s))
        s = painter->baseStyle();
    return s ? s->name() : QString();
}

void UseStyle(const QString& name, bool ownTouches)
{
    auto* painter = qobject_cast<TMenuItemPainter*>(QApplication::style());
    if (!painter || BaseStyleName().compare(name, Qt::CaseInsensitive) != 0) {
        QStyle* base = QStyleFactory::create(name);
        if (!base)
            base = QStyleFactory::create(OwnStyle);
        painter = new TMenuItemPainter(base);
        QApplication::setStyle(painter);
    }
    painter->SetOwnTouches(ownTouches);
}

// Every role set: widgets then re-resolve whole palettes on every change, and nothing of an
// earlier palette stays behind in a widget that never set its own.
QPalette Explicit(QPalette p)
{
    p.setResolveMask(~QPalette::ResolveMask(0));
    return p;
}

struct TDesktopPalette {
    QPalette palette;
    bool captured = false;
};

TDesktopPalette& Desktop()
{
    static TDesktopPalette d;
    return d;
}

// The desktop's palette: taken once before the program sets its own, and again when asked
// (high contrast coming on), by letting the desktop's palette through for a moment.
const QPalette& DesktopPalette(bool again = false)
{
    TDesktopPalette& d = Desktop();
    if (!d.captured || again) {
        if (QApplication::palette().resolveMask() != 0) {
            QPalette none;
            none.setResolveMask(0);
            QApplication::setPalette(none);
        }
        NoteDesktopPalette();
        d.palette = QApplication::palette();
        d.captured = true;
    }
    return d.palette;
}

void UsePalette(const QPalette& wanted)
{
    const QPalette p = Explicit(wanted);
    if (QApplication::palette().resolveMask() == p.resolveMask() && QApplication::palette() == p)
        return;
    QApplication::setPalette(p);
}
} // namespace

QPalette NightPalette()
{
    // Every role set, so nothing of the desktop's palette shows through.
    QPalette p(Grey(58), Grey(43));
    p.setColor(QPalette::Window, Grey(43));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, Grey(25));
    p.setColor(QPalette::AlternateBase, Grey(51));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, Grey(58));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Grey(90));
    p.setColor(QPalette::Midlight, Grey(70));
    p.setColor(QPalette::Mid, Grey(50));
    p.setColor(QPalette::Dark, Grey(30));
    p.setColor(QPalette::Shadow, Grey(10));
    // Fusion outlines the keyboard focus in the highlight made darker (FocusOutlineOf): a light
    // highlight keeps that outline at 3:1 or more against the black readout panel and the
    // buttons on it. Highlighted text is dark on it.
    p.setColor(QPalette::Highlight, Grey(200));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(138, 180, 248));
    p.setColor(QPalette::LinkVisited, QColor(197, 138, 249));
    p.setColor(QPalette::ToolTipBase, Grey(43));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::PlaceholderText, Grey(150));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Grey(170));
    p.setColor(QPalette::Disabled, QPalette::Button, Grey(50));
    p.setColor(QPalette::Disabled, QPalette::Base, Grey(35));
    return p;
}

QColor FocusOutlineOf(const QPalette& palette)
{
    // Fusion's outline of a focused control: the highlight 25 % darker, its value at most 160.
    QColor outline = palette.color(QPalette::Highlight).darker(125);
    if (outline.value() > 160)
        outline.setHsl(outline.hue(), outline.saturation(), 160);
    return outline;
}

QPalette LightPalette()
{
    const QPalette& desktop = DesktopPalette();
    if (desktop.color(QPalette::Window).lightness() >= 128)
        return desktop;
    QStyle* fusion = QStyleFactory::create(OwnStyle);
    const QPalette p = fusion ? fusion->standardPalette() : QPalette(Qt::white);
    delete fusion;
    return p;
}

void ApplyLook(TLook look)
{
    // The desktop's palette and style, noted before the program puts its own in place.
    DesktopPalette();
    if (DesktopStyleName().isEmpty())
        DesktopStyleName() = BaseStyleName();
    static TLook inForce = TLook::Light;
    const bool enteringDesktop = look == TLook::Desktop && inForce != TLook::Desktop;
    inForce = look;
    switch (look) {
    case TLook::Light:
        MenusLight = true;
        UseStyle(OwnStyle, true);
        UsePalette(LightPalette());
        break;
    case TLook::Night:
        MenusLight = false;
        UseStyle(OwnStyle, true);
        UsePalette(NightPalette());
        break;
    case TLook::Desktop:
        MenusLight = true;
        UseStyle(DesktopStyleName(), false);
        // The desktop's palette may have changed with its contrast: read it once more then.
        UsePalette(DesktopPalette(enteringDesktop));
        break;
    }
}
