#include "main/input_moment.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

namespace {
// Main thread only in practice; other threads deliver no input but may deliver events.
thread_local quint64 currentInputTime = 0;

// A shortcut arrives as its own event after the key's ShortcutOverride, which carried the time.
thread_local QKeyCombination lastKey;
thread_local quint64 lastKeyTime = 0;

quint64 TimeOf(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        lastKey = key->keyCombination();
        lastKeyTime = key->timestamp();
        return key->timestamp();
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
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

TNotedInput::TNotedInput(QEvent* event) : outer_(currentInputTime)
{
    currentInputTime = TimeOf(event);
}

TNotedInput::~TNotedInput()
{
    currentInputTime = outer_;
}

quint64 CurrentInputTime()
{
    return currentInputTime;
}
