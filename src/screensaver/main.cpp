// orvane-screensaver: the last opened countdown full screen, the preview picture, the live
// countdown inside a screen-saver host's window, and the step that chooses the countdown.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "stores/StoresStorage.h"
#include "platform/AppInfo.h"
#include "platform/qt/InstalledFolders.h"
#include "stores/StatusExport.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/TerminationSignal.h"
#include "screensaver/modOrvanenScreenSaver.h"
#include "support/WorkingFolder.h"
#include "support/modTranslation.h"

namespace {

// True once the program's own event loop runs. Before that a SIGTERM can only be read while a
// box of the start is open: the program then ends on the spot, before it claims a working
// folder, unpacks or loads anything.
bool gRunning = false;

}  // namespace

int main(int argc, char* argv[]) {
    // Every move event counts: none may be folded into the next.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication app(argc, argv);
    platform::installQtServices(platform::kScreenSaverBoxTitle);
    // The programs' own files (the demo template, the alarm sound) beside the build's program or
    // in the installed share folder, also when a distribution keeps this program elsewhere.
    platform::setProgramFolder(platform::FindProgramFolder(platform::ProgramFolder(), platform::InstalledProgramFolders()));
    orv::InstallStores();
    // The tick's status export does its file work on a thread of its own: the count and the alarm
    // never wait on a disk that stops answering.
    orv::setExportFileWork(orv::ExportFileWork::OffTheTick);
    orv::modTranslation::InstallTranslation();
    // A screen-saver host ends the program with SIGTERM: it ends quietly, saving nothing.
    platform::OnTerminationSignal([] {
        if (!gRunning) {
            orv::modOrvanenScreenSaver::End();
            std::_Exit(0);
        }
        QApplication::exit(0);
    });

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    std::optional<std::string> hostWindow;
    if (const char* value = std::getenv("XSCREENSAVER_WINDOW")) hostWindow = value;

    namespace saver = orv::modOrvanenScreenSaver;
    int result = 0;
    const saver::Outcome outcome = saver::Main(arguments, hostWindow);
    if (outcome == saver::Outcome::Run) {
        gRunning = true;
        // The private working folder's lock shows other machines sharing the home that this
        // program still runs.
        QTimer keepFresh;
        QObject::connect(&keepFresh, &QTimer::timeout, [] { orv::KeepWorkingFolderFresh(); });
        keepFresh.start(std::chrono::minutes(orv::kKeepFreshEveryMinutes));
        result = QApplication::exec();
    } else if (outcome == saver::Outcome::Fail) {
        result = 1;
    }
    saver::End();
    return result;
}
