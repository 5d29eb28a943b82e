/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the event loop. gSignalPipe is the only state
 * that the signal handler and the notifier share.
 */
#include "platform/qt/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// A non-negative read end also marks the handler as installed.
int gSignalPipe[2] = {-1, -1};

// The handler only calls write(), which is async-signal-safe; a failed write is ignored.
void OnSignal(int) {
    const char byte = 1;
    (void)!::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

bool OnTerminationSignal(std::function<void()> onTerminate) {
    if (gSignalPipe[0] >= 0) return false;  // installed already
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return false;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onTerminate = std::move(onTerminate)] {
        // Each notification reads one byte, so every signal that got its byte written runs
        // onTerminate once.
        char byte = 0;
        (void)!::read(gSignalPipe[0], &byte, 1);
        onTerminate();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}

}  // namespace platform
