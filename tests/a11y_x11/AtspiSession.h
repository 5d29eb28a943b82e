#pragma once
// What a screen reader sees of the real viewer: a private D-Bus session with the accessibility
// (at-spi) bus of its own for one X server, and a client on it (atspi_client.py, through the
// system's Python and its at-spi bindings) that lists a program's objects with their texts and
// the places of their characters, or records the events the program sends. A program started
// with Environment() added to its own joins that bus with its accessibility switched on, as it
// does when a screen reader runs. Every wait is for an answer or an event, with a deadline.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "X11Session.h"
#include "fakes/WaitFor.h"

namespace atspitest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fakes::WaitFor;

inline const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// What the harness needs besides the X tools; empty when all is there, else what is missing.
inline std::string Missing() {
    if (!x11test::HaveTool("dbus-daemon")) return "dbus-daemon";
    if (!fs::exists(kBusLauncher)) return kBusLauncher;
    QProcess python;
    python.start(ORV_ATSPI_PYTHON, {"-c", "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"});
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return std::string(ORV_ATSPI_PYTHON) + " with the at-spi bindings (python3-gi, gir1.2-atspi-2.0)";
    return {};
}

// An object of a program as the client lists it.
struct Object {
    QJsonObject json;

    std::string Role() const { return json["role"].toString().toStdString(); }
    std::string Name() const { return json["name"].toString().toStdString(); }
    std::string Description() const { return json["description"].toString().toStdString(); }
    bool HasText() const { return json.contains("text"); }
    std::string Text() const { return json["text"].toString().toStdString(); }
    bool HasState(const char* state) const { return json["states"].toArray().contains(QString::fromLatin1(state)); }
    static QRect Rect(const QJsonValue& v) {
        const QJsonArray a = v.toArray();
        return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
    }
    QRect Extents() const { return Rect(json["extents"]); }
    QRect Range() const { return Rect(json["range"]); }
    std::vector<QRect> Characters() const {
        std::vector<QRect> out;
        for (const QJsonValue& v : json["chars"].toArray()) out.push_back(Rect(v));
        return out;
    }
    int OffsetAtFirst() const { return json["offsetAtFirst"].toInt(-1); }
    int Caret() const { return json["caret"].toInt(-1); }
    std::string CaretLine() const { return json["caretLine"].toArray().at(0).toString().toStdString(); }
    // The text that the runs of its attributes cover, from the first run's start to the last
    // one's end: what a reader that speaks each run in its own language reads of it.
    std::string TextOfRuns() const {
        const QJsonArray runs = json["runs"].toArray();
        if (runs.isEmpty()) return {};
        const int start = std::max(0, runs.first().toArray().at(0).toInt());
        const int end = runs.last().toArray().at(1).toInt();
        return json["text"].toString().mid(start, std::max(0, end - start)).toStdString();
    }
    // The path as the client takes it: indexes joined by commas.
    QString Path() const {
        QStringList parts;
        for (const QJsonValue& v : json["path"].toArray()) parts << QString::number(v.toInt());
        return parts.join(u',');
    }
};

