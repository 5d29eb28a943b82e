/*
 * Waits the given milliseconds. On the user-interface thread a nested event loop runs until a
 * single-shot timer quits it, so timers and painting go on while user input waits; elsewhere, or
 * without an application, the thread sleeps. Zero or less returns at once.
 */
#include "platform/qt/QtWaiter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>

namespace platform {

void QtWaiter::Wait(std::int32_t milliseconds) {
    if (milliseconds <= 0) return;
    // Only the user-interface thread has events to keep flowing.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
