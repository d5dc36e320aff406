#pragma once
// For tests of timing under load only: with TICKWELL_TEST_HOLD_MS=n in the environment, the key
// F12 (which the program does not use) holds the main thread busy for n ms, as a slow save or
// a stalled machine would. It says "tickwell: holding" on standard error as the hold begins and
// "tickwell: held <from µs> <to µs>" (wall clock) once it ends. Without the variable nothing
// is installed.
class QObject;

void InstallTestHold(QObject* application);
