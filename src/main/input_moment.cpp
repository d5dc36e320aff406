#include "main/input_moment.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>

namespace {
// Main thread only in practice; other threads deliver no input but may deliver events.
thread_local quint64 currentInputTime = 0;

// A shortcut arrives as its own event after the key's ShortcutOverride, which carried the time.
thread_local QKeyCombination lastKey;
thread_local quint64 lastKeyTime = 0;

// A click or a key that acts on its release happened when it was pressed: the press of the
// same button or key on the same receiver.
struct TPress {
    const QObject* receiver = nullptr;
    int which = 0; // mouse button or key
    quint64 time = 0;
};
thread_local TPress lastPress;

quint64 Pressed(const QObject* receiver, int which, quint64 time)
{
    lastPress = {receiver, which, time};
    return time;
}

quint64 Released(const QObject* receiver, int which, quint64 time)
{
    // The window gets the event before the widget inside it: only the press's own receiver
    // takes it (and uses it up).
    if (lastPress.receiver != receiver || lastPress.which != which || lastPress.time == 0)
        return time;
    const quint64 pressed = lastPress.time;
    lastPress = {};
    return pressed <= time ? pressed : time;
}

quint64 TimeOf(const QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        lastKey = key->keyCombination();
        lastKeyTime = key->timestamp();
        return key->timestamp();
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        lastKey = key->keyCombination();
        lastKeyTime = key->timestamp();
        if (key->isAutoRepeat())
            return key->timestamp();
        return Pressed(receiver, key->key(), key->timestamp());
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        return key->isAutoRepeat() ? key->timestamp() : Released(receiver, key->key(), key->timestamp());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return Pressed(receiver, mouse->button(), mouse->timestamp());
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return Released(receiver, mouse->button(), mouse->timestamp());
    }
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return static_cast<QInputEvent*>(event)->timestamp();
    case QEvent::Shortcut: {
        const QKeySequence& sequence = static_cast<QShortcutEvent*>(event)->key();
        const bool fromLastKey = !sequence.isEmpty() && sequence[sequence.count() - 1] == lastKey;
        return fromLastKey ? lastKeyTime : 0;
    }
    default:
        return 0;
    }
}
} // namespace

TNotedInput::TNotedInput(const QObject* receiver, QEvent* event) : outer_(currentInputTime)
{
    currentInputTime = TimeOf(receiver, event);
}

TNotedInput::~TNotedInput()
{
    currentInputTime = outer_;
}

quint64 CurrentInputTime()
{
    return currentInputTime;
}
