// The real orvane-viewer against a wall clock that is set while it runs (libfaketime moves the
// program's wall clock and leaves its monotonic clocks alone, as a correction of the clock does):
// a running timer keeps its time, the tick (seen in the status export's versions as they are
// written) stays on the second, and an event in the hour the clock repeats in autumn rings once,
// not again when the clock reaches it the second time, also when the timer tool bar was shown and
// hidden in between.
// Also, on the bare X server and under openbox, with the ticks seen in the export: the alarm
// rings once for an event whatever the menu changes, and a paused timer runs the amounts set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcessEnvironment>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ExportWatch.h"
#include "FakeClock.h"
#include "TemplateBuilder.h"
#include "TimerBarLayout.h"
#include "X11Session.h"
#include "X11Test.h"
#include "display/ToolBarButtons.h"
#include "model/CountdownMode.h"
#include "model/clsCountdown.h"
#include "stores/StatusExport.h"
#include "viewer/TimerToolbar.h"

namespace {

using namespace x11test;

class ClockX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        const auto library = FakeTimeLibrary();
        if (!library) GTEST_SKIP() << "libfaketime is not installed";
        clock = std::make_unique<FakeClock>(*library, root);
    }

    // The program's wall clock is the real one moved by `offset` seconds ("+3600", "-0.5"), read
    // again at every look. The export's versions written before are not looked at.
    void SetOffset(const std::string& offset) {
        clock->SetOffset(offset);
        watch.Skip();
    }
    QProcessEnvironment FakeTime() const { return clock->Environment(); }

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

    // The export's next version: written after the one seen last.
    std::optional<ExportWatch::Version> NextWrite() { return watch.Next(); }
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
    // The milliseconds from the start of the second a version shows (on the program's clock, the
    // real one moved by `offsetNs`) to the moment the test saw it: never less than 0, as the
    // program reads its clock before it writes, and small when the tick runs just after the
    // second. The countdown is to a whole minute, so the seconds it shows left tell the second
    // of the minute it counts from; the test sees each version well within half a minute.
    static std::optional<std::int64_t> SinceTheSecondShown(const ExportWatch::Version& w, std::int64_t offsetNs) {
        const auto left = TimeLeft(w.bytes);
        if (!left) return std::nullopt;
        const std::int64_t seen = w.seenNs + offsetNs;
        const std::int64_t shownSecondOfMinute = (60 - *left % 60) % 60;
        std::int64_t behind = ((seen / 1000000000 - shownSecondOfMinute) % 60 + 60) % 60;
        if (behind >= 30) behind -= 60;
        return behind * 1000 + (seen % 1000000000) / 1000000;
    }

    // The offset that puts the program's wall clock at `utc` (seconds since 1970) now.
    static std::string OffsetTo(std::int64_t utc) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const std::int64_t ms = utc * 1000 - now;
        return (ms < 0 ? "-" : "+") + std::to_string(std::llabs(ms) / 1000) + "." +
               std::to_string(1000 + std::llabs(ms) % 1000).substr(1);
    }

    bool Click(const std::string& window, int x0, int y0, int button = 1) {
        return x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(window), QString::number(x0),
                                   QString::number(y0), "click", QString::number(button)})
            .has_value();
    }
    // A click on a button of the timer tool bar (found with the captions the bar shows), handled
    // by the program before the call returns.
    bool ClickTimerButton(const std::string& window, const char* key, const std::map<std::string, std::string>& captions) {
        const auto g = WindowGeometry(*x, window);
        if (!g) return false;
        const QRect r = TimerButtonRect(g->width, key, captions);
        return r.isValid() && Click(window, r.left() + 12, g->height - 28 + r.center().y()) && AnswersPings(*x, window);
    }
    // Presses Ok of the alarm window by the keyboard and waits until it is gone.
    bool CloseAlarm(Viewer& viewer, const std::string& alarm) {
        return Focus(*x, alarm) && AnswersPings(*x, alarm) && AnswerWithKey(*x, viewer, alarm);
    }

    std::unique_ptr<FakeClock> clock;
    fs::path exportFile = root / "status.txt";
    ExportWatch watch{exportFile};
};

