// The real orvane-viewer on a desktop: on the bare X server and under a window manager (openbox),
// its window keeps its size and place from one start to the next, stays on top without changing,
// comes back onto the screen, stacks its dialogs and its alarm window above itself, and the
// program ends when its countdown window closes, whatever else is open. Also how both programs
// take a polite request to end (SIGTERM) while a box of their start is open.
#include <gtest/gtest.h>

#include <QPoint>
#include <ctime>
#include <fstream>
#include <sstream>

#include "FakeClock.h"
#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "X11Session.h"
#include "X11Test.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "platform/Text.h"
#include "viewer/WindowGeometry.h"

namespace {

using namespace x11test;

// How long a program may take to end once asked: the deadline only bounds a failure.
constexpr auto kEndBound = std::chrono::seconds(30);
// The alarm window's title, and the title of the viewer's message boxes.
constexpr const char* kAlarmTitle = "Orvane Chronelle";
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";

class ViewerDesktopTest : public DesktopTest {
protected:
    // A template 600 by 400 pixels (at 96 dots per inch) at 100, 100, or where `adjust` puts it.
    fs::path MakeTemplate(const std::string& title, const SpecAdjust& adjust = {}) {
        templatebuilder::TemplateSpec spec = WindowSpec(title + " Check", 1500, 1500, 9000, 6000);
        return BuildFixtureTemplate(title, spec, adjust);
    }

    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }

    fs::path DataFolder() const { return home / "data" / "Orvane Chronelle"; }
    void WriteState(const std::string& lines) {
        fs::create_directories(DataFolder());
        std::ofstream(DataFolder() / "State.ini") << "[Orvane]\r\n" << lines;
    }
    std::string State() const { return platform::ReadFileBytes(DataFolder() / "State.ini"); }

    // Opens the popup menu on the window's picture and presses the keys once it is open.
    void Menu(Viewer& viewer, const std::string& id, const QStringList& keys) {
        const QStringList before = viewer.VisibleWindows();
        ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}));
        ASSERT_FALSE(viewer.NewMenu(before, id).empty()) << "no menu";
        ASSERT_TRUE(x->Tool("xdotool", QStringList{"key"} + keys));
    }
    // Rings the alarm by the menu's "Demo Alarm" (its second item); the alarm window's id, found
    // by its title (the program's name), or empty.
    std::string OpenAlarm(Viewer& viewer, const std::string& id) {
        Menu(viewer, id, {"Down", "Down", "Return"});
        return viewer.WaitForWindow(kAlarmTitle);
    }
    std::string Property(const std::string& id, const char* name) {
        return x->Tool("xprop", {"-id", QString::fromStdString(id), name}).value_or("");
    }

    int unpacks = 0;
};

