#pragma once
// The application object of a benchmark program that shows windows: created on first use, on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>

namespace bench {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace bench
