/*
 * Paints menus in the night colours while MenusLight is false, by taking over the menu elements of
 * the proxied style and passing every other element to the base style. While MenusLight is true,
 * everything goes to the base style. drawPrimitive fills and frames the bar and pop-up panels, and
 * drawControl sends items to DrawNightMenuItem or DrawNightMenuBarItem. Those lay out the gutter,
 * check or icon, texts and sub-menu square from the same column constants. In light mode, with
 * ownTouches_ on, a square and arrow are painted over a selected, enabled sub-menu item after the
 * base style draws it.
 */
#include "main/menu_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

// Read at every draw call rather than cached, so a change shows on the next repaint of a menu.
bool MenusLight = true;

namespace {
// A neutral grey with all three channels equal to n, for the colour tables below.
QColor Grey(int n)
{
    return QColor(n, n, n);
}

// The layout of an item as the base style measures it, so the texts land where its sizes
// left room for them.
constexpr int CheckColumnOffset = 4;
// Used both as the space between the check column and the caption and as the separator line's
// margin on each side.
constexpr int TextGap = 3;
// Kept free to the right of the caption, on top of the reserved shortcut width.
constexpr int RightBorder = 15;

// The wider of 79% of the item height (truncated) and the widest icon, with 21 as the floor. For
// example, height 22 gives 17, so 21 wins; height 30 gives 23.
int CheckColumnWidth(const QStyleOptionMenuItem& item)
{
    return qMax(static_cast<int>(item.rect.height() * 0.79), qMax(item.maxIconWidth, 21));
}
} // namespace

// Built once, on first call, and shared by every caller. Its BorderColor is left invalid.
const TMenuPainterColors& mipMain()
{
    static const TMenuPainterColors colors{
        Grey(233), QColor(), QColor(229, 243, 255), QColor(125, 162, 206), Grey(224), Grey(176),
        Grey(229), Grey(208)};
    return colors;
}

// Every colour here is valid, unlike the light set's border, because the night panels draw their
// outline with BorderColor.
const TMenuPainterColors& mipDark()
{
    static const TMenuPainterColors colors{Grey(58),  Grey(160), Grey(77),  Grey(77),
                                           Grey(128), Grey(58),  Grey(154), Grey(192)};
    return colors;
}

TMenuItemPainter::TMenuItemPainter(QStyle* base) : QProxyStyle(base) {}

void TMenuItemPainter::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // Only the bar, pop-up and frame primitives are taken over, and only in night mode; all else
    // falls through to the base style.
    if (!MenusLight) {
        switch (element) {
        case PE_PanelMenuBar:
            painter->fillRect(option->rect, NightMenuFill);
            return;
        case PE_PanelMenu:
            // The pop-up's fill with its outer line in the painter's border colour.
            painter->save();
            painter->fillRect(option->rect, NightMenuFill);
            painter->setPen(mipDark().BorderColor);
            // The rectangle is shrunk by one on the right and bottom because a pen-drawn rectangle
            // spans one pixel more than its size.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        case PE_FrameMenu: {
            // The outer line in the painter's border colour, the inner frame in the fill.
            painter->save();
            painter->setPen(mipDark().BorderColor);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->setPen(NightMenuFill);
            // The second, inset rectangle paints over whatever frame the line inside the border
            // would otherwise show.
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
            painter->restore();
            return;
        }
        default:
            break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TMenuItemPainter::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (!MenusLight) {
        switch (element) {
        case CE_MenuItem:
            DrawNightMenuItem(option, painter, widget);
            return;
        case CE_MenuBarItem:
            DrawNightMenuBarItem(option, painter, widget);
            return;
        case CE_MenuBarEmptyArea:
        // Both empty areas get the plain fill, so no base-style colour shows between or below
        // night items.
        case CE_MenuEmptyArea:
            painter->fillRect(option->rect, NightMenuFill);
            return;
        default:
            break;
        }
    }
    // The base style draws first so the square painted below lands on top of its own sub-menu
    // arrow.
    QProxyStyle::drawControl(element, option, painter, widget);
    // The light painter marks the selected item's sub-menu with a square in its pen colour.
    if (element == CE_MenuItem && MenusLight && ownTouches_) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::SubMenu && (item->state & State_Selected) &&
            (item->state & State_Enabled)) {
            const QRect square = SubMenuSquare(item->rect);
            painter->fillRect(square, mipMain().SelectionFramePen);
            DrawSubMenuArrow(square, Qt::white, painter);
        }
    }
}

