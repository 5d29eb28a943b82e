// The real orvane-viewer against a wall clock that is set while it runs (libfaketime moves the
// program's wall clock and leaves its monotonic clocks alone, as a correction of the clock does):
// a running timer keeps its time, and the tick (seen in the status export's write times) stays
// on the second.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcessEnvironment>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "TemplateBuilder.h"
#include "TimerBarLayout.h"
#include "X11Session.h"
#include "X11Test.h"
#include "display/ToolBarButtons.h"
#include "model/clsCountdown.h"
#include "stores/StatusExport.h"
#include "viewer/TimerToolbar.h"

namespace {

using namespace x11test;

std::optional<fs::path> FakeTimeLibrary() {
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"})
        if (fs::exists(p)) return fs::path(p);
    return std::nullopt;
}

class ClockX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        library = FakeTimeLibrary();
        if (!library) GTEST_SKIP() << "libfaketime is not installed";
        SetOffset("+0");
    }

    // The program's wall clock is the real one moved by `offset` seconds ("+3600", "-0.5"), read
    // again at every look.
    void SetOffset(const std::string& offset) {
        const fs::path next = root / "faketime.new";
        std::ofstream(next) << offset << "\n";
        fs::rename(next, root / "faketime");
    }

    QProcessEnvironment FakeTime() const {
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", QString::fromStdString(library->string()));
        env.insert("FAKETIME_TIMESTAMP_FILE", QString::fromStdString((root / "faketime").string()));
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's run time refuses to start behind a preloaded library unless told to.
        const QString options = qEnvironmentVariable("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (options.isEmpty() ? QString() : options + ":") + "verify_asan_link_order=0");
#endif
        return env;
    }

    // A template whose status export writes a sentence to root/status.txt every tick, the path
    // allowed in State.ini.
    fs::path MakeTemplate(const std::string& title, const std::function<void(orv::clsCountdown&)>& more) {
        templatebuilder::TemplateSpec spec = WindowSpec(title + " Check", 600, 600, 12000, 7500);
        const std::string path = exportFile.string();
        spec.customize = [path, more](orv::clsCountdown& c) {
            c.Counter().setSaveToFile(true);
            c.Counter().setSaveFileName(path);
            c.Counter().setSaveFormat("3");
            if (more) more(c);
        };
        const fs::path file = BuildFixtureTemplate(title, spec, {});
        fs::create_directories(home / "data" / "Orvane Chronelle");
        orv::ExportPathAllowance allowance(home / "data" / "Orvane Chronelle" / "State.ini");
        EXPECT_TRUE(allowance.Allow(orv::ExportFullPath(path)));
        return file;
    }

    // The export as last written: its text and its write time (nanoseconds of the real clock).
    struct Written {
        std::string text;
        std::int64_t ns = 0;
    };
    std::optional<Written> ReadExport() const {
        struct stat st {};
        if (::stat(exportFile.c_str(), &st) != 0) return std::nullopt;
        std::ifstream in(exportFile);
        std::stringstream text;
        text << in.rdbuf();
        return Written{text.str(), static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    // The next write of the export after the one seen last (none within 10 s: nullopt).
    std::optional<Written> NextWrite() {
        std::optional<Written> w;
        const bool written = WaitFor(
            [&] {
                w = ReadExport();
                return w && w->ns != lastWrite && !w->text.empty();
            },
            10s);
        if (!written) return std::nullopt;
        lastWrite = w->ns;
        return w;
    }
    // The hours, minutes and seconds of a sentence, in seconds.
    static std::optional<std::int64_t> TimeLeft(const std::string& sentence) {
        // "<h> Hours, <m> Minutes, <s> Seconds": the number before each unit's name.
        std::int64_t total = 0;
        for (const char* unit : {" Hours, ", " Minutes, ", " Seconds"}) {
            const std::size_t at = sentence.find(unit);
            if (at == std::string::npos || at == 0) return std::nullopt;
            std::size_t from = at;
            while (from > 0 && std::isdigit(static_cast<unsigned char>(sentence[from - 1]))) --from;
            if (from == at) return std::nullopt;
            total = total * 60 + std::stoll(sentence.substr(from, at - from));
        }
        return total;
    }

    std::optional<fs::path> library;
    fs::path exportFile = root / "status.txt";
    std::int64_t lastWrite = -1;
};

// A 5-minute timer started, then the wall clock stepped an hour forward and, later, back: the
// time left goes on from where it was, never the hour more or less, and no alarm rings.
TEST_F(ClockX11Test, ARunningTimerKeepsItsTimeWhenTheWallClockIsStepped) {
    const fs::path file = MakeTemplate("Timer", [](orv::clsCountdown& c) {
        c.setMode(2);
        c.setTimerString("=0d0h5n0s");
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, FakeTime());
    const std::string id = viewer.WaitForWindow("Timer Check");
    ASSERT_FALSE(id.empty());
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    const QRect start = TimerButtonRect(g->width, "Start");
    ASSERT_TRUE(start.isValid());
    const QStringList windows = viewer.VisibleWindows();
    // The timer runs once the export shows less than its five minutes.
    std::optional<std::int64_t> left;
    ASSERT_TRUE(WaitFor([&] {
        x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), QString::number(start.center().x()),
                            QString::number(g->height - 28 + start.center().y()), "click", "1"});
        // A timer waiting for Start writes nothing.
        return WaitFor(
            [&] {
                const auto w = ReadExport();
                left = w ? TimeLeft(w->text) : std::nullopt;
                if (!left || *left >= 300) return false;
                lastWrite = w->ns;
                return true;
            },
            3s);
    })) << "the timer did not start";
    for (const char* offset : {"+3600", "+0"}) {
        SCOPED_TRACE(offset);
        const std::int64_t before = *left;
        SetOffset(offset);
        // Two writes on: the first may come from a tick that began before the step.
        for (int i = 0; i < 2; ++i) {
            const auto w = NextWrite();
            ASSERT_TRUE(w) << "the export stopped: the timer ended";
            left = TimeLeft(w->text);
            ASSERT_TRUE(left) << w->text;
        }
        EXPECT_LT(*left, before);
        EXPECT_GT(*left, before - 30) << "from " << before;
    }
    EXPECT_EQ(viewer.VisibleWindows(), windows) << "no alarm window";
}

