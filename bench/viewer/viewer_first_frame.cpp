// The viewer's own start-up (its Main, the window's load, the show), reporting the wall-clock
// time of the window's first painted frame (nanoseconds since the epoch) and ending.
#include <QApplication>

#include "stores/StoresStorage.h"
#include "FirstFrame.h"
#include "platform/AppInfo.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "support/modTranslation.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