QRect TMenuItemPainter::SubMenuSquare(const QRect& item)
{
    // The side is three quarters of the height, with integer division. A 24-pixel item gives an
    // 18-pixel square at its right edge, 3 pixels from the top.
    const int side = item.height() * 3 / 4;
    return QRect(item.right() + 1 - side, item.top() + (item.height() - side) / 2, side, side);
}

void TMenuItemPainter::DrawSubMenuArrow(const QRect& square, const QColor& color, QPainter* painter)
{
    const QPointF c = QRectF(square).center();
    // The half-height of the arrow, at least 2.5. An 18-pixel square gives 3, so the triangle is 6
    // tall and 3.5 wide.
    const qreal d = qMax<qreal>(2.5, square.height() / 6.0);
    QPainterPath arrow;
    arrow.moveTo(c.x() - d / 2, c.y() - d);
    arrow.lineTo(c.x() + d / 2 + 0.5, c.y());
    arrow.lineTo(c.x() - d / 2, c.y() + d);
    // A right-pointing triangle centred on the square, drawn antialiased inside a save/restore so
    // the caller's hints stay as they were.
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, color);
    painter->restore();
}

void TMenuItemPainter::DrawNightMenuItem(const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Options of another type are ignored, and nothing is drawn.
    if (!item)
        return;
    const TMenuPainterColors& c = mipDark();
    const QRect r = item->rect;
    const int checkCol = CheckColumnWidth(*item);
    // The gutter is one pixel wider than the column's offset and width. With the 21-pixel minimum
    // column it is 26 pixels wide.
    const QRect gutter(r.left(), r.top(), CheckColumnOffset + checkCol + 1, r.height());
    painter->save();
    painter->fillRect(r, NightMenuFill);
    painter->fillRect(gutter, c.ImageBackgroundColor);

    // Separators get the gutter and a centred line, but no selection, check or text.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(c.SeparatorColor);
        const int y = r.center().y();
        painter->drawLine(gutter.right() + 1 + TextGap, y, r.right() - TextGap, y);
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    // A disabled item never shows as selected, even if the state carries the flag.
    const bool selected = enabled && (item->state & State_Selected);
    if (selected) {
        painter->setPen(c.SelectionFramePen);
        painter->setBrush(c.SelectionFrameBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }

    // Check mark or icon in the image column.
    const QRect box(r.left() + CheckColumnOffset, r.top() + (r.height() - checkCol) / 2, checkCol, checkCol);
    // The check is drawn before the icon, so an icon of a checked item sits on top of the checked
    // fill.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable)
        DrawNightCheck(*item, box, selected, painter);
    if (!item->icon.isNull()) {
        const int side = pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QRect iconRect(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2,
                             side, side);
        item->icon.paint(painter, iconRect, Qt::AlignCenter, mode, QIcon::Off);
    }
    // The caption starts TextGap past the check column, 28 pixels in with the minimum column.
    DrawNightItemTexts(*item, CheckColumnOffset + checkCol + TextGap, painter, widget);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const QRect square = SubMenuSquare(r);
        // Night sub-menus always show the square, selected or not, with the arrow in the menu's
        // fill colour.
        painter->fillRect(square, c.CheckedImageBackColor);
        DrawSubMenuArrow(square, NightMenuFill, painter);
    }
    painter->restore();
}

