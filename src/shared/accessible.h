#pragma once
// What screen readers are told about the program's own widgets, through Qt's accessibility.
// Qt 6.4 has no announcement event, so a polite announcement is a notification object that
// says it is showing, once per message: AT-SPI readers (Orca) speak a notification that turns
// showing, whoever has the focus, and nothing else about it changes. Readouts send no event
// when their text changes: a running stopwatch would flood a reader, which asks instead and
// gets the exact time. Nothing here decides what is announced or when; the windows do.
#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAccessibleInterface;

// What a widget tells a reader. Unset parts keep what Qt would say.
struct TAccessibleTraits {
    QAccessible::Role Role = QAccessible::NoRole;
    std::function<QString()> Name;
    // The text a reader reads when it asks (read-only); unset: no text interface.
    std::function<QString()> Text;
};

// From now on the widget is described by traits. Any interface Qt made for it before goes.
void SetAccessibleTraits(QWidget* widget, TAccessibleTraits traits);

// An object a reader finds below a widget that is no widget itself (a list's row, a message):
// no children, no text to set; its parent is the widget's interface.
class TLeafAccessible : public QAccessibleInterface {
public:
    explicit TLeafAccessible(QWidget* owner) : owner_(owner) {}
    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QWidget* Owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

// Gives an object an interface of its own making (a list with row objects, say): make is
// asked once, when a reader first asks for the object. Any interface made before goes.
void SetAccessibleMaker(QObject* object, std::function<QAccessibleInterface*(QObject*)> make);

// Polite announcements for a window: each Announce is one notification object that says it
// is showing, with the message as its name. Every message is a new object, so a reader that
// keeps names it has read still reads the new one; only the latest stays.
class TAnnouncer final {
public:
    explicit TAnnouncer(QWidget* owner) : owner_(owner) {}
    ~TAnnouncer();
    TAnnouncer(const TAnnouncer&) = delete;
    TAnnouncer& operator=(const TAnnouncer&) = delete;

    void Announce(const QString& message);
    QString Message() const { return message_; }
    // Messages announced so far.
    int Count() const { return count_; }

private:
    QWidget* owner_;
    QString message_;
    int count_ = 0;
    QAccessible::Id latest_ = 0;
};
