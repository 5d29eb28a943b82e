#pragma once
// An Xvfb server of its own for a test, the real viewer started on it with a home of its own,
// and the tools that drive and look at it (xdotool, import). Every wait is for an event (a
// window, a file, an exit) with a deadline, never a fixed sleep; a window is named by what makes
// it that window (its title, its type), and input goes to a program no faster than it takes it
// (AnswersPings: a round trip to the program).
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "fakes/WaitFor.h"

namespace x11test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using fakes::WaitFor;

inline bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

class XServer {
public:
    // A screen of this size (WIDTHxHEIGHTxDEPTH).
    explicit XServer(const QString& screen = "1024x768x24") {
        // Numbers from a random start far above the usual displays. Xvfb refuses a number whose
        // lock file a live server holds, so ours is the one whose lock file names our process;
        // a client's answer then shows the server is ready.
        std::random_device random;
        int n = 1000 + static_cast<int>(random() % 20000);
        for (int attempt = 0; attempt < 20; ++attempt, ++n) {
            const std::string display = ":" + std::to_string(n);
            // -noreset: by default the server resets when its last client leaves, and a program that
            // connects during that reset (right after the readiness check below) is refused.
            // -r: no key repeats. On a busy machine a key a test presses can stay down past the
            // repeat delay, and its repeats then answer the next box or dialog as well.
            server_.start("Xvfb", {QString::fromStdString(display), "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-r"});
            if (!server_.waitForStarted(5000)) return;
            const fs::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const bool ours = WaitFor([&] { return server_.state() != QProcess::Running || LockHolder(lock) == server_.processId(); }, 10s) &&
                              server_.state() == QProcess::Running;
            display_ = display;
            if (ours && WaitFor([&] { return Tool("xdotool", {"getdisplaygeometry"}, 5000).has_value(); }, 10s)) return;
            display_.clear();
            server_.kill();
            server_.waitForFinished();
        }
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished();
    }
    bool Running() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

    // Runs a tool on this display and returns what it wrote (trimmed); nullopt when it failed.
    std::optional<std::string> Tool(const QString& program, const QStringList& args, int timeoutMs = 20000) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display_));
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        return p.readAllStandardOutput().trimmed().toStdString();
    }

    // The whole screen as a picture.
    QImage Screenshot(const fs::path& file) const {
        if (!Tool("import", {"-window", "root", QString::fromStdString("png:" + file.string())})) return {};
        return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    }

private:
    // The process id written in an X server's lock file, or 0.
    static qint64 LockHolder(const fs::path& lock) {
        std::ifstream in(lock);
        long long pid = 0;
        return in >> pid ? static_cast<qint64>(pid) : 0;
    }

    QProcess server_;
    std::string display_;
};

// A program's environment on this display, with its home and XDG folders inside `home`, and no
// host window handed down from the test's own environment.
inline QProcessEnvironment HomeEnvironment(const XServer& x, const fs::path& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(x.Display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((home / "cache").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "run").string()));
    env.remove("XSCREENSAVER_WINDOW");
    // No session bus: where none runs, D-Bus would start one of its own for the test's programs
    // and leave its files in the test's runtime folder. A test that needs one gives its own.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    return env;
}

// True when the program that owns `window` has handled every X event sent to it before the call
// and is still there: it answers two _NET_WM_PING messages, one after the other. A Qt program
// answers a ping while it handles its X events, in order, and hands what the events before it
// brought (a move, a key, a pointer motion) to its windows before it reads the next ones; so the
// second answer comes after the program has acted on everything sent before the first ping.
inline bool AnswersPings(const XServer& x, const std::string& window) {
    return x.Tool(ORV_TEST_WINDOW, {"ping", QString::fromStdString(window)}, 90000).has_value();
}

// Gives `window` the keyboard and waits until its program has taken it: keys pressed after this
// reach the window, whatever the program was still doing when it was shown.
inline bool Focus(const XServer& x, const std::string& window) {
    return x.Tool("xdotool", {"windowfocus", "--sync", QString::fromStdString(window)}).has_value() &&
           AnswersPings(x, window);
}

