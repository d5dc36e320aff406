/*
 * Connects the program's widgets and messages to Qt's accessibility. SetAccessibleMaker keeps one
 * maker per object and installs MakeRegistered as a factory, so Qt builds that object's interface
 * from the maker when a reader first asks for it. SetAccessibleTraits registers a maker for
 * TTraitsAccessible, which answers name, value, role and read-only text by calling the traits'
 * functions. TAnnouncer registers a new TNoteAccessible for each message, sends ObjectShow for it
 * and deletes the previous one. The file-local lastMade lets SetAccessibleMaker tell an interface
 * its own factory just made from one Qt already held.
 */
#include "shared/accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {
using TMaker = std::function<QAccessibleInterface*(QObject*)>;

QHash<const QObject*, TMaker>& Makers()
{
    static QHash<const QObject*, TMaker> makers;
    return makers;
}

// Each MakeRegistered call sets this, to null when it made nothing; SetAccessibleMaker clears it
// before a query and compares afterwards.
QAccessibleInterface* lastMade = nullptr;

// Has the signature of a Qt factory; the class name is ignored, and an unregistered object yields
// null so that Qt falls back to its other ways of making an interface.
QAccessibleInterface* MakeRegistered(const QString&, QObject* object)
{
    const auto it = Makers().constFind(object);
    lastMade = it == Makers().cend() ? nullptr : (*it)(object);
    return lastMade;
}

class TTraitsAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // A NoRole in the traits gives the widget the Client role.
    TTraitsAccessible(QWidget* widget, const TAccessibleTraits& traits)
        : QAccessibleWidget(widget, traits.Role == QAccessible::NoRole ? QAccessible::Client : traits.Role),
          traits_(traits)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Name and Text are called on every query, so a reader that asks gets the current text
        // even though no change event is sent.
        if (t == QAccessible::Name && traits_.Name)
            return traits_.Name();
        if (t == QAccessible::Value && traits_.Text)
            return traits_.Text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (traits_.Text)
            s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is offered only when Text is set, matching the readOnly state above.
        if (type == QAccessible::TextInterface && traits_.Text)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Read-only text: no selection, no caret movement.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const QString all = traits_.Text();
        // For example, with Text giving "12:05", text(1, -1) clamps end to 5 and returns "2:05"; a
        // start below zero or at or past end gives an empty string.
        if (end < 0 || end > all.size())
            end = static_cast<int>(all.size());
        return start < 0 || start >= end ? QString() : all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(traits_.Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    TAccessibleTraits traits_;
};

// A message that is announced: not a widget, and no window lists it as a child, so its
// coming and going changes nothing a reader has walked.
class TNoteAccessible final : public TLeafAccessible {
public:
    TNoteAccessible(QWidget* owner, const QString& message) : TLeafAccessible(owner), message_(message) {}
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? message_ : QString(); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString message_;
};
} // namespace

QWindow* TLeafAccessible::window() const
{
    return owner_ ? owner_->window()->windowHandle() : nullptr;
}

void SetAccessibleMaker(QObject* object, std::function<QAccessibleInterface*(QObject*)> make)
{
    // The factory is installed once, on the first call, however many objects register afterwards.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeRegistered);
        return true;
    }();
    Q_UNUSED(installed);
    Makers().insert(object, std::move(make));
    // The entry is removed when the object is destroyed, so a later object at the same address
    // does not pick up this maker.
    QObject::connect(object, &QObject::destroyed, [object] { Makers().remove(object); });
    // Qt keeps the first interface made for an object: one made before this call goes.
    lastMade = nullptr;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(object);
    // If the query ran the factory, MakeRegistered set lastMade to the result and that interface
    // is kept; any other interface was made earlier and is deleted, so Qt's next query goes
    // through the new maker.
    if (current && current != lastMade)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

void SetAccessibleTraits(QWidget* widget, TAccessibleTraits traits)
{
    // The traits are moved into the maker, and each interface made later copies them from there.
    SetAccessibleMaker(widget, [traits = std::move(traits)](QObject* o) -> QAccessibleInterface* {
        return new TTraitsAccessible(static_cast<QWidget*>(o), traits);
    });
}

TAnnouncer::~TAnnouncer()
{
    // Only the latest note is still registered, because Announce deletes each earlier one.
    if (latest_)
        QAccessible::deleteAccessibleInterface(latest_);
}

void TAnnouncer::Announce(const QString& message)
{
    message_ = message;
    // Message and Count change even when no reader is active.
    ++count_;
    // Nobody listens: no object to make.
    if (!QAccessible::isActive())
        return;
    const QAccessible::Id previous = latest_;
    // Once registered, the note belongs to Qt; it reaches its parent and window through the owner.
    auto* note = new TNoteAccessible(owner_, message);
    latest_ = QAccessible::registerAccessibleInterface(note);
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    // The new note is registered and shown before the previous one is deleted; on the first call
    // previous is 0 and nothing is deleted.
    if (previous)
        QAccessible::deleteAccessibleInterface(previous);
}
