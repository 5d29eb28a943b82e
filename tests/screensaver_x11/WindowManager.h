#pragma once
// A window manager (openbox) on a test's X server, for the cases whose answer depends on one:
// stacking and what ends a program. It is ready once it has named its check window on the root
// window (_NET_SUPPORTING_WM_CHECK), as every EWMH window manager does.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "X11Session.h"

namespace x11test {

class WindowManager {
public:
    // Starts openbox on `x` with its own home inside `home`; Running() says whether it came up.
    WindowManager(const XServer& x, const fs::path& home) {
        if (!HaveTool("openbox")) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(x.Display()));
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        env.insert("XDG_CACHE_HOME", QString::fromStdString((home / "cache").string()));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("openbox", {"--sm-disable"});
        if (!process_.waitForStarted(10000)) return;
        running_ = WaitFor([&] {
            if (process_.state() != QProcess::Running) return true;
            const auto check = x.Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return check && check->find("window id") != std::string::npos;
        }) && process_.state() == QProcess::Running;
    }
    ~WindowManager() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return running_; }

private:
    QProcess process_;
    bool running_ = false;
};

}  // namespace x11test
