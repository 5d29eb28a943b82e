// The viewer's close with a change to save: the viewer starts on the template given, and once its
// first frame is on the screen its layout is changed (as the menu's Change Layout does) and the
// window is closed, which writes the countdown and rebuilds the template file, flushed to the
// disk. Prints three numbers on one line: the nanoseconds the save took, and the program's peak
// resident memory in KiB before and after it. A box on the way ends the helper as the
// first-frame helper does (status 2).
#include <QApplication>
#include <sys/resource.h>

#include "FirstFrame.h"
#include "StartUpWatch.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

namespace {

long PeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!bench::StartViewer(argc, argv)) return 1;
    orv::frmCountdownViewer window;
    window.Form_Load();
    bench::AfterFirstFrame(window, [&window] {
        const long before = PeakKiB();
        window.popMenuChangeLayout_Click();
        const long long t0 = bench::NowNanoseconds();
        window.SaveAsClosing();
        const long long t1 = bench::NowNanoseconds();
        std::printf("%lld %ld %ld\n", t1 - t0, before, PeakKiB());
        std::fflush(stdout);
        QApplication::exit(0);
    });
    window.show();
    const int result = QApplication::exec();
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    return result;
}
