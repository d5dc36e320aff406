#pragma once
// SIGTERM (a session's log-out) and SIGINT (Ctrl+C) end the program like its Exit action,
// so the destroy handler still saves the stopwatch.
#include <functional>

// Installs the handlers; onQuit runs on the main thread's event loop, once per signal.
void InstallQuitSignals(std::function<void()> onQuit);
