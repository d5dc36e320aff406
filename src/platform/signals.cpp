/*
 * Turns quit signals into a callback on the event loop. Each signal handler writes one byte to a
 * socket pair, and a notifier on the other end reads that byte and calls onQuit.
 */
#include "platform/signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int pipeFds[2] = {-1, -1};

void OnSignal(int)
{
    // Only async-signal-safe work here: wake the event loop through the pipe.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(pipeFds[1], &c, 1);
}
} // namespace

void InstallQuitSignals(std::function<void()> onQuit)
{
    // A second call does nothing, and a failed socketpair leaves the handlers uninstalled.
    if (pipeFds[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit] {
        char c;
        [[maybe_unused]] const auto n = ::read(pipeFds[0], &c, 1);
        onQuit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by a signal resume rather than fail.
    sa.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1})
        ::sigaction(signal, &sa, nullptr);
}

void IgnoreBrokenPipes()
{
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
}
