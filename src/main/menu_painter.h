#pragma once
// The menus' item painter: draws the menu bar and pop-up menus in the night colours while
// MenusLight is false, and leaves them to the desktop's style (system menu colours) while it
// is true. Installed application-wide over the base style, so every menu of every window,
// sub-menus included, is drawn by it; it draws nothing but menus.
#include <QColor>
#include <QProxyStyle>

class QStyleOptionMenuItem;

// The colours of one painter, as the menus' designers set them.
struct TMenuPainterColors {
    QColor ImageBackgroundColor;
    QColor BorderColor; // invalid: the platform's default
    QColor SelectionFrameBrush;
    QColor SelectionFramePen;
    QColor SeparatorColor;
    QColor ShadowColor;
    QColor CheckedImageBackColor;
    QColor CheckedImageBackColorSelected;
};

const TMenuPainterColors& mipMain(); // light
const TMenuPainterColors& mipDark(); // night

// Read by the painter when it draws: true gives the system menu colours. Equals the light
// theme choice, and is forced true in high contrast.
extern bool MenusLight;

// Night menu colours that are not the painter's own design values.
inline const QColor NightMenuFill{43, 43, 43};
inline const QColor NightMenuText{255, 255, 255};
inline const QColor NightMenuDisabledText{170, 170, 170};
// The box or circle of a checkable item: 3:1 or more against the menu's fill.
inline const QColor NightCheckFrame{170, 170, 170};

class TMenuItemPainter final : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of base (nullptr: the application's default style).
    explicit TMenuItemPainter(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // Whether the painter adds its own touches (the sub-menu square) to the light menus; off
    // for the desktop's own look.
    void SetOwnTouches(bool on) { ownTouches_ = on; }

private:
    void DrawNightMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawNightMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // A checkable item's box or circle (unless it has an icon) and, when checked, its fill
    // and tick or dot.
    static void DrawNightCheck(const QStyleOptionMenuItem& item, const QRect& box, bool selected,
                               QPainter* painter);
    // The caption from textLeft on, the shortcut in its reserved column.
    void DrawNightItemTexts(const QStyleOptionMenuItem& item, int textLeft, QPainter* painter,
                            const QWidget* widget) const;
    // Text flags with the mnemonic shown or hidden as the style says.
    int TextFlags(int alignment, const QStyleOptionMenuItem& item, const QWidget* widget) const;
    // The square behind a sub-menu's arrow, as wide as three quarters of the item's height.
    static QRect SubMenuSquare(const QRect& item);
    static void DrawSubMenuArrow(const QRect& square, const QColor& color, QPainter* painter);

    bool ownTouches_ = true;
};
