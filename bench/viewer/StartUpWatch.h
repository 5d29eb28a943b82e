#pragma once
// Ends a viewer helper whose start-up cannot come to its first frame, with a message that says why.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "viewer/modOrvaneViewer.h"

namespace bench {

// What a box or dialog says, for a message.
inline QString Describe(QWidget& window) {
    QString text = "\"" + window.windowTitle() + "\"";
    if (const auto* box = qobject_cast<QMessageBox*>(&window)) text += ": " + box->text();
    return text.simplified();
}

[[noreturn]] inline void Stop(int status, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), qPrintable(why));
    std::fflush(stderr);
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    std::_Exit(status);
}

// A start-up that shows a box (a template that cannot be read, a question) waits for an answer
// that never comes and holds the first frame back: the helper then says which box it was and
// ends with status 2. A helper that is not done within ORV_BENCH_TIME_OUT seconds (120 when not
// set) ends with status 3. The watch runs in every event loop, a box's own included.
inline void WatchStartUp() {
    const char* setting = std::getenv("ORV_BENCH_TIME_OUT");
    const int seconds = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 120;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            Stop(2, "the viewer shows a box and waits for an answer that never comes: " + Describe(*box));
    });
    watch->start(50);
    QTimer::singleShot(seconds * 1000, qApp, [seconds] {
        Stop(3, QString("not done within %1 seconds (ORV_BENCH_TIME_OUT sets the limit)").arg(seconds));
    });
}

}  // namespace bench