// The alarm window's title: the program's name.
constexpr const char* kAlarmTitle = "Orvane Chronelle";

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
                const auto w = watch.Next(0ms);
                left = w ? TimeLeft(w->bytes) : std::nullopt;
                return left && *left < 300;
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
            left = TimeLeft(w->bytes);
            ASSERT_TRUE(left) << w->bytes;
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
        std::vector<std::int64_t> sinceTheSecond;
        for (int i = 0; i < 5; ++i) {
            const auto w = NextWrite();
            ASSERT_TRUE(w);
            const auto since = SinceTheSecondShown(*w, offsetNs);
            ASSERT_TRUE(since) << w->bytes;
            sinceTheSecond.push_back(*since);
        }
        std::sort(sinceTheSecond.begin(), sinceTheSecond.end());
        std::string seen;
        for (const std::int64_t ms : sinceTheSecond) seen += " " + std::to_string(ms);
        // A tick that ran before the second and took it for the one about to begin shows a second
        // the clock had not reached yet.
        EXPECT_GE(sinceTheSecond.front(), 0) << "milliseconds since the second shown:" << seen;
        // The median, so that one tick late on a busy machine (or a test that woke late) does not
        // count. A tick that ran before the second and showed the second ending is seen about a
        // second after the second it shows; one late by a fraction, that fraction late.
        EXPECT_LT(sinceTheSecond[2], 300) << "milliseconds since the second shown:" << seen;
    }
}

// TZ=Europe/Berlin: the clock falls back from 03:00 summer time to 02:00 winter time on 31 October
// 2027, so 02:09:30 comes twice. The alarm rings at the first; after the fall the event still
// counts as passed (the export counts up from its moment on, not down to the second coming), and
// the clock reaches it a second time without a second alarm.
TEST_F(ClockX11Test, AnEventInTheRepeatedAutumnHourRingsOnce) {
    const fs::path file = MakeTemplate("Autumn", [](orv::clsCountdown& c) {
        c.Counter().setEventDate(platform::Date::FromParts(2027, 10, 31, 2, 9, 30));
        c.Counter().setAlarmSound(true);
    });
    // 2027-10-31 00:09:25 UTC is 02:09:25 summer time, 5 s before the event.
    constexpr std::int64_t kFirst = 1824941365;
    SetOffset(OffsetTo(kFirst));
    QProcessEnvironment env = FakeTime();
    env.insert("TZ", "Europe/Berlin");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, env);
    ASSERT_FALSE(viewer.WaitForWindow("Autumn Check").empty());
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm in summer time";
    ASSERT_TRUE(CloseAlarm(viewer, alarm));
    // 02:59:57 summer time; 3 s later the clock shows 02:00:00 again. The event stays passed: the
    // export counts up from it through the fall (50 minutes and 27 seconds before it, less the
    // seconds the alarm was open), never down to its second coming.
    SetOffset(OffsetTo(kFirst + 50 * 60 + 32));
    std::optional<std::int64_t> left;
    ASSERT_TRUE(WaitFor([&] {
        const auto w = NextWrite();
        left = w ? TimeLeft(w->bytes) : std::nullopt;
        EXPECT_FALSE(left && *left < 45 * 60) << "counted down to the second coming: " << *left << " s";
        return left && *left >= 50 * 60 + 40;
    })) << "the clock did not fall back";
    // 02:09:25 winter time: the event is reached again 5 s later. The export counts down to it
    // and then up from it; the tick that reaches it would have opened the alarm before writing.
    SetOffset(OffsetTo(kFirst + 3600));
    bool reached = false;
    ASSERT_TRUE(WaitFor([&] {
        const auto w = NextWrite();
        left = w ? TimeLeft(w->bytes) : std::nullopt;
        if (left && *left <= 1) reached = true;
        return reached && left && *left >= 3;
    })) << "the event was not reached again";
    ASSERT_TRUE(NextWrite());
    EXPECT_TRUE(viewer.WaitForWindow(kAlarmTitle, 0ms).empty()) << "the alarm rang again in winter time";
    ASSERT_TRUE(viewer.Terminate());
}

