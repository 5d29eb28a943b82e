// The real orvane-viewer's alarm is seen where the user is, under real window managers, the event
// a few seconds ahead on the viewer's clock (libfaketime): with the countdown on desktop 2 (and
// minimised) and the user in another program on desktop 1, the alarm window opens on desktop 1
// (openbox, xfwm4, KWin, fluxbox, mutter, icewm), asks for attention until it has the keyboard,
// is listed by task bars, and stays on the screen when the user clicks the other program; the
// countdown keeps its desktop, place and minimised state, the user keeps the desktop, answering
// gives the keyboard back to the other program and the window manager lives on. Keys typed in the
// other program as the alarm opens do not answer it. Under i3, with a full-screen program on the
// user's workspace, the alarm asks to be activated and comes above it or its workspace is marked
// urgent. The alarm window is told by what makes it that window: its title, and a window of the
// viewer's of its own (listed by task bars).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "FakeClock.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "platform/Date.h"

namespace {

using namespace x11test;

constexpr const char* kAlarmTitle = "Orvane Chronelle";
// The event: 2030-06-01 12:00:00 in UTC, the viewer's zone.
constexpr std::int64_t kEvent = 1906545600;
constexpr const char* kEveryDesktop = "4294967295";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Hex(const std::string& id) { return QString("0x%1").arg(Q(id).toULong(), 0, 16).toStdString(); }

// What the countdown's alarm needs: a viewer on a clock an hour before its event, and the looks
// at windows and desktops.
class AlarmWhereTheUserIsBase {
protected:
    void StartClock(const fs::path& root) {
        const auto library = FakeTimeLibrary();
        if (library) clock = std::make_unique<FakeClock>(*library, root);
    }
    // A countdown titled "<title> Check" whose event, with the alarm on, is kEvent.
    static templatebuilder::TemplateSpec AlarmSpec(templatebuilder::TemplateSpec spec) {
        spec.customize = [](orv::clsCountdown& c) {
            c.Counter().setEventDate(platform::Date::FromParts(2030, 6, 1, 12, 0, 0));
            c.Counter().setAlarmSound(true);
        };
        return spec;
    }
    // The viewer on the template, its clock an hour before the event, in UTC.
    std::unique_ptr<Viewer> StartViewer(const XServer& x, const fs::path& home, const fs::path& file) {
        clock->SetTo(kEvent - 3600);
        QProcessEnvironment env = clock->Environment();
        env.insert("TZ", "UTC");
        return std::make_unique<Viewer>(x, home, QStringList{Q(file.string())}, ORV_VIEWER, fs::path{}, env);
    }

    // The alarm window, once it is on the screen: the viewer's window with the program's name as
    // its title, which task bars list.
    static std::string WaitForAlarm(const XServer& x, Viewer& viewer) {
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        if (!alarm.empty()) {
            EXPECT_EQ(WhyTaskBarsSkip(x, alarm), "");
        }
        return alarm;
    }

    // Why the task bars of the desktops (xfce4-panel and lxpanel through libwnck, tint2) leave the
    // window out of their list, as they read it; empty when they list it. They leave out a window
    // that asks to be left out, the kinds of window no task bar lists, and a dialog, tool bar,
    // menu or utility window that belongs to another window (WM_TRANSIENT_FOR names a window
    // other than the root window).
    static std::string WhyTaskBarsSkip(const XServer& x, const std::string& id) {
        const std::string state = Property(x, id, "_NET_WM_STATE");
        if (state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos) return "it asks to be left out: " + state;
        const std::string type = Property(x, id, "_NET_WM_WINDOW_TYPE");
        for (const char* never : {"_DOCK", "_DESKTOP", "_SPLASH"})
            if (type.find(std::string("_NET_WM_WINDOW_TYPE") + never) != std::string::npos) return "its kind: " + type;
        bool belonging = false;
        for (const char* kind : {"_DIALOG", "_TOOLBAR", "_MENU", "_UTILITY"})
            belonging = belonging || type.find(std::string("_NET_WM_WINDOW_TYPE") + kind) != std::string::npos;
        // xprop: "WM_TRANSIENT_FOR(WINDOW): window id # 0x...".
        const std::string link = Property(x, id, "WM_TRANSIENT_FOR");
        const auto at = link.find("window id # ");
        const std::string owner = at == std::string::npos ? std::string() : link.substr(at + 12);
        const std::string root = x.Tool("xwininfo", {"-root"}).value_or("");
        const bool toRoot = !owner.empty() && root.find("Window id: " + owner + " ") != std::string::npos;
        if (belonging && !owner.empty() && !toRoot) return "a " + type + " that belongs to another window: " + owner;
        return "";
    }