INSTANTIATE_TEST_SUITE_P(Desktops, ViewerDesktopTest,
                         ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

bool Same(const Geometry& a, const Geometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Waits until two readings of the window's geometry in a row agree (the window manager may still
// be adding its frame) and `also` holds for it; `g` keeps the last reading.
bool WaitUntilSettled(const XServer& x, const std::string& id, std::optional<Geometry>& g,
                      std::chrono::milliseconds deadline = 60s, const std::function<bool(const Geometry&)>& also = {}) {
    return WaitFor([&] {
        const auto now = WindowGeometry(x, id);
        const bool settled = now && g && Same(*now, *g);
        g = now;
        return settled && (!also || also(*g));
    }, deadline);
}
std::string Text(const Geometry& g) {
    std::ostringstream s;
    s << g.x << "," << g.y << " " << g.width << "x" << g.height;
    return s.str();
}

// A record whose window size no screen can show (a negative one, or the largest a record holds)
// opens a window that can be seen and taken hold of, whole on the screen.
TEST_P(ViewerDesktopTest, AWindowSizeNoScreenCanShowOpensAUsableWindow) {
    for (const std::int32_t size : {-90000, 2147483647}) {
        SCOPED_TRACE(size);
        const std::string title = size < 0 ? "Negative" : "Largest";
        const fs::path file = MakeTemplate(title, [&](templatebuilder::TemplateSpec& s) {
            s.width = size;
            s.height = size;
        });
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow(title + " Check");
        ASSERT_FALSE(id.empty());
        std::optional<Geometry> g;
        ASSERT_TRUE(WaitUntilSettled(*x, id, g));
        EXPECT_GE(g->width, orv::kLeastSide) << Text(*g);
        EXPECT_GE(g->height, orv::kLeastSide) << Text(*g);
        EXPECT_TRUE(g->x >= 0 && g->y >= 0 && g->x + g->width <= 1024 && g->y + g->height <= 768) << Text(*g);
        EXPECT_TRUE(viewer.Terminate());
    }
}

TEST_P(ViewerDesktopTest, MoveCloseReopenCyclesKeepSizeAndPlace) {
    const fs::path file = MakeTemplate("Cycle");
    std::optional<Geometry> closedAt;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow("Cycle Check");
        ASSERT_FALSE(id.empty());
        // The window manager may still be adding its frame: wait for the place to settle.
        std::optional<Geometry> g;
        ASSERT_TRUE(WaitUntilSettled(*x, id, g, 60s,
                                     [&](const Geometry& now) { return !closedAt || Same(now, *closedAt); })) << "opened at " << (g ? Text(*g) : "?") << ", closed at " << (closedAt ? Text(*closedAt) : "-");
        EXPECT_EQ(g->width, 600);
        EXPECT_EQ(g->height, 400);
        ASSERT_TRUE(MoveRight(*x, id, 7));
        closedAt = WindowGeometry(*x, id);
        ASSERT_TRUE(closedAt);
        ASSERT_TRUE(viewer.Terminate());
    }
    const auto saved = Read(file);
    EXPECT_EQ(saved->Form().Width(), 9000);
    EXPECT_EQ(saved->Form().Height(), 6000);
}

TEST_P(ViewerDesktopTest, StayOnTopKeepsTheWindowAndItsGeometry) {
    const fs::path file = MakeTemplate("Top");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Top Check");
    ASSERT_FALSE(id.empty());
    std::optional<Geometry> before;
    ASSERT_TRUE(WaitUntilSettled(*x, id, before));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // "Stay On Top" is the third item from the bottom.
        Menu(viewer, id, {"Up", "Up", "Up", "Return"});
        ASSERT_TRUE(WaitFor([&] { return State().find(on ? "StayOnTop=y" : "StayOnTop=n") != std::string::npos; }));
        if (UnderWindowManager()) {
            EXPECT_TRUE(WaitFor([&] { return (Property(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos) == on; }))
                << Property(id, "_NET_WM_STATE");
        }
        EXPECT_EQ(viewer.WaitForWindow("Top Check"), id) << "the window was made again";
        // The program has done all of the command before the place is looked at.
        ASSERT_TRUE(AnswersPings(*x, id));
        const auto after = WindowGeometry(*x, id);
        ASSERT_TRUE(after);
        EXPECT_TRUE(Same(*after, *before)) << Text(*before) << " became " << Text(*after);
    }
    ASSERT_TRUE(viewer.Terminate());
}

TEST_P(ViewerDesktopTest, APlaceOffTheScreenComesBackOnIt) {
    // 2000, 1500 pixels: right of and below the 1024 by 768 screen, as a second monitor left it.
    const fs::path file = MakeTemplate("Away", [](templatebuilder::TemplateSpec& s) {
        s.left = 30000;
        s.top = 22500;
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Away Check");
    ASSERT_FALSE(id.empty());
    std::optional<Geometry> g;
    EXPECT_TRUE(WaitFor([&] {
        g = WindowGeometry(*x, id);
        return g && g->x >= 0 && g->y >= 0 && g->x + g->width <= 1024 && g->y + g->height <= 768;
    })) << (g ? Text(*g) : "no geometry");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 600);
    EXPECT_EQ(g->height, 400);
    ASSERT_TRUE(viewer.Terminate());
}

// The borderless window loses only its frame: a normal window that a window manager manages (no
// override redirect), gives the keyboard and lists in its task bar and Alt+Tab, which leave out a
// normal window that skips the task bar.
TEST_P(ViewerDesktopTest, TheBorderlessWindowIsANormalWindowWithoutAFrame) {
    const fs::path file = MakeTemplate("Bare");
    WriteState("ShowBorder=False\r\n");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Bare Check");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(viewer.IsPopup(id), false);
    EXPECT_NE(viewer.WindowType(id).find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << viewer.WindowType(id);
    // No decorations (the flags name them, the second value is none).
    EXPECT_NE(Property(id, "_MOTIF_WM_HINTS").find("= 0x2, 0x1, 0x0"), std::string::npos) << Property(id, "_MOTIF_WM_HINTS");
    ASSERT_TRUE(AnswersPings(*x, id));
    EXPECT_EQ(Property(id, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos)
        << Property(id, "_NET_WM_STATE");
    ASSERT_TRUE(viewer.Terminate());
}

TEST_P(ViewerDesktopTest, TheDateDialogStacksAboveAnOnTopViewer) {
    const fs::path file = MakeTemplate("Stack");
    WriteState("StayOnTop=y\r\n");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Stack Check");
    ASSERT_FALSE(id.empty());
    const QStringList before = viewer.VisibleWindows();
    Menu(viewer, id, {"t"});  // Even&t Date && Time ...
    // The dialog: the new window that is not the menu (which may still be on the screen).
    const std::string dialog = viewer.NewWindowBesidesMenus(before);
    ASSERT_FALSE(dialog.empty()) << "no dialog";
    const std::string viewerHex = QString("0x%1").arg(QString::fromStdString(id).toULong(), 0, 16).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Property(dialog, "WM_TRANSIENT_FOR").find(viewerHex) != std::string::npos; }))
        << Property(dialog, "WM_TRANSIENT_FOR") << " (viewer " << viewerHex << ")";
    if (UnderWindowManager()) {
        // The window manager's stacking order, bottom to top: the dialog lies above the viewer.
        EXPECT_TRUE(WaitFor([&] {
            const std::string stacking = x->Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).value_or("");
            const std::string dialogHex = QString("0x%1").arg(QString::fromStdString(dialog).toULong(), 0, 16).toStdString();
            const auto v = stacking.find(viewerHex);
            const auto d = stacking.find(dialogHex);
            return v != std::string::npos && d != std::string::npos && d > v;
        }));
    }
    ASSERT_TRUE(viewer.Terminate());
}

