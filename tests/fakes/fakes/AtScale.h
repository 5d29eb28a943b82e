#pragma once
// One case of the running test program run again in a process of its own with Qt's scale factor
// (QT_SCALE_FACTOR) set: a window laid out for a high-density screen, where every pixel of the
// layout is two of the screen's. The case itself can tell by ScaleFactor().
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>

namespace fakes {

// The scale factor this process runs at: 1 unless it was started by PassesAtScale.
inline double ScaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

// Runs the case `testName` ("Suite.Case") of this test program at the scale factor; success when it
// ran and passed.
inline ::testing::AssertionResult PassesAtScale(const std::string& testName, const char* factor) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", factor);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("/proc/self/exe", {QString::fromStdString("--gtest_filter=" + testName), "--gtest_brief=1"});
    const bool finished = child.waitForStarted(30000) && child.waitForFinished(300000);
    const std::string output = child.readAll().toStdString();
    if (!finished) return ::testing::AssertionFailure() << testName << " did not finish at scale " << factor << "\n" << output;
    if (output.find("[  PASSED  ] 1 test") == std::string::npos || child.exitCode() != 0)
        return ::testing::AssertionFailure() << testName << " at scale " << factor << ":\n" << output;
    return ::testing::AssertionSuccess();
}

}  // namespace fakes
