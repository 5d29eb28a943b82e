#include "display/EndProgram.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace orv {

namespace {

std::function<void()>& Installed() {
    static std::function<void()> end;
    return end;
}

}  // namespace

void EndProgram() {
    if (Installed()) {
        Installed()();
        return;
    }
    // Queued, so it also holds when asked before the main event loop has started.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void setEndProgram(std::function<void()> end) { Installed() = std::move(end); }

}  // namespace orv