class AtspiBus {
public:
    AtspiBus(const x11test::XServer& x, const fs::path& home) : x_(x), home_(home) {
        env_ = x11test::HomeEnvironment(x, home);
        daemon_.setProcessEnvironment(env_);
        daemon_.setProcessChannelMode(QProcess::SeparateChannels);
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(10000)) return;
        WaitFor([&] { return daemon_.canReadLine() || daemon_.waitForReadyRead(100) || daemon_.state() != QProcess::Running; }, 30s);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty()) return;
        env_.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        launcher_.setProcessEnvironment(env_);
        launcher_.setStandardErrorFile(QProcess::nullDevice());
        launcher_.start(kBusLauncher, {"--launch-immediately"});
        if (!launcher_.waitForStarted(10000)) return;
        running_ = WaitFor([&] { return launcher_.state() != QProcess::Running || Client({"ready"}).has_value(); }, 60s) &&
                   launcher_.state() == QProcess::Running;
    }
    ~AtspiBus() {
        for (QProcess* p : {&launcher_, &daemon_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished();
        }
    }
    bool Running() const { return running_; }

    // What a program started on this bus adds to its environment.
    QProcessEnvironment Environment() const {
        QProcessEnvironment extra;
        extra.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        extra.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        return extra;
    }

    // Runs the client with these arguments; what it wrote, or nothing when it failed.
    std::optional<QByteArray> Client(const QStringList& args, int timeoutMs = 60000) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(ORV_ATSPI_PYTHON, QStringList{ORV_ATSPI_CLIENT} + args);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        return p.readAllStandardOutput();
    }

    // The objects of the program with this process id, the application first; empty while the
    // program has not joined the bus.
    std::vector<Object> Tree(qint64 pid) const {
        std::vector<Object> out;
        const auto text = Client({"tree", QString::number(pid)});
        if (!text) return out;
        for (const QByteArray& line : text->split('\n'))
            if (!line.trimmed().isEmpty()) out.push_back({QJsonDocument::fromJson(line).object()});
        return out;
    }
    // The answers of the object at `path` of a program to every question of its text at, before
    // and after an offset (atspi_client.py boundaries); the last one has "error" when the
    // program did not answer it.
    std::vector<QJsonObject> Boundaries(qint64 pid, const QString& path) const {
        std::vector<QJsonObject> out;
        const auto text = Client({"boundaries", QString::number(pid), path}, 120000);
        if (!text) return out;
        for (const QByteArray& line : text->split('\n'))
            if (!line.trimmed().isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
        return out;
    }
    // The tree once `ready` takes it (the program has joined and shows what the test waits for);
    // the last one seen otherwise.
    std::vector<Object> TreeWhen(qint64 pid, const std::function<bool(const std::vector<Object>&)>& ready,
                                 std::chrono::milliseconds deadline = 60s) const {
        std::vector<Object> tree;
        WaitFor([&] {
            tree = Tree(pid);
            return !tree.empty() && ready(tree);
        }, deadline);
        return tree;
    }

    const QProcessEnvironment& ClientEnvironment() const { return env_; }

private:
    const x11test::XServer& x_;
    fs::path home_;
    QProcessEnvironment env_;
    QProcess daemon_;
    QProcess launcher_;
    QString address_;
    bool running_ = false;
};

// The objects of a tree that satisfy `match`.
inline std::vector<Object> Where(const std::vector<Object>& tree, const std::function<bool(const Object&)>& match) {
    std::vector<Object> out;
    for (const Object& o : tree)
        if (match(o)) out.push_back(o);
    return out;
}

// The events of some types that one program sends (any program for pid 0), recorded from the
// moment the recorder is ready.
class EventRecorder {
public:
    EventRecorder(const AtspiBus& bus, qint64 pid, const QStringList& types) {
        process_.setProcessEnvironment(bus.ClientEnvironment());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(ORV_ATSPI_PYTHON, QStringList{ORV_ATSPI_CLIENT, "listen", QString::number(pid)} + types);
        ready_ = process_.waitForStarted(10000) && WaitFor([&] {
            Read();
            return sawReady_ || process_.state() != QProcess::Running;
        }, 60s) && sawReady_;
    }
    ~EventRecorder() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    bool Ready() const { return ready_; }

    // Waits for an event that `match` takes, among those recorded since the last one it returned;
    // the event, or nothing by the deadline.
    std::optional<QJsonObject> Next(const std::function<bool(const QJsonObject&)>& match, std::chrono::milliseconds deadline = 60s) {
        std::optional<QJsonObject> found;
        WaitFor([&] {
            Read();
            while (next_ < events_.size()) {
                const QJsonObject& e = events_[next_++];
                if (match(e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        }, deadline);
        return found;
    }
    const std::vector<QJsonObject>& All() {
        Read();
        return events_;
    }

private:
    void Read() {
        process_.waitForReadyRead(50);
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line == "ready")
                sawReady_ = true;
            else if (!line.isEmpty())
                events_.push_back(QJsonDocument::fromJson(line).object());
        }
    }

    QProcess process_;
    bool ready_ = false;
    bool sawReady_ = false;
    std::vector<QJsonObject> events_;
    std::size_t next_ = 0;
};

// The next event that tells the keyboard is on an object named `name` that is on the screen.
inline std::optional<QJsonObject> FocusOn(EventRecorder& events, const QString& name) {
    return events.Next([&](const QJsonObject& e) {
        return e["type"].toString() == "focus:" && e["name"].toString() == name &&
               e["states"].toArray().contains(QStringLiteral("showing"));
    });
}

// What the events recorded so far said, for a failure's message.
inline std::string Told(EventRecorder& events) {
    std::string out;
    for (const QJsonObject& e : events.All())
        out += "\n  " + (e["type"].toString() + " " + e["role"].toString() + " \"" + e["name"].toString() + "\"").toStdString();
    return out;
}

}  // namespace atspitest