TEST_P(ViewerDesktopTest, AnAlarmAtStartStacksAboveAnOnTopViewer) {
    // The event has passed and the alarm sound is on: the alarm rings at the first tick, before
    // the countdown window is shown.
    const fs::path file = MakeTemplate("Rung", [](templatebuilder::TemplateSpec& s) {
        s.eventDate = platform::Date::FromParts(2001, 1, 1);
        s.customize = [](orv::clsCountdown& c) { c.Counter().setAlarmSound(true); };
    });
    const auto hex = [](const std::string& id) {
        return QString("0x%1").arg(QString::fromStdString(id).toULong(), 0, 16).toStdString();
    };
    // The bordered window, and the borderless one (made with other window flags).
    for (const char* border : {"True", "False"}) {
        SCOPED_TRACE(border);
        WriteState(std::string("StayOnTop=y\r\nShowBorder=") + border + "\r\n");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        ASSERT_FALSE(alarm.empty()) << "no alarm window";
        // The countdown window: the other one on the screen that is not a popup (the borderless
        // window has no title).
        std::string id;
        ASSERT_TRUE(WaitFor([&] {
            for (const QString& w : viewer.VisibleWindows())
                if (w.toStdString() != alarm && viewer.IsPopup(w.toStdString()) == false) id = w.toStdString();
            return !id.empty();
        })) << "no countdown window";
        // A window of its own: the countdown window shown after it does not cover it.
        if (UnderWindowManager()) {
            EXPECT_TRUE(WaitFor([&] {
                const std::string stacking = x->Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).value_or("");
                const auto v = stacking.find(hex(id));
                const auto a = stacking.find(hex(alarm));
                return v != std::string::npos && a != std::string::npos && a > v;
            })) << "the alarm window lies under the viewer";
        }
        ASSERT_TRUE(viewer.Terminate());
    }
}

TEST_P(ViewerDesktopTest, WithTheAlarmOpenEveryCloseEndsTheProgramAndSavesAChange) {
    enum class Route { CloseItem, DeleteWindow, Sigterm, ShowBorder };
    const std::vector<std::pair<Route, const char*>> routes = {{Route::CloseItem, "Close item"},
                                                               {Route::DeleteWindow, "WM_DELETE_WINDOW"},
                                                               {Route::Sigterm, "SIGTERM"},
                                                               {Route::ShowBorder, "Show Border"}};
    int n = 0;
    for (const auto& [route, name] : routes) {
        SCOPED_TRACE(name);
        const std::string title = "Ends" + std::to_string(++n);
        const fs::path file = MakeTemplate(title);
        WriteState("");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow(title + " Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(MoveRight(*x, id, 5));
        ASSERT_FALSE(OpenAlarm(viewer, id).empty()) << "no alarm window";
        switch (route) {
            case Route::CloseItem: Menu(viewer, id, {"Up", "Return"}); break;
            case Route::DeleteWindow:
                // The window manager's close button: the countdown window is asked to close.
                ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
                break;
            case Route::Sigterm: viewer.SendTerminate(); break;
            case Route::ShowBorder: {
                // "Show Border" is the ninth item from the bottom; its box is answered with Return.
                Menu(viewer, id, {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"});
                const std::string box = viewer.WaitForWindow(kBoxTitle);
                ASSERT_FALSE(box.empty()) << "no box";
                ASSERT_TRUE(Focus(*x, box));
                ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
                break;
            }
        }
        EXPECT_TRUE(viewer.EndsWithin(kEndBound)) << "the program did not end";
        EXPECT_EQ(Read(file)->Form().Left(), 1500 + 75) << "the move before the close was not saved";
    }
}

// The alarm window has the keyboard as soon as it opens, and Enter presses its Ok wherever the
// keyboard is in it: also after a click on its picture.
TEST_P(ViewerDesktopTest, EnterClosesTheAlarmWindowFreshOrAfterAClickOnItsPicture) {
    const fs::path file = MakeTemplate("Enter");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Enter Check");
    ASSERT_FALSE(id.empty());
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "after a click on its picture" : "freshly opened");
        const std::string alarm = OpenAlarm(viewer, id);
        ASSERT_FALSE(alarm.empty()) << "no alarm window";
        // Window lists (the task bar's too) show it under the program's name.
        EXPECT_EQ(x->Tool("xdotool", {"getwindowname", QString::fromStdString(alarm)}).value_or(""), kAlarmTitle);
        ASSERT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == alarm; }))
            << "the alarm window has not got the keyboard";
        ASSERT_TRUE(AnswersPings(*x, alarm));
        EXPECT_EQ(Property(alarm, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos)
            << Property(alarm, "_NET_WM_STATE");
        // With the keyboard it no longer asks for attention.
        EXPECT_TRUE(WaitFor([&] { return Property(alarm, "_NET_WM_STATE").find("_NET_WM_STATE_DEMANDS_ATTENTION") == std::string::npos; }))
            << Property(alarm, "_NET_WM_STATE");
        if (click) {
            // The picture fills the window around the Ok button, at the bottom right.
            ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(alarm), "20", "20", "click", "1"}));
            ASSERT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == alarm; }));
        }
        // The program has taken the keyboard (and the click) too before the key goes.
        ASSERT_TRUE(AnswersPings(*x, alarm));
        EXPECT_TRUE(AnswerWithKey(*x, viewer, alarm)) << "Enter did not close it";
    }
    ASSERT_TRUE(viewer.Terminate());
}