// A window of another program, made by our small X11 program (a plain window with a title):
// a window manager gives it the keyboard as it opens. Gone, with its program, when this ends.
class OtherProgramWindow {
public:
    OtherProgramWindow(const XServer& x, const fs::path& home, const QString& title = "Other Program") : x_(x) {
        process_.setProcessEnvironment(HomeEnvironment(x, home));
        process_.start(ORV_TEST_WINDOW, {"window", "336699", "700", "500", "200", "150", title});
        if (process_.waitForStarted(5000) &&
            WaitFor([&] { return process_.canReadLine() || !(process_.waitForReadyRead(50) || process_.state() == QProcess::Running); }, 10s))
            id_ = process_.readLine().trimmed().toStdString();
    }
    ~OtherProgramWindow() {
        process_.kill();
        process_.waitForFinished();
        // The server destroys the window once it sees the program's connection closed; wait for
        // that, so what a window manager does about it comes before anything that follows.
        if (!id_.empty()) WaitFor([&] { return !x_.Tool("xwininfo", {"-id", QString::fromStdString(id_)}); }, 10s);
    }
    const std::string& Id() const { return id_; }
    // True once the window has the keyboard, within `deadline`.
    bool GetsKeyboard(std::chrono::milliseconds deadline = 60s) const {
        return !id_.empty() && WaitFor([&] { return x_.Tool("xdotool", {"getwindowfocus"}).value_or("") == id_; }, deadline);
    }

private:
    const XServer& x_;
    QProcess process_;
    std::string id_;
};

// A window manager (openbox, unless another program is named) on a display, for the tests of
// frames, stacking, focus and the program's end: running once it has announced itself on the root
// window and has given the keyboard to a window that opened after that. xfwm4 announces itself
// before it has finished starting, and then leaves the keyboard on a window of its own now and
// then, passing over the first window that opens; the windows after it get the keyboard.
class WindowManager {
public:
    // `quiet`: what it writes is not passed on (fluxbox names every setting it makes up at start).
    // `ownBus`: it gets a session bus of its own, which ends with it (KWin will not run without
    // one, and registers services there that must not reach the machine's session). `extra`: the
    // variables added to its environment.
    WindowManager(const XServer& x, const fs::path& home, const QString& program = "openbox",
                  const QStringList& args = {"--sm-disable"}, bool quiet = false, bool ownBus = false,
                  const QProcessEnvironment& extra = {}) {
        // The window manager keeps the session's bus, where it reads its settings (xfwm4 its keys).
        QProcessEnvironment env = HomeEnvironment(x, home);
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        if (ownBus) {
            if (!StartBus(env)) return;
            env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        } else if (system.contains("DBUS_SESSION_BUS_ADDRESS")) {
            env.insert("DBUS_SESSION_BUS_ADDRESS", system.value("DBUS_SESSION_BUS_ADDRESS"));
        } else {
            env.remove("DBUS_SESSION_BUS_ADDRESS");
        }
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        process_.setProcessEnvironment(env);
        if (quiet)
            process_.setStandardErrorFile(QProcess::nullDevice());
        else
            process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, args);
        if (!process_.waitForStarted(10000)) return;
        running_ = WaitFor([&] {
            if (process_.state() != QProcess::Running) return true;
            const auto check = x.Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return check && check->find("window id") != std::string::npos;
        }) && process_.state() == QProcess::Running && GivesKeyboardToNewWindows(x, home);
    }
    ~WindowManager() {
        for (QProcess* p : {&process_, &bus_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished();
        }
    }
    bool Running() const { return running_; }
    // Whether it still runs (it has not ended, nor crashed).
    bool Alive() const { return process_.state() == QProcess::Running; }

private:
    // Starts a session bus in `env` and keeps its address; false when it did not start.
    bool StartBus(const QProcessEnvironment& env) {
        bus_.setProcessEnvironment(env);
        bus_.setStandardErrorFile(QProcess::nullDevice());
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForStarted(10000)) return false;
        WaitFor([&] { return bus_.canReadLine() || bus_.waitForReadyRead(100) || bus_.state() != QProcess::Running; }, 30s);
        busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
        return !busAddress_.isEmpty();
    }

    // Opens windows of another program one after another, each closed before the next, until one
    // gets the keyboard; the last is gone when this returns.
    bool GivesKeyboardToNewWindows(const XServer& x, const fs::path& home) const {
        for (int attempt = 0; attempt < 5 && process_.state() == QProcess::Running; ++attempt)
            if (OtherProgramWindow(x, home / "probe", "Window Manager Probe").GetsKeyboard(5s)) return true;
        return false;
    }

    QProcess bus_;
    QString busAddress_;
    QProcess process_;
    bool running_ = false;
};