// The export is written just after the wall clock's second turns: at start, and again after the
// clock was set half a second on (a tick left at its old fraction of a second would now be half
// a second off).
TEST_F(ClockX11Test, TheTickRunsJustAfterTheWallClocksSecond) {
    const fs::path file = MakeTemplate("Ticks", [](orv::clsCountdown& c) {
        c.Counter().setEventDate(platform::Date::FromParts(2090, 1, 1));
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, FakeTime());
    ASSERT_FALSE(viewer.WaitForWindow("Ticks Check").empty());
    for (const auto& [offset, offsetNs] : {std::pair<const char*, std::int64_t>{"+0", 0}, {"+0.5", 500000000}}) {
        SCOPED_TRACE(offset);
        SetOffset(offset);
        ASSERT_TRUE(NextWrite());  // a tick that began before the change
        ASSERT_TRUE(NextWrite());
        std::vector<std::int64_t> pastTheSecond;
        for (int i = 0; i < 5; ++i) {
            const auto w = NextWrite();
            ASSERT_TRUE(w);
            pastTheSecond.push_back(((w->ns + offsetNs) % 1000000000) / 1000000);
        }
        std::sort(pastTheSecond.begin(), pastTheSecond.end());
        // The median, so that one tick late on a busy machine does not count.
        EXPECT_LT(pastTheSecond[2], 300) << "milliseconds past the second: " << pastTheSecond[0] << " .. "
                                         << pastTheSecond[4];
    }
}

}  // namespace
