// The real orvane-viewer's alarm is seen where the user is, under real window managers, the event
// a few seconds ahead on the viewer's clock (libfaketime): with the countdown on desktop 2 and the
// user in another program on desktop 1, the alarm window opens on desktop 1 (openbox, xfwm4, KWin)
// and stays on the screen when the user clicks the other program (KWin hides a program's tool
// windows then); under i3, with a full-screen program on the user's workspace, the alarm comes
// above it or its workspace is marked urgent. The alarm window is told by what makes it that
// window: its title, its type (a dialog) and the countdown window it belongs to.
#include <gtest/gtest.h>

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

    // The alarm window of the countdown window `countdown`, once it is on the screen: the viewer's
    // window with the program's name as its title, a dialog, that belongs to the countdown window.
    static std::string WaitForAlarm(const XServer& x, Viewer& viewer, const std::string& countdown) {
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        if (alarm.empty()) return alarm;
        const std::string type = viewer.WindowType(alarm);
        const std::string owner = Property(x, alarm, "WM_TRANSIENT_FOR");
        EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
        EXPECT_EQ(type.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << type;
        EXPECT_NE(owner.find(Hex(countdown)), std::string::npos) << owner << " (countdown " << Hex(countdown) << ")";
        return alarm;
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

    // The user works in another program on desktop 1 and the countdown is on desktop `desktop`
    // (counted from 0): at the event the alarm window shows on desktop 1 (on it, or on every
    // desktop), the user stays there, and a click on the other program leaves it on the screen.
    void RingWhileTheUserIsInAnotherProgram(const std::string& title, int desktop) {
        if (RootValue("_NET_NUMBER_OF_DESKTOPS") != "2") {
            ASSERT_TRUE(x->Tool("xdotool", {"set_num_desktops", "2"}));
        }
        ASSERT_TRUE(WaitFor([&] { return RootValue("_NET_NUMBER_OF_DESKTOPS") == "2"; })) << "no second desktop";
        const auto viewer = StartViewer(*x, home, MakeTemplate(title));
        const std::string countdown = viewer->WaitForWindow(title + " Check");
        ASSERT_FALSE(countdown.empty());
        const std::string where = std::to_string(desktop);
        if (desktop != 0) {
            ASSERT_TRUE(x->Tool("xdotool", {"set_desktop_for_window", Q(countdown), Q(where)}));
            ASSERT_TRUE(WaitFor([&] { return Value(Property(*x, countdown, "_NET_WM_DESKTOP")) == where && !Viewable(*x, countdown); }))
                << Property(*x, countdown, "_NET_WM_DESKTOP");
        }
        ASSERT_EQ(RootValue("_NET_CURRENT_DESKTOP"), "0");
        OtherProgramWindow other(*x, home, "Other Program");
        ASSERT_TRUE(other.GetsKeyboard()) << "the other program has not got the keyboard";
        // In the bottom left corner, where neither the alarm window, centred, nor the countdown
        // window, in the top left corner, covers it, also when the window manager raises the
        // countdown with its alarm (KWin does).
        ASSERT_TRUE(x->Tool("xdotool", {"windowmove", Q(other.Id()), "0", "580"}));
        ASSERT_TRUE(WaitFor([&] {
            const auto g = WindowGeometry(*x, other.Id());
            return g && g->x < 50 && g->y >= 580;
        }));

        // The event comes 2 s from now.
        clock->SetTo(kEvent - 2);
        const std::string alarm = WaitForAlarm(*x, *viewer, countdown);
        ASSERT_FALSE(alarm.empty()) << "the alarm window is not on the user's desktop";
        const std::string on = Value(Property(*x, alarm, "_NET_WM_DESKTOP"));
        EXPECT_TRUE(on == "0" || on == kEveryDesktop) << on;
        EXPECT_EQ(RootValue("_NET_CURRENT_DESKTOP"), "0") << "the user was taken to another desktop";
        EXPECT_EQ(Value(Property(*x, countdown, "_NET_WM_DESKTOP")), where) << "the countdown window was moved";

        // The alarm is the active window (the window manager gave it the keyboard, or the user
        // turned to it, as through the task bar); then the user clicks the other program: it takes
        // the keyboard, and the alarm stays on the screen.
        const auto active = [&] { return x->Tool("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).value_or(""); };
        ASSERT_TRUE(x->Tool("xdotool", {"windowactivate", Q(alarm)}));
        ASSERT_TRUE(WaitFor([&] { return active().find(Hex(alarm)) != std::string::npos; })) << active();
        ASSERT_TRUE(AnswersPings(*x, alarm));
        ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", Q(other.Id()), "100", "75", "click", "1"}));
        ASSERT_TRUE(other.GetsKeyboard()) << "the click did not reach the other program";
        ASSERT_TRUE(WaitFor([&] { return active().find(Hex(other.Id())) != std::string::npos; })) << active();
        ASSERT_TRUE(AnswersPings(*x, alarm));
        // A window manager that hides it does so as it activates the other program, or a moment
        // after (KWin hides a program's tool windows a fraction of a second later): it must not
        // happen within seconds.
        EXPECT_FALSE(WaitFor([&] { return !Viewable(*x, alarm); }, 3s)) << "the alarm window went off the screen";
        ASSERT_TRUE(viewer->Terminate());
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, AlarmOnAnotherDesktopTest,
                         ::testing::Values(Desktop::Openbox, Desktop::Xfwm4, Desktop::KWin), DesktopName);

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
    EXPECT_NE(viewer->WindowType(alarm).find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    ASSERT_TRUE(viewer->Terminate());
}

}  // namespace
