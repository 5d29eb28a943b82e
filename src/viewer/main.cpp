// orvane-viewer: shows one countdown in a window of its own.
#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <memory>

#include "display/EndProgram.h"
#include "stores/StoresStorage.h"
#include "platform/AppInfo.h"
#include "platform/qt/InstalledFolders.h"
#include "stores/StatusExport.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/TerminationSignal.h"
#include "platform/qt/WindowOwner.h"
#include "support/WorkingFolder.h"
#include "support/modTranslation.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::installQtServices(platform::kViewerBoxTitle);
    // Keys reach a modal dialog whatever window of the program was clicked last.
    platform::KeepKeyboardOnModalWindow();
    orv::InstallStores();
    // The tick's status export does its file work on a thread of its own: the count and the alarm
    // never wait on a disk that stops answering.
    orv::setExportFileWork(orv::ExportFileWork::OffTheTick);
    orv::modTranslation::InstallTranslation();
    platform::setProgramFolder(
        orv::modOrvaneViewer::FindProgramFolder(platform::ProgramFolder(), platform::InstalledProgramFolders()));
    namespace viewer = orv::modOrvaneViewer;

    // A polite request to end (SIGTERM, as a log-out sends it). Until the countdown window runs,
    // it comes while a box of the start is open (nothing else runs the event loop then): the
    // program ends on the spot, before it claims, unpacks or loads anything further; only the
    // working folder it may hold already is given back. Later it closes the countdown window.
    std::function<void()> onTerminate = [] {
        viewer::ReleaseWorkingFolder();
        std::_Exit(0);
    };
    platform::OnTerminationSignal([&onTerminate] { onTerminate(); });

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const viewer::StartResult start = viewer::Main(viewer::CommandLineOf(arguments));
    if (start == viewer::StartResult::EndProgram || start == viewer::StartResult::CannotStart) {
        viewer::ReleaseWorkingFolder();
        // A start that cannot go on (its box has said why) ends with a failure status.
        return start == viewer::StartResult::CannotStart ? EXIT_FAILURE : EXIT_SUCCESS;
    }

    std::unique_ptr<orv::frmCountdownViewer> window;
    if (start == viewer::StartResult::ShowBorderless) {
        window = std::make_unique<orv::frmCountdownViewerBorderless>();
    } else {
        window = std::make_unique<orv::frmCountdownViewer>();
    }
    // The program ends when its countdown window closes, whatever else is open: the event loop
    // (and any dialog's loop inside it) ends at once, with no window asked whether it may close.
    window->onEndProgram = [] { QCoreApplication::exit(0); };
    // The startup options dialog's Shutdown closes the program the same way.
    orv::setEndProgram([&window] { window->CloseProgram(); });
    // The session manager asks for the user's data first; the session may still be cancelled, so
    // the window saves and runs on. The session's end then closes the window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&window](QSessionManager&) { window->SaveKeepingOpen(); });

    // The private working folder's lock shows other machines sharing the home that this program
    // still runs.
    QTimer keepFresh;
    QObject::connect(&keepFresh, &QTimer::timeout, [] { orv::KeepWorkingFolderFresh(); });
    keepFresh.start(std::chrono::minutes(orv::kKeepFreshEveryMinutes));

    window->Form_Load();
    window->show();
    onTerminate = [&window] { window->CloseProgram(); };
    // The questions of the start that can wait come once the window shows, from the event loop:
    // its ticks, and so its alarm, run on while they wait for an answer.
    QTimer::singleShot(0, window.get(), [&window] { viewer::AskStartupQuestions(window.get()); });
    const int result = QApplication::exec();
    orv::setEndProgram({});
    window.reset();
    viewer::ReleaseWorkingFolder();
    return result;
}
