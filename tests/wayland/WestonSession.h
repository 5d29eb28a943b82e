#pragma once
// A headless weston of the test's own (its socket in a private runtime folder), and the
// environment that starts a program of ours on it through Qt's wayland platform. Every wait is
// for an event (the socket, a line of the program's protocol log, its end) with a deadline that
// only bounds a failure.
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "fakes/WaitFor.h"

namespace waylandtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using fakes::WaitFor;

// Why the programs cannot be tried on weston here (weston or Qt's wayland platform is not
// installed); nothing when they can.
inline std::optional<std::string> MissingTools() {
    if (QStandardPaths::findExecutable("weston").isEmpty()) return "weston is not installed";
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!fs::exists(plugin.toStdString())) return "Qt's wayland platform (qt6-wayland) is not installed";
    return std::nullopt;
}

class Weston {
public:
    // Weston on its headless back end, with the desktop shell (windows float, as on GNOME),
    // listening on a socket in `runtime` (made, mode 0700: libwayland refuses any other).
    explicit Weston(const fs::path& runtime) : runtime_(runtime), socket_("orv-wl-" + std::to_string(::getpid())) {
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
        env.insert("HOME", QString::fromStdString(runtime_.string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(runtime_.string()));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("weston", {"--backend=headless-backend.so", QString::fromStdString("--socket=" + socket_),
                                  "--idle-time=0"});
        if (!process_.waitForStarted(10000)) return;
        running_ = WaitFor([&] { return process_.state() != QProcess::Running || fs::exists(runtime_ / socket_); }, 30s) &&
                   process_.state() == QProcess::Running;
    }
    ~Weston() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    bool Running() const { return running_; }
    // What weston wrote (why it did not start).
    std::string Log() { return process_.readAll().toStdString(); }

    // A program's environment on this weston, with its home and XDG folders inside `home`: Qt's
    // wayland platform, no X display to fall back on and no host window handed down.
    QProcessEnvironment ProgramEnvironment(const fs::path& home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DISPLAY", QString::fromStdString(socket_));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        env.insert("XDG_CACHE_HOME", QString::fromStdString((home / "cache").string()));
        env.remove("DISPLAY");
        env.remove("XSCREENSAVER_WINDOW");
        return env;
    }
    const std::string& Socket() const { return socket_; }
    const fs::path& Runtime() const { return runtime_; }

private:
    fs::path runtime_;
    std::string socket_;
    QProcess process_;
    bool running_ = false;
};

}  // namespace waylandtest
