#pragma once
// A PulseAudio daemon of the test's own, with one null sink as its only device: a real sound
// device on a machine without sound hardware. It runs in a runtime folder of its own, is told
// to the program's sound clients through PULSE_SERVER, can be stopped and started again on the
// same socket (a sound server that goes away and comes back), and is stopped when the object goes.
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <string>

#include "fakes/TestSupport.h"

namespace soundtest {

class PrivatePulseAudio {
public:
    PrivatePulseAudio() {
        program_ = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program_.isEmpty()) {
            error_ = "pulseaudio is not installed (tools/install-deps.sh installs it)";
            unavailable_ = "no sound server can be started: " + error_;
            return;
        }
        std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        socket_ = (folder_.path() / "native").string();
        // What the daemon says is kept while it runs.
        QObject::connect(&daemon_, &QProcess::readyReadStandardError, [this] { log_ += daemon_.readAllStandardError(); });
        Start();
        if (!error_.empty()) unavailable_ = "no sound server can be started: " + error_;
        qputenv("PULSE_SERVER", QByteArray("unix:") + QByteArray::fromStdString(socket_));
    }

    ~PrivatePulseAudio() { Stop(); }

    PrivatePulseAudio(const PrivatePulseAudio&) = delete;
    PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

    // Starts the daemon (again) on the same socket and waits until it says it is ready; Error()
    // tells when it is not.
    void Start() {
        if (program_.isEmpty() || daemon_.state() != QProcess::NotRunning) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder_.path().string()));
        env.insert("HOME", QString::fromStdString(folder_.path().string()));
        env.remove("PULSE_SERVER");
        daemon_.setProcessEnvironment(env);
        daemon_.setProgram(program_);
        daemon_.setArguments({"-n", "-v", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
                              "--log-target=stderr", "--load=module-null-sink sink_name=orv_null",
                              "--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                                  QString::fromStdString(socket_)});
        log_.clear();
        error_.clear();

        // Ready when the daemon says so; a daemon that ends or says nothing in time failed.
        QEventLoop loop;
        QObject::connect(&daemon_, &QProcess::readyReadStandardError, &loop, [&] {
            if (log_.contains("Daemon startup complete")) loop.quit();
        });
        QObject::connect(&daemon_, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&daemon_, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        daemon_.start();
        loop.exec();
        if (!log_.contains("Daemon startup complete")) error_ = "pulseaudio did not start: " + log_.right(2000).toStdString();
    }

    // Ends the daemon: no sound server answers until Start.
    void Stop() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Empty when the daemon runs; else why it does not.
    const std::string& Error() const { return error_; }
    // Why no sound server of the test's own can be had on this machine (pulseaudio is not
    // installed, or it cannot start here, as in a build chroot), for the tests to skip with;
    // empty when it started once. A daemon that started once and fails later is a failure.
    const std::string& Unavailable() const { return unavailable_; }
    // The playing streams that clients opened on the daemon since it last started, as its log
    // has told them so far (events must flow for the log to be read).
    int StreamsOpened() const { return static_cast<int>(log_.count("Created input")); }

private:
    fakes::TempFolder folder_{"orv-pulse"};
    QString program_;
    std::string socket_;
    QProcess daemon_;
    QByteArray log_;
    std::string error_;
    std::string unavailable_;
};

}  // namespace soundtest
