#pragma once
// For tests of timing under load only: with TICKWELL_TEST_HOLD_MS=n in the environment, the key
// F12 (which the program does not use) holds the main thread busy for n ms, as a slow save or
// a stalled machine would. It says "tickwell: holding" on standard error as the hold begins and
// "tickwell: held <from µs> <to µs>" (wall clock) once it ends. Without the variable nothing
// is installed.
//
// With TICKWELL_TEST_FRAME_GAPS=1 the readout's paints are timed: a gap of more than 50 ms
// (TICKWELL_TEST_FRAME_GAP_MS=n: n ms; 0 says every gap, for a percentile over a span of one's
// choosing) between two of them is said as "tickwell: frame gap <ms> ending <wall clock µs> queued <ms>"
// (queued: how long the program's threads waited for a core meanwhile, all told), and
// "tickwell: frames <n> median gap <ms> longest gap <ms>" once the application object goes (gaps while the
// stopwatch stood still count too: the caller picks its span).
class QObject;

void InstallTestHold(QObject* application);