// Another program has changed the template since the viewer opened it; the window closes with a
// change. Escape (No) at the question whether to replace that file opens the save dialog, and
// Escape there asks whether to close without saving the changes: No shows the save dialog again,
// Yes ends the program, and the other program's file stays as it wrote it.
TEST_P(ViewerDesktopTest, ACancelledSaveAtClosingAsksBeforeTheChangesGo) {
    const fs::path file = MakeTemplate("Kept");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Kept Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(MoveRight(*x, id, 5));
    MakeTemplate("Kept", [](templatebuilder::TemplateSpec& s) { s.caption = "The Other Program's"; });
    const std::string theirs = platform::ReadFileBytes(file);
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
    // Waits for the window of this title, gives it the keyboard, presses the key and waits until
    // the window has gone.
    const auto answer = [&](const char* title, const char* key) {
        const std::string window = viewer.WaitForWindow(title);
        if (window.empty()) return false;
        return Focus(*x, window) && x->Tool("xdotool", {"key", key}).has_value() && viewer.WaitUntilGone(window);
    };
    ASSERT_TRUE(answer(kBoxTitle, "Escape")) << "no question whether to replace the changed file";
    ASSERT_TRUE(answer("Save the Countdown As", "Escape")) << "no save dialog";
    ASSERT_TRUE(answer(kBoxTitle, "Escape")) << "no question whether to close without saving";
    ASSERT_TRUE(answer("Save the Countdown As", "Escape")) << "No did not show the save dialog again";
    ASSERT_TRUE(answer(kBoxTitle, "alt+y")) << "no question the second time";
    EXPECT_TRUE(viewer.EndsWithin(kEndBound)) << "the program did not end";
    EXPECT_EQ(platform::ReadFileBytes(file), theirs);
}

// Startup Options is modal: while it is open the viewer and the alarm window take no input. A click
// on either gives it the keyboard all the same, and Startup Options takes it back, so that Escape
// and its buttons' shortcuts (Alt+C: Close) reach it without a click inside it.
TEST_P(ViewerDesktopTest, KeysReachStartupOptionsAfterAClickOnAWindowItBlocks) {
    const fs::path file = MakeTemplate("Blocked");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Blocked Check");
    ASSERT_FALSE(id.empty());
    const std::string alarm = OpenAlarm(viewer, id);
    ASSERT_FALSE(alarm.empty()) << "no alarm window";
    // Startup Options opens in the middle of the screen, over the alarm window: the alarm window
    // goes to the bottom left corner, below Startup Options and the viewer, where a click finds it.
    ASSERT_TRUE(x->Tool("xdotool", {"windowmove", QString::fromStdString(alarm), "0", "520"}));
    ASSERT_TRUE(WaitFor([&] {
        const auto g = WindowGeometry(*x, alarm);
        return g && g->x < 40 && g->y >= 520;
    })) << "the alarm window did not move";
    ASSERT_TRUE(AnswersPings(*x, alarm));
    struct Case {
        const char* name;
        std::string clicked;
        QPoint at;  // in the clicked window: a point no other window covers
        const char* key;
    };
    const std::vector<Case> cases = {{"the alarm window, Escape", alarm, {20, 100}, "Escape"},
                                     {"the alarm window, Alt+C", alarm, {20, 100}, "alt+c"},
                                     {"the viewer, Escape", id, {560, 30}, "Escape"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu(viewer, id, {"Down", "Return"});
        const std::string options = viewer.WaitForWindow("Startup Options");
        ASSERT_FALSE(options.empty()) << "no Startup Options";
        ASSERT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == options; }))
            << "Startup Options has not got the keyboard";
        ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(c.clicked), QString::number(c.at.x()),
                                        QString::number(c.at.y()), "click", "1"}));
        // The program has handled the click, and the keyboard's move it brought, before the look.
        ASSERT_TRUE(AnswersPings(*x, c.clicked));
        EXPECT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == options; }))
            << "the keyboard stays with the window clicked";
        ASSERT_TRUE(AnswersPings(*x, options));
        ASSERT_TRUE(x->Tool("xdotool", {"key", c.key}));
        EXPECT_TRUE(WaitFor([&] { return !viewer.VisibleWindows().contains(QString::fromStdString(options)); }))
            << c.key << " did not reach Startup Options";
        if (viewer.VisibleWindows().contains(QString::fromStdString(options))) {
            ASSERT_TRUE(Focus(*x, options));
            ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
            ASSERT_TRUE(viewer.WaitUntilGone(options));
        }
    }
    ASSERT_TRUE(viewer.Terminate());
}

// ---- a polite request to end while a box of the start is open ----------------------------------

class StartBoxTest : public X11Test {};

TEST_F(StartBoxTest, TheViewerEndsBeforeItUnpacksOrLoadsAnything) {
    // A file that is not there: the start says so in a box, and would then open the default
    // template of the program folder.
    Viewer viewer(*x, home, {QString::fromStdString((root / "missing.QC6").string())});
    ASSERT_FALSE(viewer.WaitForWindow(kBoxTitle).empty()) << "no box";
    viewer.SendTerminate();
    EXPECT_TRUE(viewer.EndsWithin(kEndBound));
    const fs::path data = home / "data" / "Orvane Chronelle";
    if (fs::exists(data / "Temp")) {
        EXPECT_TRUE(fs::is_empty(data / "Temp")) << "something was unpacked";
    }
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_FALSE(entry.path().filename().string().starts_with("Temp-")) << entry.path();
    if (fs::exists(data / "State.ini")) {
        EXPECT_EQ(platform::ReadFileBytes(data / "State.ini").find("LastOpenTemplate"), std::string::npos);
    }
}

