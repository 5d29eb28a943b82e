#pragma once
// Ends a viewer helper whose start-up cannot come to its first frame, with a message that says why.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AppInfo.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "stores/StoresStorage.h"
#include "support/modTranslation.h"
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

// The viewer's own start-up up to its window, under the watch above, on the build's program
// folder: the services, the stores, the language and the command line. False when the program
// would end there.
inline bool StartViewer(int argc, char* argv[]) {
    WatchStartUp();
    platform::installQtServices(platform::kViewerBoxTitle);
    orv::InstallStores();
    orv::modTranslation::InstallTranslation();
    platform::setProgramFolder(std::filesystem::path(ORV_BUILD_DIR) / "data");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    namespace viewer = orv::modOrvaneViewer;
    return viewer::Main(viewer::CommandLineOf(arguments)) != viewer::StartResult::EndProgram;
}

}  // namespace bench