// The viewer, started on a display with its own home (XDG folders inside `home`), from the
// folder `workingFolder` (the test's own when empty), with the variables of `extra` added.
class Viewer {
public:
    Viewer(const XServer& x, const fs::path& home, const QStringList& args, const std::string& program = ORV_VIEWER,
           const fs::path& workingFolder = {}, const QProcessEnvironment& extra = {})
        : x_(x) {
        QProcessEnvironment env = HomeEnvironment(x, home);
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!workingFolder.empty()) process_.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
        process_.start(QString::fromStdString(program), args);
        process_.waitForStarted(10000);
    }
    ~Viewer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    qint64 Pid() const { return process_.processId(); }

    // A pattern that matches `text` as it is: xdotool reads names as extended regular expressions.
    static QString LiteralPattern(const std::string& text) {
        QString pattern;
        for (const QChar c : QString::fromStdString(text)) {
            if (QStringLiteral(".[]()*+?{}|^$\\").contains(c)) pattern += '\\';
            pattern += c;
        }
        return pattern;
    }

    // The id of the viewer's visible window with this title (and of no other program), once it is
    // mapped; empty when none is within the deadline (0: only a look now).
    std::string WaitForWindow(const std::string& title, std::chrono::milliseconds deadline = 60s) {
        std::string id;
        WaitFor([&] {
            // A window without a title is found by the program's class name.
            const QStringList by = title.empty() ? QStringList{"--classname", "^orvane-viewer$"}
                                                 : QStringList{"--name", "^" + LiteralPattern(title) + "$"};
            const auto found =
                x_.Tool("xdotool", QStringList{"search", "--all", "--onlyvisible", "--pid", QString::number(Pid())} + by);
            if (!found || found->empty()) return false;
            id = found->substr(0, found->find('\n'));
            return true;
        }, deadline);
        return id;
    }

    // The ids of the viewer's visible windows, found by the program's class (a window manager's
    // own windows have none).
    QStringList VisibleWindows() const {
        const auto out = x_.Tool("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(Pid()),
                                             "--classname", "^orvane-viewer$"});
        return out ? QString::fromStdString(*out).split('\n', Qt::SkipEmptyParts) : QStringList{};
    }
    // Waits for a visible window of the viewer that was not there before and that `accept` takes
    // (any, when it is empty); its id, or empty.
    std::string NewWindow(const QStringList& before, const std::function<bool(const std::string&)>& accept = {}) const {
        std::string id;
        WaitFor([&] {
            for (const QString& w : VisibleWindows())
                if (!before.contains(w) && (!accept || accept(w.toStdString()))) {
                    id = w.toStdString();
                    return true;
                }
            return false;
        });
        return id;
    }
    // The window's types as it declares them to a window manager (_NET_WM_WINDOW_TYPE).
    std::string WindowType(const std::string& id) const {
        return x_.Tool("xprop", {"-id", QString::fromStdString(id), "_NET_WM_WINDOW_TYPE"}).value_or("");
    }
    // Whether the window is on the screen and places itself, bypassing any window manager (a
    // popup: a menu or a tool tip); nothing when it is no longer on the screen. A menu that closes
    // while the windows are looked at must not pass for the dialog its command opened.
    std::optional<bool> IsPopup(const std::string& id) const {
        const std::string info = x_.Tool("xwininfo", {"-id", QString::fromStdString(id)}).value_or("");
        if (info.find("Map State: IsViewable") == std::string::npos) return std::nullopt;
        return info.find("Override Redirect State: yes") != std::string::npos;
    }
    bool IsMenu(const std::string& id) const {
        return IsPopup(id).value_or(false) && WindowType(id).find("_NET_WM_WINDOW_TYPE_TOOLTIP") == std::string::npos;
    }
    // The menu that opened since `before` (a popup menu or a button's drop-down), once the
    // program has handled everything up to its opening: keys pressed then reach it.
    std::string NewMenu(const QStringList& before, const std::string& owner) const {
        const std::string menu = NewWindow(before, [&](const std::string& w) { return IsMenu(w); });
        return !menu.empty() && AnswersPings(x_, owner) ? menu : std::string();
    }
    // A window that a command opened since `before` (a dialog, a box, the alarm window): on the
    // screen, and not the menu the command was chosen from, which may still be there, nor a tool tip.
    std::string NewWindowBesidesMenus(const QStringList& before) const {
        return NewWindow(before, [&](const std::string& w) { return IsPopup(w) == false; });
    }
    // Waits until the window is no longer on the screen.
    bool WaitUntilGone(const std::string& id) const {
        return WaitFor([&] { return !VisibleWindows().contains(QString::fromStdString(id)); });
    }

    // Asks the viewer to end as a log-out does, and waits for its end.
    bool Terminate() {
        process_.terminate();
        return process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit;
    }
    bool WaitForExit() { return process_.waitForFinished(60000); }
    // Sends SIGTERM and returns at once.
    void SendTerminate() { ::kill(static_cast<pid_t>(Pid()), SIGTERM); }
    // True when the program ends by itself, normally and with status 0, within `bound`.
    bool EndsWithin(std::chrono::milliseconds bound) {
        return process_.waitForFinished(static_cast<int>(bound.count())) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    // The program's exit status once it has ended normally (by itself) within `bound`; nullopt
    // while it runs, or when it was killed by a signal.
    std::optional<int> ExitStatusWithin(std::chrono::milliseconds bound) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(static_cast<int>(bound.count())))
            return std::nullopt;
        if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
        return process_.exitCode();
    }
    // Asks the viewer to end as a log-out does, without waiting: its closing may ask questions.
    void RequestEnd() { process_.terminate(); }

