// The viewer's own start-up (its Main, the window's load, the show), reporting the wall-clock
// time of the window's first painted frame (nanoseconds since the epoch) and ending.
//
// A start-up that shows a box (a template that cannot be read, a question) waits for an answer
// that never comes, and holds the first frame back: the helper then says which box it was and
// ends with status 2. A start-up that shows no frame within ORV_BENCH_TIME_OUT seconds (120 when
// not set) ends with status 3.
#include <QApplication>

#include "FirstFrame.h"
#include "StartUpWatch.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modOrvaneViewer.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!bench::StartViewer(argc, argv)) return 1;
    orv::frmCountdownViewer window;
    window.Form_Load();
    bench::ReportFirstFrame(window);
    window.show();
    const int result = QApplication::exec();
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    return result;
}