    static std::string Property(const XServer& x, const std::string& id, const char* name) {
        return x.Tool("xprop", {"-id", Q(id), name}).value_or("");
    }
    // The number after "= " in what xprop says of a property; "" when there is none.
    static std::string Value(const std::string& line) {
        const auto at = line.find("= ");
        return at == std::string::npos ? std::string() : line.substr(at + 2);
    }
    static bool Viewable(const XServer& x, const std::string& id) {
        return x.Tool("xwininfo", {"-id", Q(id)}).value_or("").find("Map State: IsViewable") != std::string::npos;
    }
    static bool Minimised(const XServer& x, const std::string& id) {
        return Property(x, id, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    }
    // Whether the window calls for attention: the urgency hint or the demands-attention state.
    static bool Urgent(const XServer& x, const std::string& id) {
        return Property(x, id, "WM_HINTS").find("urgency hint bit is set") != std::string::npos ||
               Property(x, id, "_NET_WM_STATE").find("_NET_WM_STATE_DEMANDS_ATTENTION") != std::string::npos;
    }
    static bool HasKeyboard(const XServer& x, const std::string& id) {
        return x.Tool("xdotool", {"getwindowfocus"}).value_or("") == id;
    }
    // Clicks the alarm window's Ok button, in its bottom right corner.
    static bool ClickOk(const XServer& x, const std::string& alarm) {
        const auto g = WindowGeometry(x, alarm);
        return g && x.Tool("xdotool", {"mousemove", "--window", Q(alarm), QString::number(g->width - 40),
                                       QString::number(g->height - 17), "click", "1"});
    }

    std::unique_ptr<FakeClock> clock;
};

// ---- stacking window managers with two desktops ---------------------------------------------------

class AlarmOnAnotherDesktopTest : public DesktopTest, public AlarmWhereTheUserIsBase {
protected:
    void SetUp() override {
        // KWin reads its number of desktops from its settings; the others take it from a request.
        const fs::path kwinrc = root / "wm-home" / "config" / "kwinrc";
        fs::create_directories(kwinrc.parent_path());
        std::ofstream(kwinrc) << "[Desktops]\nNumber=2\nRows=1\n";
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartClock(root);
        if (!clock) GTEST_SKIP() << "libfaketime is not installed";
    }
    fs::path MakeTemplate(const std::string& title) {
        return BuildFixtureTemplate(title, AlarmSpec(WindowSpec(title + " Check", 600, 600, 6000, 4500)), {});
    }

    std::string RootValue(const char* name) const { return Value(x->Tool("xprop", {"-root", name}).value_or("")); }

    // At least two desktops (mutter and icewm start with four).
    void TwoDesktopsAtLeast() {
        if (RootValue("_NET_NUMBER_OF_DESKTOPS").empty() || std::stoi(RootValue("_NET_NUMBER_OF_DESKTOPS")) < 2) {
            ASSERT_TRUE(x->Tool("xdotool", {"set_num_desktops", "2"}));
        }
        ASSERT_TRUE(WaitFor([&] {
            const std::string n = RootValue("_NET_NUMBER_OF_DESKTOPS");
            return !n.empty() && std::stoi(n) >= 2;
        })) << "no second desktop";
    }

    // The user works in another program on desktop 1 and the countdown, minimised, is on desktop
    // `desktop` (counted from 0): at the event the alarm window shows on desktop 1 (on it, or on
    // every desktop), with the keyboard or calling for attention, listed by task bars; the user
    // stays there, and a click on the other program leaves it on the screen. The countdown stays
    // where and as it was. Answered with a click on Ok, the keyboard goes back to the other
    // program, and the window manager lives on.
    // A window's place and size, for a failure's message.
    std::string Where(const std::string& id) const {
        const auto g = WindowGeometry(*x, id);
        return g ? std::to_string(g->x) + "," + std::to_string(g->y) + " " + std::to_string(g->width) + "x" +
                       std::to_string(g->height)
                 : std::string("nowhere");
    }

