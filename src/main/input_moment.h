#pragma once
// Which user input the main thread is handling at this moment, so that a command can take the
// input's own time instead of the moment its handler got round to it. The application object
// reports every event it delivers (TApplication::notify); events delivered inside an input
// event's handling that are not input themselves (a posted command, a timer) hide it again.
// A click or key that acts on its release counts from its press on the same receiver: the
// moment the finger went down, as on a hand-held stopwatch.
// What a command does with the time is TMainForm's; the mapping to a stamp is core/input_stamp.h.
#include <QtGlobal>

class QEvent;
class QObject;

// Notes event as the input being handled for the life of the scope (around its delivery).
class TNotedInput {
public:
    TNotedInput(const QObject* receiver, QEvent* event);
    ~TNotedInput();
    TNotedInput(const TNotedInput&) = delete;
    TNotedInput& operator=(const TNotedInput&) = delete;

private:
    quint64 outer_;
};

// The window-system time (ms) of the user input being handled now; 0 when none is.
quint64 CurrentInputTime();