private:
    const XServer& x_;
    QProcess process_;
};

// Answers the alarm window `alarm` of `viewer`, which has the keyboard, with `key` (Enter, Space):
// the key answers nothing in the alarm's first second with the keyboard, so it is pressed again,
// each time once the viewer has taken the one before, until the window goes. True once it went.
inline bool AnswerWithKey(const XServer& x, const Viewer& viewer, const std::string& alarm, const QString& key = "Return") {
    return WaitFor([&] {
        if (!viewer.VisibleWindows().contains(QString::fromStdString(alarm))) return true;
        return x.Tool("xdotool", {"key", key}) && AnswersPings(x, alarm) &&
               !viewer.VisibleWindows().contains(QString::fromStdString(alarm));
    });
}

// The window's position and size on the screen: x, y, width, height.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The client area's place on the screen, as xwininfo gives it (under a window manager
// `xdotool getwindowgeometry` adds the frame's offset to the place).
inline std::optional<Geometry> WindowGeometry(const XServer& x, const std::string& id) {
    const auto out = x.Tool("xwininfo", {"-id", QString::fromStdString(id)});
    if (!out) return std::nullopt;
    Geometry g;
    int found = 0;
    for (const QString& line : QString::fromStdString(*out).split('\n')) {
        const auto kv = line.split(':');
        if (kv.size() != 2) continue;
        const QString key = kv[0].trimmed();
        const int value = kv[1].trimmed().toInt();
        if (key == "Absolute upper-left X") { g.x = value; ++found; }
        if (key == "Absolute upper-left Y") { g.y = value; ++found; }
        if (key == "Width") { g.width = value; ++found; }
        if (key == "Height") { g.height = value; ++found; }
    }
    if (found != 4) return std::nullopt;
    return g;
}

// The frame a window manager put around a window (none without one): left, right, top, bottom,
// as _NET_FRAME_EXTENTS gives it.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};
inline Frame FrameExtents(const XServer& x, const std::string& id) {
    Frame f;
    const QString line = QString::fromStdString(x.Tool("xprop", {"-id", QString::fromStdString(id), "_NET_FRAME_EXTENTS"}).value_or(""));
    const auto equals = line.indexOf('=');
    if (equals < 0) return f;
    const QStringList v = line.mid(equals + 1).split(',');
    if (v.size() == 4) f = {v[0].trimmed().toInt(), v[1].trimmed().toInt(), v[2].trimmed().toInt(), v[3].trimmed().toInt()};
    return f;
}

// Moves a window `pixels` to the right and waits until the window has taken the new place and its
// program knows it: a request to end that comes later finds the window moved.
inline bool MoveRight(const XServer& x, const std::string& id, int pixels) {
    const auto g = WindowGeometry(x, id);
    if (!g) return false;
    x.Tool("xdotool", {"windowmove", QString::fromStdString(id), QString::number(g->x + pixels), QString::number(g->y)});
    return WaitFor([&] {
        const auto now = WindowGeometry(x, id);
        return now && now->x == g->x + pixels;
    }) && AnswersPings(x, id);
}

}  // namespace x11test