TEST_F(StartBoxTest, TheScreenSaverEndsBeforeItClaimsUnpacksOrLoadsAnything) {
    // The viewer never chose a countdown: the screen saver says so in a box, and would then
    // show the demo countdown of the program folder.
    const fs::path data = home / "data" / "Orvane Chronelle";
    fs::create_directories(data);
    std::ofstream(data / "State.ini") << "[Orvane]\r\nAppPath=" << (fs::path(ORV_BUILD_DIR) / "data").string()
                                      << "\r\nLastOpenTemplate=\r\n";
    Viewer saver(*x, home, {"/s"}, ORV_SCREENSAVER);
    ASSERT_FALSE(saver.WaitForWindow("SCRNSAVE: Orvane Chronelle Scree").empty()) << "no box";
    saver.SendTerminate();
    EXPECT_TRUE(saver.EndsWithin(kEndBound));
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_FALSE(entry.path().filename().string().starts_with("Temp")) << "a working folder was claimed: " << entry.path();
}


// ---- windows on any screen ----------------------------------------------------------------------

// An environment variable of the test's own process, which the programs it starts inherit, set
// for as long as the object lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        if (had_) old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class WindowsOnAnyScreenTest : public ViewerDesktopTest {
protected:
    std::string Hex(const std::string& id) const {
        return QString("0x%1").arg(QString::fromStdString(id).toULong(), 0, 16).toStdString();
    }
    Frame FrameOf(const std::string& id) { return FrameExtents(*x, id); }
    // The viewer's visible window of this type (as _NET_WM_WINDOW_TYPE names it) that is
    // transient for the window `opener`, once it is there; empty when none came.
    // The window of that type linked to `opener`, other than the windows of `known`.
    std::string WaitForTransient(Viewer& viewer, const std::string& opener, const char* type, const QStringList& known = {}) {
        std::string found;
        WaitFor([&] {
            for (const QString& w : viewer.VisibleWindows()) {
                const std::string id = w.toStdString();
                if (id == opener || known.contains(w)) continue;
                if (Property(id, "WM_TRANSIENT_FOR").find(Hex(opener)) == std::string::npos) continue;
                if (Property(id, "_NET_WM_WINDOW_TYPE").find(type) == std::string::npos) continue;
                found = id;
                return true;
            }
            return false;
        });
        return found;
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, WindowsOnAnyScreenTest,
                         ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

// A stored size larger than the screen, and the default window at scale factor 2 (1242 by 914
// pixels with its status bar, on a screen 768 pixels high): the window is made smaller so that its
// whole frame, title bar and status bar included, lies on the screen.
TEST_P(WindowsOnAnyScreenTest, AWindowLargerThanTheScreenComesOnItWithItsWholeFrame) {
    struct Case {
        const char* name;
        const char* scale;
        int width, height;  // twips
        bool statusBar;
    };
    const std::vector<Case> cases = {{"larger than the screen", "1", 21000, 15000, false},
                                     {"the default size at scale factor 2", "2", 9315, 6855, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = "Large" + std::to_string(++n);
        const fs::path file = MakeTemplate(title, [&](templatebuilder::TemplateSpec& s) {
            s.width = c.width;
            s.height = c.height;
            s.statusBar = c.statusBar;
        });
        const ScopedVariable scale("QT_SCALE_FACTOR", c.scale);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow(title + " Check");
        ASSERT_FALSE(id.empty());
        std::optional<Geometry> g;
        Frame f;
        EXPECT_TRUE(WaitFor([&] {
            g = WindowGeometry(*x, id);
            f = FrameOf(id);
            const bool framed = !UnderWindowManager() || f.top > 0;
            return framed && g && g->x - f.left >= 0 && g->y - f.top >= 0 && g->x + g->width + f.right <= 1024 &&
                   g->y + g->height + f.bottom <= 768;
        })) << (g ? Text(*g) : "no geometry") << ", frame " << f.left << " " << f.right << " " << f.top << " "
                 << f.bottom;
        // Made smaller only as far as the screen needs.
        ASSERT_TRUE(g);
        EXPECT_GE(g->height + f.top + f.bottom, 768 - 2 * std::stoi(c.scale));
        ASSERT_TRUE(viewer.Terminate());
    }
}

// Two monitors side by side, the viewer on the right one: the alarm window, the date and caption
// dialogs and Startup Options open on the right one too, where the viewer is.
TEST_P(WindowsOnAnyScreenTest, TheAlarmAndTheDialogsOpenOnTheMonitorOfTheViewer) {
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"monitors", "512x768+0+0", "512x768+512+0"})) << "no monitors";
    // 400 by 300 pixels at 600, 100: on the right monitor.
    const fs::path file = MakeTemplate("Right", [](templatebuilder::TemplateSpec& s) {
        s.left = 9000;
        s.width = 6000;
        s.height = 4500;
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Right Check");
    ASSERT_FALSE(id.empty());
    struct Opener {
        const char* name;
        QStringList keys;
        const char* type;
    };
    // Demo Alarm (the second item), Even&t Date && Time, &Event Caption, and last the modal
    // Startup Options (the first item). The dialogs opened while the alarm window is open belong to
    // it.
    const std::vector<Opener> openers = {{"alarm window", {"Down", "Down", "Return"}, "_NET_WM_WINDOW_TYPE_NORMAL"},
                                         {"date dialog", {"t"}, "_NET_WM_WINDOW_TYPE_DIALOG"},
                                         {"caption dialog", {"e"}, "_NET_WM_WINDOW_TYPE_DIALOG"},
                                         {"startup options", {"Down", "Return"}, "_NET_WM_WINDOW_TYPE_DIALOG"}};
    std::string alarm, last;
    QStringList opens;
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        Menu(viewer, id, o.keys);
        // The alarm window is a window of its own, found by its title.
        const std::string opened = alarm.empty() ? viewer.WaitForWindow(kAlarmTitle) : WaitForTransient(viewer, alarm, o.type, opens);
        ASSERT_FALSE(opened.empty()) << "it did not open";
        std::optional<Geometry> g;
        EXPECT_TRUE(WaitFor([&] {
            g = WindowGeometry(*x, opened);
            // Centred on the right monitor (Startup Options is a little wider than it).
            return g && g->x + g->width / 2 >= 512 && g->x + g->width / 2 < 1024 && (g->x >= 512 || g->width > 512);
        })) << (g ? Text(*g) : "no geometry");
        if (alarm.empty()) alarm = opened;
        last = opened;
        opens << QString::fromStdString(opened);
    }
    // Startup Options closes with Escape; then the viewer is asked to end.
    ASSERT_TRUE(Focus(*x, last));
    x->Tool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return !viewer.VisibleWindows().contains(QString::fromStdString(last)); }));
    ASSERT_TRUE(viewer.Terminate());
}