    void RingWhileTheUserIsInAnotherProgram(const std::string& title, int desktop) {
        TwoDesktopsAtLeast();
        if (HasFatalFailure()) return;
        const auto viewer = StartViewer(*x, home, MakeTemplate(title));
        const std::string countdown = viewer->WaitForWindow(title + " Check");
        ASSERT_FALSE(countdown.empty());
        ASSERT_TRUE(AnswersPings(*x, countdown));
        // Its place, read while it is on the screen (openbox shows a minimised window's frame
        // elsewhere for a moment).
        const auto place = WindowGeometry(*x, countdown);
        ASSERT_TRUE(place);
        ASSERT_TRUE(x->Tool("xdotool", {"windowminimize", Q(countdown)}));
        ASSERT_TRUE(WaitFor([&] { return Minimised(*x, countdown); })) << "not minimised";
        const std::string where = std::to_string(desktop);
        if (desktop != 0) {
            ASSERT_TRUE(x->Tool("xdotool", {"set_desktop_for_window", Q(countdown), Q(where)}));
            ASSERT_TRUE(WaitFor([&] { return Value(Property(*x, countdown, "_NET_WM_DESKTOP")) == where; }))
                << Property(*x, countdown, "_NET_WM_DESKTOP");
        }
        ASSERT_EQ(RootValue("_NET_CURRENT_DESKTOP"), "0");
        OtherProgramWindow other(*x, home, "Other Program");
        ASSERT_TRUE(other.GetsKeyboard()) << "the other program has not got the keyboard";
        // In the bottom left corner, where the alarm window, centred, does not cover it.
        ASSERT_TRUE(x->Tool("xdotool", {"windowmove", Q(other.Id()), "0", "580"}));
        ASSERT_TRUE(WaitFor([&] {
            const auto g = WindowGeometry(*x, other.Id());
            return g && g->x < 50 && g->y >= 580;
        }));

        // The event comes 2 s from now.
        clock->SetTo(kEvent - 2);
        const std::string alarm = WaitForAlarm(*x, *viewer);
        ASSERT_FALSE(alarm.empty()) << "the alarm window is not on the user's desktop";
        // With the keyboard, or calling for attention until it has it: also once the viewer and the
        // window manager have done what the alarm's opening asked.
        EXPECT_TRUE(WaitFor([&] { return HasKeyboard(*x, alarm) || Urgent(*x, alarm); }));
        ASSERT_TRUE(AnswersPings(*x, alarm));
        EXPECT_TRUE(WaitFor([&] { return HasKeyboard(*x, alarm) || Urgent(*x, alarm); }))
            << "the alarm has neither the keyboard nor calls for attention";
        const std::string on = Value(Property(*x, alarm, "_NET_WM_DESKTOP"));
        EXPECT_TRUE(on == "0" || on == kEveryDesktop) << on;
        const auto countdownStays = [&](const char* when) {
            EXPECT_EQ(RootValue("_NET_CURRENT_DESKTOP"), "0") << "the user was taken to another desktop " << when;
            EXPECT_EQ(Value(Property(*x, countdown, "_NET_WM_DESKTOP")), where) << "the countdown window was moved " << when;
            EXPECT_TRUE(Minimised(*x, countdown)) << "the countdown came back " << when;
            const auto now = WindowGeometry(*x, countdown);
            EXPECT_TRUE(now && now->x == place->x && now->y == place->y)
                << "the countdown window moved " << when << ": from " << place->x << "," << place->y << " to "
                << (now ? std::to_string(now->x) + "," + std::to_string(now->y) : std::string("nowhere"));
        };
        countdownStays("as the alarm opened");

        // The alarm is the active window (the window manager gave it the keyboard, or the user
        // turned to it, as through the task bar); then the user clicks the other program: it takes
        // the keyboard, and the alarm stays on the screen.
        const auto active = [&] { return x->Tool("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).value_or(""); };
        ASSERT_TRUE(x->Tool("xdotool", {"windowactivate", Q(alarm)}));
        ASSERT_TRUE(WaitFor([&] { return active().find(Hex(alarm)) != std::string::npos; })) << active();
        ASSERT_TRUE(AnswersPings(*x, alarm));
        ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", Q(other.Id()), "100", "75", "click", "1"}));
        // Mutter now and then keeps the keyboard in the window it has just activated at a click that
        // comes at once (the alarm is nowhere near the click): the user clicks again, as users do.
        if (!other.GetsKeyboard(5s)) {
            ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", Q(other.Id()), "100", "75", "click", "1"}));
        }
        ASSERT_TRUE(other.GetsKeyboard()) << "the click did not reach the other program; the keyboard is in "
                                          << x->Tool("xdotool", {"getwindowfocus"}).value_or("?") << ", the alarm "
                                          << alarm << " at " << Where(alarm) << ", the other program "
                                          << other.Id() << " at " << Where(other.Id());
        ASSERT_TRUE(WaitFor([&] { return active().find(Hex(other.Id())) != std::string::npos; })) << active();
        ASSERT_TRUE(AnswersPings(*x, alarm));
        // A window manager that hides it does so as it activates the other program, or a moment
        // after (KWin hides a program's tool windows a fraction of a second later): it must not
        // happen within seconds.
        EXPECT_FALSE(WaitFor([&] { return !Viewable(*x, alarm); }, 3s)) << "the alarm window went off the screen";

        // Answered with a click on Ok: the keyboard goes back to the other program.
        ASSERT_TRUE(ClickOk(*x, alarm));
        ASSERT_TRUE(viewer->WaitUntilGone(alarm)) << "Ok did not answer the alarm";
        EXPECT_TRUE(other.GetsKeyboard(20s)) << "the keyboard did not go back to the other program";
        ASSERT_TRUE(AnswersPings(*x, countdown));
        EXPECT_TRUE(wm->Alive()) << "the window manager ended as the alarm was answered";
        countdownStays("after the alarm");
        ASSERT_TRUE(viewer->Terminate());
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, AlarmOnAnotherDesktopTest,
                         ::testing::Values(Desktop::Openbox, Desktop::Xfwm4, Desktop::KWin, Desktop::Fluxbox,
                                           Desktop::Mutter, Desktop::Icewm),
                         DesktopName);

TEST_P(AlarmOnAnotherDesktopTest, TheAlarmShowsOnTheUsersDesktopAndStaysAfterAClickElsewhere) {
    RingWhileTheUserIsInAnotherProgram("Elsewhere", 1);
}

TEST_P(AlarmOnAnotherDesktopTest, OnTheSameDesktopTheAlarmStaysAfterAClickElsewhere) {
    RingWhileTheUserIsInAnotherProgram("Beside", 0);
}

// ---- a tiling window manager with a full-screen program -----------------------------------------

class AlarmOverFullScreenTest : public X11Test, public AlarmWhereTheUserIsBase {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        for (const char* tool : {"i3", "i3-msg"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        StartClock(root);
        if (!clock) GTEST_SKIP() << "libfaketime is not installed";
        // A configuration of the test's own: the defaults, without a bar.
        const fs::path config = root / "i3.config";
        std::ofstream(config) << "font pango:DejaVu Sans 8\n";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home", "i3", QStringList{"-c", Q(config.string())});
        ASSERT_TRUE(wm->Running()) << "i3 did not start";
    }
    fs::path MakeTemplate(const std::string& title) {
        return BuildFixtureTemplate(title, AlarmSpec(WindowSpec(title + " Check", 600, 600, 6000, 4500)), {});
    }
    bool I3(const QString& command) const { return x->Tool("i3-msg", {command}).has_value(); }
    std::string Workspaces() const { return x->Tool("i3-msg", {"-t", "get_workspaces"}).value_or(""); }

    std::unique_ptr<WindowManager> wm;
};

// The countdown on workspace 2, a full-screen program on workspace 1 where the user is: at the
// event the alarm comes above the full-screen program, or, where i3 keeps it behind, the workspace
// is marked urgent.
TEST_F(AlarmOverFullScreenTest, TheAlarmComesAboveAFullScreenProgramOrIsMarkedUrgent) {
    const auto viewer = StartViewer(*x, home, MakeTemplate("Behind"));
    const std::string countdown = viewer->WaitForWindow("Behind Check");
    ASSERT_FALSE(countdown.empty());
    ASSERT_TRUE(I3("[id=" + Q(countdown) + "] move container to workspace number 2"));
    ASSERT_TRUE(WaitFor([&] { return !Viewable(*x, countdown); })) << "the countdown stayed on the user's workspace";
    OtherProgramWindow other(*x, home, "Full Screen Program");
    ASSERT_TRUE(other.GetsKeyboard());
    ASSERT_TRUE(I3("[id=" + Q(other.Id()) + "] fullscreen enable"));
    ASSERT_TRUE(WaitFor([&] { return Property(*x, other.Id(), "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; }));

    // The requests to activate a window that reach the window manager.
    QProcess requests;
    requests.setProcessEnvironment(HomeEnvironment(*x, home));
    requests.start(ORV_TEST_WINDOW, {"messages", "_NET_ACTIVE_WINDOW"});
    ASSERT_TRUE(requests.waitForStarted(10000));
    QByteArray asked;
    const auto read = [&] {
        requests.waitForReadyRead(50);
        asked += requests.readAllStandardOutput();
    };
    ASSERT_TRUE(WaitFor([&] {
        read();
        return asked.startsWith("ready\n");
    })) << "the listener did not start";

    clock->SetTo(kEvent - 2);
    // Seen above the full-screen program, or marked.
    std::string alarm;
    const auto seenOrMarked = [&] {
        if (alarm.empty()) alarm = viewer->WaitForWindow(kAlarmTitle, 0ms);
        if (alarm.empty()) return false;
        const bool above = Viewable(*x, alarm) && x->Tool(ORV_TEST_WINDOW, {"above", Q(alarm), Q(other.Id())}).has_value();
        return above || Workspaces().find("\"urgent\":true") != std::string::npos;
    };
    // The window exists (mapped or not) once the viewer made it: i3 manages it either way.
    ASSERT_TRUE(WaitFor([&] {
        const auto found = x->Tool("xdotool", {"search", "--all", "--pid", QString::number(viewer->Pid()), "--name", "^" + Viewer::LiteralPattern(kAlarmTitle) + "$"});
        if (found && !found->empty()) alarm = found->substr(0, found->find('\n'));
        return seenOrMarked();
    })) << "the alarm is neither above the full-screen program nor marked: " << Workspaces();
    EXPECT_EQ(WhyTaskBarsSkip(*x, alarm), "");
    // It asked to be activated itself: i3 keeps it behind the full-screen program, so Qt, which
    // asks only for a window on the screen, never does.
    EXPECT_TRUE(WaitFor([&] {
        read();
        return QString::fromUtf8(asked).split('\n').contains(Q(alarm));
    })) << "no request to activate the alarm window reached the window manager: " << asked.toStdString();
    requests.kill();
    requests.waitForFinished();
    ASSERT_TRUE(viewer->Terminate());
}

// ---- keys typed for another program ---------------------------------------------------------------

class AlarmWhileTypingTest : public DesktopTest, public AlarmWhereTheUserIsBase {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartClock(root);
        if (!clock) GTEST_SKIP() << "libfaketime is not installed";
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, AlarmWhileTypingTest, ::testing::Values(Desktop::Openbox), DesktopName);

// The user types lines (each ended with Enter) into another program as the alarm opens and takes
// the keyboard: the Enter that reaches it in its first second leaves it open; an Enter once it has
// been read answers it, and the keyboard goes back to the other program.
TEST_P(AlarmWhileTypingTest, EnterTypedAcrossTheAlarmsOpeningLeavesItOpen) {
    const auto viewer = StartViewer(*x, home, BuildFixtureTemplate("Typed", AlarmSpec(WindowSpec("Typed Check", 600, 600, 6000, 4500)), {}));
    const std::string countdown = viewer->WaitForWindow("Typed Check");
    ASSERT_FALSE(countdown.empty());
    OtherProgramWindow other(*x, home, "Editor");
    ASSERT_TRUE(other.GetsKeyboard()) << "the other program has not got the keyboard";

    clock->SetTo(kEvent - 2);
    // Typing, a line at a time, until the alarm has taken the keyboard; then the next line's Enter.
    std::string alarm;
    ASSERT_TRUE(WaitFor([&] {
        x->Tool("xdotool", {"key", "a", "Return"});
        if (alarm.empty()) alarm = viewer->WaitForWindow(kAlarmTitle, 0ms);
        return !alarm.empty() && HasKeyboard(*x, alarm);
    })) << "the alarm did not take the keyboard";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    ASSERT_TRUE(AnswersPings(*x, alarm));
    EXPECT_TRUE(Viewable(*x, alarm)) << "keys typed for another program answered the alarm";

    // Read: Enter answers it (pressed again until its first second is over, each once the viewer
    // has taken the one before).
    ASSERT_TRUE(WaitFor([&] {
        if (!Viewable(*x, alarm)) return true;
        return x->Tool("xdotool", {"key", "Return"}) && AnswersPings(*x, alarm) && !Viewable(*x, alarm);
    })) << "Enter did not answer the alarm";
    EXPECT_TRUE(other.GetsKeyboard(20s)) << "the keyboard did not go back to the other program";
    ASSERT_TRUE(viewer->Terminate());
}

}  // namespace