void TMenuItemPainter::DrawNightCheck(const QStyleOptionMenuItem& item, const QRect& box, bool selected,
                                      QPainter* painter)
{
    const bool exclusive = item.checkType == QStyleOptionMenuItem::Exclusive;
    if (item.icon.isNull()) {
        // Every checkable item shows its box or circle, ticked or not, as the light menus do.
        const QRectF frame = QRectF(box.adjusted(2, 2, -2, -2)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(NightCheckFrame, 1));
        painter->setBrush(Qt::NoBrush);
        if (exclusive)
            painter->drawEllipse(frame);
        else
            painter->drawRect(frame);
        painter->restore();
    }
    // Unchecked items stop here, with only the empty frame drawn.
    if (!item.checked)
        return;
    const TMenuPainterColors& c = mipDark();
    const QRect back = box.adjusted(2, 2, -2, -2);
    const QColor fill = selected ? c.CheckedImageBackColorSelected : c.CheckedImageBackColor;
    // Only a radio item without an icon gets a round fill; checked icons get a square fill behind
    // them.
    if (exclusive && item.icon.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(QRectF(back));
        painter->restore();
    } else {
        painter->fillRect(back, fill);
    }
    // With an icon, the fill alone marks the check; the tick or dot is skipped.
    if (!item.icon.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The mark area is inset 28% on every side. A 17-pixel back leaves about 7.5 pixels for the
    // tick or dot.
    const QRectF m = QRectF(back).adjusted(back.width() * 0.28, back.height() * 0.28, -back.width() * 0.28,
                                           -back.height() * 0.28);
    if (exclusive) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(NightMenuFill);
        painter->drawEllipse(m.center(), m.width() / 3, m.height() / 3);
    } else {
        // The stroke is a fifth of the mark's width, but never under 1.5. For the 7.5-pixel mark,
        // that gives 1.5.
        QPen pen(NightMenuFill, qMax(1.5, m.width() / 5));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const QPointF pts[3] = {
            {m.left(), m.center().y()}, {m.left() + m.width() * 0.4, m.bottom()}, {m.right(), m.top()}};
        painter->drawPolyline(pts, 3);
    }
    // The antialiasing hint is turned off by hand because this method changes it without a save.
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void TMenuItemPainter::DrawNightItemTexts(const QStyleOptionMenuItem& item, int textLeft, QPainter* painter,
                                          const QWidget* widget) const
{
    // The caption with its mnemonic, the shortcut in the reserved column. Disabled texts are
    // drawn flat, without an embossed copy.
    const QRect r = item.rect;
    painter->setPen(item.state & State_Enabled ? NightMenuText : NightMenuDisabledText);
    painter->setFont(item.font);
    const QRect textRect(r.left() + textLeft, r.top(),
                         r.width() - textLeft - RightBorder - item.reservedShortcutWidth + 1, r.height());
    const int flags = TextFlags(Qt::AlignVCenter | Qt::AlignLeft, item, widget);
    QString text = item.text;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        // The shortcut box runs from the caption box's right edge to the item's right edge, drawn
        // with the same flags.
        const QRect shortcutRect(textRect.topRight(), QPoint(r.right(), textRect.bottom()));
        painter->drawText(shortcutRect, flags, text.mid(tab + 1));
        // Only the part before the first tab stays as the caption.
        text.truncate(tab);
    }
    painter->drawText(textRect, flags, text);
}

int TMenuItemPainter::TextFlags(int alignment, const QStyleOptionMenuItem& item, const QWidget* widget) const
{
    int flags = alignment | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // Asked through proxy(), so the hint comes from the outermost style in use.
    if (!proxy()->styleHint(SH_UnderlineShortcut, &item, widget))
        flags |= Qt::TextHideMnemonic;
    return flags;
}

void TMenuItemPainter::DrawNightMenuBarItem(const QStyleOption* option, QPainter* painter,
                                            const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const TMenuPainterColors& c = mipDark();
    painter->save();
    painter->fillRect(item->rect, NightMenuFill);
    const bool enabled = item->state & State_Enabled;
    // Sunken is included, so a pressed or open bar item is framed like a hovered one.
    if (enabled && (item->state & (State_Selected | State_Sunken))) {
        painter->setPen(c.SelectionFramePen);
        painter->setBrush(c.SelectionFrameBrush);
        painter->drawRect(item->rect.adjusted(0, 0, -1, -1));
    }
    painter->setPen(enabled ? NightMenuText : NightMenuDisabledText);
    painter->setFont(item->font);
    painter->drawText(item->rect, TextFlags(Qt::AlignCenter, *item, widget), item->text);
    painter->restore();
}
