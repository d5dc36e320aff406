#pragma once
// Every way a session ends the program ends it like its Exit action, so the destroy handler
// still saves the stopwatch: SIGTERM (log-out), SIGINT (Ctrl+C), SIGHUP (its terminal closed),
// SIGQUIT (Ctrl+\) and SIGUSR1.
#include <functional>

// Installs the handlers; onQuit runs on the main thread's event loop, once per signal.
void InstallQuitSignals(std::function<void()> onQuit);

// A message written to a standard stream whose reader has gone (a closed terminal, a pipe
// into a program that ended) must not end the program: the write fails instead.
void IgnoreBrokenPipes();