// Every window the viewer opens while the alarm window (which keeps itself above the others) is
// open lies above the alarm window and takes the keyboard: the dialogs of the popup menu, the
// about box and the help window that Startup Options opens, the box of Show Border, and the save
// dialog of the closing that follows it (the template may not be written). Each is found by its
// title, the two dialogs without a title bar by their type and their link to the viewer or the
// alarm window; each is closed again with the keyboard.
TEST_P(WindowsOnAnyScreenTest, EveryWindowOpenedWhileTheAlarmIsOpenLiesAboveItAndTakesTheKeyboard) {
    const fs::path file = MakeTemplate("Boxed");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Boxed Check");
    ASSERT_FALSE(id.empty());
    // A move, so that the closing at the end saves.
    ASSERT_TRUE(MoveRight(*x, id, 1));
    Menu(viewer, id, {"Down", "Down", "Return"});  // Demo Alarm
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm window";

    // A dialog without a title bar: a window of the dialog type, linked to the viewer or to the
    // alarm window.
    const auto untitled = [&] {
        std::string found;
        WaitFor([&] {
            for (const QString& w : viewer.VisibleWindows()) {
                const std::string candidate = w.toStdString();
                const std::string link = Property(candidate, "WM_TRANSIENT_FOR");
                if (candidate == alarm || Property(candidate, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") == std::string::npos ||
                    (link.find(Hex(id)) == std::string::npos && link.find(Hex(alarm)) == std::string::npos))
                    continue;
                found = candidate;
                return true;
            }
            return false;
        });
        return found;
    };
    const auto titled = [&](const char* title) { return [&viewer, title] { return viewer.WaitForWindow(title); }; };
    // Startup Options (the popup menu's first item) with the keyboard, and then `key` pressed in it.
    const auto fromStartupOptions = [&](const char* key) {
        return [&, key] {
            Menu(viewer, id, {"Down", "Return"});
            const std::string options = viewer.WaitForWindow("Startup Options");
            ASSERT_FALSE(options.empty()) << "no Startup Options";
            ASSERT_TRUE(Focus(*x, options));
            ASSERT_TRUE(x->Tool("xdotool", QStringList{"key"} + QString(key).split(' ')));
        };
    };
    // Closes the window with a key once it has the keyboard, and waits until it has gone.
    const auto press = [&](const std::string& window, const char* key) {
        ASSERT_TRUE(Focus(*x, window));
        ASSERT_TRUE(x->Tool("xdotool", {"key", key}));
        EXPECT_TRUE(WaitFor([&] { return !viewer.VisibleWindows().contains(QString::fromStdString(window)); }))
            << key << " did not close it";
    };
    // Closes the window with `key`, then Startup Options with Escape.
    const auto andStartupOptions = [&](const char* key) {
        return [&, key](const std::string& window) {
            press(window, key);
            const std::string options = viewer.WaitForWindow("Startup Options");
            ASSERT_FALSE(options.empty());
            press(options, "Escape");
        };
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<std::string()> find;
        std::function<void(const std::string&)> close;
    };
    const std::vector<Case> cases = {
        {"the date dialog", [&] { Menu(viewer, id, {"t"}); }, untitled, [&](const std::string& w) { press(w, "Escape"); }},
        {"the caption dialog", [&] { Menu(viewer, id, {"e"}); }, untitled, [&](const std::string& w) { press(w, "Escape"); }},
        {"Startup Options", [&] { Menu(viewer, id, {"Down", "Return"}); }, titled("Startup Options"),
         [&](const std::string& w) { press(w, "Escape"); }},
        {"the about box", fromStartupOptions("alt+a"), titled("About Orvane Chronelle"), andStartupOptions("Escape")},
        // "&Orvane Help" shares Alt+O with the button before it: the second Alt+O moves to it.
        {"the help window", fromStartupOptions("alt+o alt+o space"), titled("Orvane Chronelle Help"),
         [&](const std::string& w) {
             // The help window closes as a window manager's close button closes it.
             ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(w)}));
             ASSERT_TRUE(viewer.WaitUntilGone(w));
             const std::string options = viewer.WaitForWindow("Startup Options");
             ASSERT_FALSE(options.empty());
             press(options, "Escape");
         }},
        // "Show Border" is the ninth item from the bottom; answered, the program closes.
        {"the box of Show Border",
         [&] { Menu(viewer, id, {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"}); }, titled(kBoxTitle),
         [&](const std::string& w) { press(w, "Return"); }},
        // The closing saves the move; the template cannot be written, which a box says, and the save
        // dialog offers another file. Escape there asks whether to close without saving the changes,
        // and Yes ends the program without saving.
        {"the save dialog",
         [&] {
             const std::string box = viewer.WaitForWindow(kBoxTitle);
             ASSERT_FALSE(box.empty()) << "no box of the failed save";
             press(box, "Return");
         },
         titled("Save the Countdown As"),
         [&](const std::string& w) {
             press(w, "Escape");
             const std::string question = viewer.WaitForWindow(kBoxTitle);
             ASSERT_FALSE(question.empty()) << "no question after the save dialog";
             EXPECT_TRUE(x->Tool(ORV_TEST_WINDOW, {"above", QString::fromStdString(question), QString::fromStdString(alarm)}).has_value())
                 << "the question lies under the alarm window";
             press(question, "alt+y");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const std::string opened = c.find();
        ASSERT_FALSE(opened.empty()) << "it did not open";
        EXPECT_TRUE(WaitFor([&] { return x->Tool(ORV_TEST_WINDOW, {"above", QString::fromStdString(opened), QString::fromStdString(alarm)}).has_value(); }))
            << "it lies under the alarm window";
        EXPECT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == opened; }))
            << "it has not got the keyboard";
        c.close(opened);
    }
    EXPECT_TRUE(viewer.EndsWithin(kEndBound)) << "the program did not end";
}

