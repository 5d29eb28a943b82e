#pragma once
// Runs an outside program (a validator, a system tool) to its end and keeps what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <string>

namespace fakes {

struct ToolRun {
    bool ran = false;   // the program was found, started and ended by itself
    int exitCode = -1;
    std::string output;  // standard output and standard error, in order
};

// True when the program can be found on PATH.
inline bool HaveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// Runs program with the arguments (and the environment, when given), for at most timeoutMs.
inline ToolRun RunTool(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 60000) {
    ToolRun run;
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        run.output = "could not start " + program.toStdString();
        return run;
    }
    const bool ended = p.waitForFinished(timeoutMs);
    run.output = p.readAll().toStdString();
    if (!ended) {
        p.kill();
        p.waitForFinished();
        run.output += "\n(stopped after " + std::to_string(timeoutMs) + " ms)";
        return run;
    }
    run.ran = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    return run;
}

}  // namespace fakes
