#pragma once
// The first painted frame of a window: its wall-clock time, or something to do right after it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

// The wall-clock time now, in nanoseconds since the epoch.
inline long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs `then` once the window's first frame has gone to the screen (the loop is idle after its
// first paint event).
class FirstFrameFilter : public QObject {
public:
    explicit FirstFrameFilter(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After this paint event the frame goes to the screen: report once the loop is idle.
            QMetaObject::invokeMethod(qApp, then_, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
    bool done_ = false;
};

inline void AfterFirstFrame(QWidget& window, std::function<void()> then) {
    static FirstFrameFilter filter(std::move(then));
    window.installEventFilter(&filter);
}

// Prints the time of the first frame and ends the program.
inline void ReportFirstFrame(QWidget& window) {
    AfterFirstFrame(window, [] {
        std::printf("%lld\n", NowNanoseconds());
        std::fflush(stdout);
        QApplication::exit(0);
    });
}

}  // namespace bench