// The alarm rings while Startup Options, which is modal, is open: the alarm window opens above it,
// belongs to it (so Startup Options does not block it) and takes the keyboard. Enter, or a click
// on its Ok button, closes it; no key reaches Startup Options under it (Enter there would press its
// focused button, which opens a box), and Startup Options stays open.
TEST_P(WindowsOnAnyScreenTest, AnAlarmOverAnOpenModalDialogIsAnsweredByKeyboardAndMouse) {
    const auto library = FakeTimeLibrary();
    if (!library) GTEST_SKIP() << "libfaketime is not installed";
    const FakeClock clock(*library, root);
    // The event, with the alarm on, is the day after tomorrow; the program's clock is later set
    // four days on, and the alarm rings at its next tick.
    const std::time_t later = std::time(nullptr) + 2 * 86400;
    std::tm day{};
    localtime_r(&later, &day);
    const fs::path file = MakeTemplate("Late", [&](templatebuilder::TemplateSpec& s) {
        s.eventDate = platform::Date::FromParts(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        s.customize = [](orv::clsCountdown& c) { c.Counter().setAlarmSound(true); };
    });
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click on Ok" : "Enter");
        clock.SetOffset("+0");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, clock.Environment());
        const std::string id = viewer.WaitForWindow("Late Check");
        ASSERT_FALSE(id.empty());
        Menu(viewer, id, {"Down", "Return"});
        const std::string options = viewer.WaitForWindow("Startup Options");
        ASSERT_FALSE(options.empty()) << "no Startup Options";
        ASSERT_TRUE(Focus(*x, options));
        clock.SetOffset("+345600");
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        ASSERT_FALSE(alarm.empty()) << "no alarm window";
        EXPECT_TRUE(WaitFor([&] { return x->Tool(ORV_TEST_WINDOW, {"above", QString::fromStdString(alarm), QString::fromStdString(options)}).has_value(); }, 10s))
            << "the alarm window lies under Startup Options";
        ASSERT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus", "-f"}).value_or("") == alarm; }, 10s))
            << "the alarm window has not got the keyboard";
        ASSERT_TRUE(AnswersPings(*x, alarm));
        if (click) {
            // The Ok button lies in the bottom right corner.
            const auto g = WindowGeometry(*x, alarm);
            ASSERT_TRUE(g);
            ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(alarm), QString::number(g->width - 52),
                                            QString::number(g->height - 18), "click", "1"}));
        } else {
            ASSERT_TRUE(AnswerWithKey(*x, viewer, alarm));
        }
        EXPECT_TRUE(viewer.WaitUntilGone(alarm)) << "the alarm window stayed";
        ASSERT_TRUE(AnswersPings(*x, options));
        EXPECT_TRUE(viewer.VisibleWindows().contains(QString::fromStdString(options))) << "Startup Options closed";
        EXPECT_TRUE(viewer.WaitForWindow(kBoxTitle, 0s).empty()) << "a key reached Startup Options";
        ASSERT_TRUE(viewer.Terminate());
    }
}