// A window test that runs on the bare X server and under openbox.
class ClockDesktopTest : public ClockX11Test, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        ClockX11Test::SetUp();
        if (IsSkipped() || GetParam() != Desktop::Openbox) return;
        if (!HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
    }

    // Opens the popup menu on the window's picture and presses `keys` in it; then, when `inSubmenu`
    // is given, the keys in the submenu the first ones opened. True once the program has handled
    // them.
    bool Menu(Viewer& viewer, const std::string& id, const QStringList& keys, const QStringList& inSubmenu = {}) {
        QStringList before = viewer.VisibleWindows();
        if (!Click(id, 40, 60, 3) || viewer.NewMenu(before, id).empty()) return false;
        before = viewer.VisibleWindows();
        if (!x->Tool("xdotool", QStringList{"key"} + keys)) return false;
        if (!inSubmenu.isEmpty() &&
            (viewer.NewMenu(before, id).empty() || !x->Tool("xdotool", QStringList{"key"} + inSubmenu)))
            return false;
        return AnswersPings(*x, id);
    }

    std::unique_ptr<WindowManager> wm;
};

INSTANTIATE_TEST_SUITE_P(Desktops, ClockDesktopTest, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox),
                         DesktopName);

// The event has passed: the alarm rings at the start, once. After it was closed, the changes of
// the popup menu that leave the event date as it was (All Fonts Bigger and Smaller, the timer tool
// bar shown and hidden) never open it again, at once or in the ticks after.
TEST_P(ClockDesktopTest, TheAlarmRingsOnceWhateverTheMenuChanges) {
    const fs::path file = MakeTemplate("Once", [](orv::clsCountdown& c) {
        c.Counter().setEventDate(platform::Date::FromParts(2001, 1, 1));
        c.Counter().setAlarmSound(true);
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, FakeTime());
    const std::string id = viewer.WaitForWindow("Once Check");
    ASSERT_FALSE(id.empty());
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm";
    ASSERT_TRUE(CloseAlarm(viewer, alarm));
    // From the bottom of the menu: Close, Launch at Start-Up, Stay On Top, Show Timer Toolbar, ...,
    // All Fonts the eighth; its submenu holds Smaller, then Bigger.
    const QStringList toFonts = {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Right"};
    const struct {
        const char* name;
        QStringList keys, inSubmenu;
    } changes[] = {
        {"All Fonts, Bigger", toFonts, {"Down", "Return"}},
        {"All Fonts, Smaller", toFonts, {"Return"}},
        {"the timer tool bar shown", {"Up", "Up", "Up", "Up", "Return"}, {}},
        {"the timer tool bar hidden", {"Up", "Up", "Up", "Up", "Return"}, {}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_TRUE(Menu(viewer, id, change.keys, change.inSubmenu));
    }
    // Two ticks after the last change: an alarm of any of them would be open by now.
    ASSERT_TRUE(NextWrite());
    ASSERT_TRUE(NextWrite());
    EXPECT_TRUE(viewer.WaitForWindow(kAlarmTitle, 0ms).empty()) << "the alarm rang again";
    ASSERT_TRUE(viewer.Terminate());
}

// TZ=Europe/Berlin, as above: the event at 02:30 rings in summer time and is answered. After the
// clock fell back, at 02:20 winter time (the event counted as passed, 50 minutes ago), the timer
// tool bar is shown and hidden again (the counter waits paused from the load, so no timer runs):
// the date comes back as the event that rang, and the clock reaching 02:30 a second time opens no
// alarm.
TEST_P(ClockDesktopTest, AnEventThatRangRingsNotAgainAfterTheFallAndTheTimerBarShownAndHidden) {
    const fs::path file = MakeTemplate("Autumn Bar", [](orv::clsCountdown& c) {
        c.Counter().setEventDate(platform::Date::FromParts(2027, 10, 31, 2, 30, 0));
        c.Counter().setAlarmSound(true);
    });
    // 2027-10-31 00:29:55 UTC is 02:29:55 summer time, 5 s before the event.
    constexpr std::int64_t kFirst = 1824942595;
    SetOffset(OffsetTo(kFirst));
    QProcessEnvironment env = FakeTime();
    env.insert("TZ", "Europe/Berlin");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, env);
    const std::string id = viewer.WaitForWindow("Autumn Bar Check");
    ASSERT_FALSE(id.empty());
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm in summer time";
    ASSERT_TRUE(CloseAlarm(viewer, alarm));
    // 02:20:00 winter time (01:20 UTC): the event came 50 minutes ago (less the seconds the
    // alarm was open), though the clock shows it ten minutes on.
    SetOffset(OffsetTo(kFirst + 50 * 60 + 5));
    ASSERT_TRUE(WaitFor([&] {
        const auto w = NextWrite();
        const auto left = w ? TimeLeft(w->bytes) : std::nullopt;
        return left && *left <= 50 * 60 && *left > 45 * 60;
    })) << "the clock did not fall back";
    // Show Timer Toolbar, the fourth item from the bottom of the menu: shown, then hidden.
    for (const char* change : {"the timer tool bar shown", "the timer tool bar hidden"}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(Menu(viewer, id, {"Up", "Up", "Up", "Up", "Return"}));
    }
    // 02:29:55 winter time: the export counts down to the event and then up from it; the tick
    // that reaches it would have opened the alarm before writing.
    SetOffset(OffsetTo(kFirst + 3600));
    bool reached = false;
    ASSERT_TRUE(WaitFor([&] {
        const auto w = NextWrite();
        const auto left = w ? TimeLeft(w->bytes) : std::nullopt;
        if (left && *left <= 1) reached = true;
        return reached && left && *left >= 3;
    })) << "the event was not reached again";
    ASSERT_TRUE(NextWrite());
    EXPECT_TRUE(viewer.WaitForWindow(kAlarmTitle, 0ms).empty()) << "the alarm rang again in winter time";
    ASSERT_TRUE(viewer.Terminate());
}

// A 5-minute timer started and cleared: the pause lasts a minute (the clock is set a minute on),
// then 1 minute and 1 second are set and the pause ends. The timer runs 61 s, as its numbers
// showed, not the minute of the pause more.
TEST_P(ClockDesktopTest, APausedTimerRunsTheAmountsSetDuringThePause) {
    const fs::path file = MakeTemplate("Paused", [](orv::clsCountdown& c) {
        c.setMode(orv::kTimerMode);
        c.setTimerString("=0d0h5n0s");
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, FakeTime());
    const std::string id = viewer.WaitForWindow("Paused Check");
    ASSERT_FALSE(id.empty());
    const std::map<std::string, std::string> waiting = {
        {"Pause", "Unpause"}, {"DAmount", "0 D :+"}, {"HAmount", "0 H :+"}, {"NAmount", "5 M :+"}, {"SAmount", "0 S :+"}};
    ASSERT_TRUE(ClickTimerButton(id, "Start", waiting));
    ASSERT_TRUE(WaitFor([&] {
        const auto w = NextWrite();
        const auto left = w ? TimeLeft(w->bytes) : std::nullopt;
        return left && *left < 300;
    })) << "the timer did not start";
    std::map<std::string, std::string> captions = waiting;
    captions["Pause"] = "Pause";
    ASSERT_TRUE(ClickTimerButton(id, "Clear", captions));
    SetOffset("+60");
    captions = {{"Pause", "Unpause"}, {"DAmount", "0 D :+"}, {"HAmount", "0 H :+"}, {"NAmount", "0 M :+"}, {"SAmount", "0 S :+"}};
    ASSERT_TRUE(ClickTimerButton(id, "NAmount", captions));
    captions["NAmount"] = "1 M :+";
    ASSERT_TRUE(ClickTimerButton(id, "SAmount", captions));
    captions["SAmount"] = "1 S :+";
    // A tick of the running timer may have written after the last look.
    watch.Skip();
    ASSERT_TRUE(ClickTimerButton(id, "Pause", captions));
    const auto w = NextWrite();
    ASSERT_TRUE(w) << "the timer did not run on";
    const auto left = TimeLeft(w->bytes);
    ASSERT_TRUE(left) << w->bytes;
    EXPECT_LE(*left, 61);
    EXPECT_GT(*left, 45);
    ASSERT_TRUE(viewer.Terminate());
}

}  // namespace
