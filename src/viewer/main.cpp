// orvane-viewer: shows one countdown in a window of its own.
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "stores/StoresStorage.h"
#include "platform/AppInfo.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "support/modTranslation.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

namespace {

int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    (void)!::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::installQtServices(platform::kViewerBoxTitle);
    orv::InstallStores();
    orv::modTranslation::InstallTranslation();
    platform::setProgramFolder(orv::modOrvaneViewer::FindProgramFolder(platform::ProgramFolder()));

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    namespace viewer = orv::modOrvaneViewer;
    const viewer::StartResult start = viewer::Main(viewer::CommandLineOf(arguments));
    if (start == viewer::StartResult::EndProgram) {
        viewer::ReleaseWorkingFolder();
        return 0;
    }

    std::unique_ptr<orv::frmCountdownViewer> window;
    if (start == viewer::StartResult::ShowBorderless) {
        window = std::make_unique<orv::frmCountdownViewerBorderless>();
    } else {
        window = std::make_unique<orv::frmCountdownViewer>();
    }
    window->onEndProgram = [] { QApplication::quit(); };

    // The end of the desktop session, and a polite request to end (SIGTERM, as a log-out sends
    // it), save a changed countdown as closing the window does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&window](QSessionManager&) { window->SaveAsClosing(); });
    std::unique_ptr<QSocketNotifier> terminate;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
        terminate = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(terminate.get(), &QSocketNotifier::activated, &app, [&window] {
            char byte = 0;
            (void)!::read(gSignalPipe[0], &byte, 1);
            window->close();
            QApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    window->Form_Load();
    window->show();
    const int result = QApplication::exec();
    window.reset();
    viewer::ReleaseWorkingFolder();
    return result;
}