// The alarm rings while Startup Options is open, and belongs to it for the program's input (a
// window of its own to the window manager: no WM_TRANSIENT_FOR); Startup Options then closes under
// it (as a window manager's close button closes it). The alarm window now belongs to the viewer, it
// stays above the viewer, and Enter answers it.
TEST_P(WindowsOnAnyScreenTest, TheAlarmWindowBelongsToTheViewerOnceStartupOptionsUnderItCloses) {
    const auto library = FakeTimeLibrary();
    if (!library) GTEST_SKIP() << "libfaketime is not installed";
    const FakeClock clock(*library, root);
    const std::time_t later = std::time(nullptr) + 2 * 86400;
    std::tm day{};
    localtime_r(&later, &day);
    const fs::path file = MakeTemplate("Under", [&](templatebuilder::TemplateSpec& s) {
        s.eventDate = platform::Date::FromParts(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        s.customize = [](orv::clsCountdown& c) { c.Counter().setAlarmSound(true); };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, clock.Environment());
    const std::string id = viewer.WaitForWindow("Under Check");
    ASSERT_FALSE(id.empty());
    Menu(viewer, id, {"Down", "Return"});
    const std::string options = viewer.WaitForWindow("Startup Options");
    ASSERT_FALSE(options.empty()) << "no Startup Options";
    ASSERT_TRUE(AnswersPings(*x, options));
    clock.SetOffset("+345600");
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm window";
    ASSERT_TRUE(AnswersPings(*x, alarm));
    EXPECT_EQ(Property(alarm, "WM_TRANSIENT_FOR").find("window id"), std::string::npos) << Property(alarm, "WM_TRANSIENT_FOR");
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(options)}));
    ASSERT_TRUE(viewer.WaitUntilGone(options)) << "Startup Options stayed";
    ASSERT_TRUE(AnswersPings(*x, alarm));
    EXPECT_EQ(Property(alarm, "WM_TRANSIENT_FOR").find("window id"), std::string::npos) << Property(alarm, "WM_TRANSIENT_FOR");
    EXPECT_TRUE(WaitFor([&] { return x->Tool(ORV_TEST_WINDOW, {"above", QString::fromStdString(alarm), QString::fromStdString(id)}).has_value(); }))
        << "the alarm window lies under the viewer";
    ASSERT_TRUE(Focus(*x, alarm));
    EXPECT_TRUE(AnswerWithKey(*x, viewer, alarm)) << "Enter did not answer the alarm";
    ASSERT_TRUE(viewer.Terminate());
}

// Help opened from Startup Options over the alarm window belongs to Startup Options; when Startup
// Options closes, it belongs to the alarm window and stays above it.
TEST_P(WindowsOnAnyScreenTest, HelpStaysAboveTheAlarmWindowWhenStartupOptionsCloses) {
    const fs::path file = MakeTemplate("Helped");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Helped Check");
    ASSERT_FALSE(id.empty());
    const std::string alarm = OpenAlarm(viewer, id);
    ASSERT_FALSE(alarm.empty()) << "no alarm window";
    Menu(viewer, id, {"Down", "Return"});
    const std::string options = viewer.WaitForWindow("Startup Options");
    ASSERT_FALSE(options.empty()) << "no Startup Options";
    ASSERT_TRUE(Focus(*x, options));
    // "&Orvane Help" shares Alt+O with the button before it: the second Alt+O moves to it.
    ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+o", "alt+o", "space"}));
    const std::string help = viewer.WaitForWindow("Orvane Chronelle Help");
    ASSERT_FALSE(help.empty()) << "no help window";
    ASSERT_TRUE(Focus(*x, options));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(viewer.WaitUntilGone(options));
    EXPECT_TRUE(WaitFor([&] { return Property(help, "WM_TRANSIENT_FOR").find(Hex(alarm)) != std::string::npos; }, 10s))
        << Property(help, "WM_TRANSIENT_FOR") << " (alarm window " << Hex(alarm) << ")";
    ASSERT_TRUE(AnswersPings(*x, help));
    EXPECT_TRUE(WaitFor([&] { return x->Tool(ORV_TEST_WINDOW, {"above", QString::fromStdString(help), QString::fromStdString(alarm)}).has_value(); }, 10s))
        << "the help window lies under the alarm window";
    ASSERT_TRUE(viewer.Terminate());
}

// Window lists and task switchers name the borderless window as they name the bordered one.
TEST_P(WindowsOnAnyScreenTest, TheBorderlessWindowHasTheTitleOfTheBorderedOne) {
    const fs::path file = MakeTemplate("Named");
    std::string bordered;
    for (const char* border : {"True", "False"}) {
        SCOPED_TRACE(border);
        WriteState(std::string("ShowBorder=") + border + "\r\n");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        // The borderless window is found by the program's class, the bordered one by its title.
        const std::string id = viewer.WaitForWindow(bordered.empty() ? "Named Check" : "");
        ASSERT_FALSE(id.empty());
        const auto name = [&] { return Property(id, "WM_NAME"); };
        if (bordered.empty()) {
            bordered = name();
            EXPECT_NE(bordered.find("\"Named Check\""), std::string::npos) << bordered;
        } else {
            EXPECT_EQ(name(), bordered);
            EXPECT_EQ(Property(id, "_NET_WM_NAME"), std::string("_NET_WM_NAME(UTF8_STRING) = \"Named Check\""));
        }
        ASSERT_TRUE(viewer.Terminate());
    }
}

}  // namespace
