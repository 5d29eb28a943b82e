// The viewer's own start-up (its Main, the window's load, the show), reporting the wall-clock
// time of the window's first painted frame (nanoseconds since the epoch) and ending.
//
// A start-up that shows a box (a template that cannot be read, a question) waits for an answer
// that never comes, and holds the first frame back: the helper then says which box it was and
// ends with status 2. A start-up that shows no frame within ORV_BENCH_TIME_OUT seconds (120 when
// not set) ends with status 3.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "stores/StoresStorage.h"
#include "FirstFrame.h"
#include "platform/AppInfo.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "support/modTranslation.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

namespace {

// What a box or dialog says, for the message.
QString Describe(QWidget& window) {
    QString text = "\"" + window.windowTitle() + "\"";
    if (const auto* box = qobject_cast<QMessageBox*>(&window)) text += ": " + box->text();
    return text.simplified();
}

[[noreturn]] void Stop(int status, const QString& why) {
    std::fprintf(stderr, "viewer_first_frame: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    std::_Exit(status);
}

// Watches the start-up from the event loops it runs, a box's own included.
void WatchStartUp() {
    const char* setting = std::getenv("ORV_BENCH_TIME_OUT");
    const int seconds = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 120;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            Stop(2, "the start-up shows a box and waits for an answer, so no frame comes: " + Describe(*box));
    });
    watch->start(50);
    QTimer::singleShot(seconds * 1000, qApp, [seconds] {
        Stop(3, QString("no frame within %1 seconds (ORV_BENCH_TIME_OUT sets the limit)").arg(seconds));
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    WatchStartUp();
    platform::installQtServices(platform::kViewerBoxTitle);
    orv::InstallStores();
    orv::modTranslation::InstallTranslation();
    platform::setProgramFolder(std::filesystem::path(ORV_BUILD_DIR) / "data");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    namespace viewer = orv::modOrvaneViewer;
    if (viewer::Main(viewer::CommandLineOf(arguments)) == viewer::StartResult::EndProgram) return 1;
    orv::frmCountdownViewer window;
    window.Form_Load();
    bench::ReportFirstFrame(window);
    window.show();
    const int result = QApplication::exec();
    viewer::ReleaseWorkingFolder();
    return result;
}
