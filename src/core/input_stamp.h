#pragma once
// When an input event happened, on the stopwatch's clock. A window system stamps its input
// events with its own clock (X servers, XWayland and Wayland compositors: milliseconds of
// CLOCK_MONOTONIC in 32 bits), not with the wall clock the stopwatch counts in; the event's
// age on the monotonic clock carries it over. Which event is being handled is not known here.
#include "core/date_time.h"

// An event older than this is not believed: the server's clock is not ours (a remote display),
// or the program was held up so long that the moment it took the event is the better guess.
inline constexpr qint64 MaxInputAgeMs = 5000;

// The stamp of an input event whose window-system time is eventTimeMs: now less the event's
// age. The time is compared in 32 bits, so it may have wrapped since the event. Falls back to
// now when the event carries no time (0), lies in the future or is older than MaxInputAgeMs.
TDateTime InputEventStamp(const IClock& clock, quint64 eventTimeMs);

// A command's stamp when its turn comes: at most now, and not before floor (the last start,
// lap or stop), so laps stay in order and no pause comes out negative. A floor after now means
// the clock was set back meanwhile; then only now bounds the stamp.
TDateTime SettleCommandStamp(TDateTime stamp, TDateTime floor, TDateTime now);
