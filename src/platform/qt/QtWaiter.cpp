#include "platform/qt/QtWaiter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace platform {

void QtWaiter::Wait(std::int32_t milliseconds) {
    if (milliseconds <= 0) return;
    if (!QCoreApplication::instance()) {  // no events to keep flowing
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
