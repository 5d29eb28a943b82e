// The real orvane-viewer under a window manager (openbox), used from the keyboard alone: the
// window has the keyboard once the window manager activates it, the Menu key and Shift+F10 open
// its popup menu, the event date and time are set through the menu and the date dialog, the
// timer tool bar's buttons and drop-downs answer their keys, and Tab reaches the status bar. The
// borderless window takes the keyboard as it opens and Alt+Tab reaches it, as the bordered one.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <fstream>
#include <string>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "WindowLayout.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "model/clsStatusBar.h"
#include "model/clsTimer.h"
#include "platform/Text.h"

namespace {

using namespace x11test;

class KeyboardX11Test : public DesktopTest {
protected:
    fs::path MakeTemplate(const std::string& title, const SpecAdjust& adjust = {}) {
        return BuildFixtureTemplate(title, WindowSpec(title + " Check", 1500, 1500, 12000, 7500), adjust);
    }
    // Waits until the window manager has given the window the keyboard and the program knows it.
    bool HasKeyboard(const std::string& id) {
        return WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus"}).value_or("") == id; }) && AnswersPings(*x, id);
    }
    // Presses the keys and waits for the menu they open; its id, or empty.
    std::string MenuByKeys(Viewer& viewer, const std::string& id, const QStringList& keys) {
        const QStringList before = viewer.VisibleWindows();
        if (!x->Tool("xdotool", QStringList{"key"} + keys)) return {};
        return viewer.NewMenu(before, id);
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardX11Test, ::testing::Values(Desktop::Openbox), DesktopName);

TEST_P(KeyboardX11Test, TheMenuKeysOpenThePopupMenuAndTheEventDateIsSetWithKeysAlone) {
    const fs::path file = MakeTemplate("Keys", [](templatebuilder::TemplateSpec& s) {
        s.eventDate = platform::Date::FromParts(2090, 6, 15, 12);
    });
    // A locale with a 12-hour clock and English month names, as the keys below type them.
    QProcessEnvironment env;
    env.insert("LANG", "en_US.UTF-8");
    env.insert("LC_ALL", "en_US.UTF-8");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, env);
    const std::string id = viewer.WaitForWindow("Keys Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";

    // The Menu key, then Shift+F10, each open the popup menu; Escape closes it.
    for (const QStringList& keys : {QStringList{"Menu"}, QStringList{"shift+F10"}}) {
        SCOPED_TRACE(keys.join(' ').toStdString());
        const std::string menu = MenuByKeys(viewer, id, keys);
        ASSERT_FALSE(menu.empty()) << "no menu";
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
        ASSERT_TRUE(viewer.WaitUntilGone(menu));
        ASSERT_TRUE(HasKeyboard(id));
    }

    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    // The years and months numbers: they change only when the event date does.
    const QRect area = NumbersArea(*g, {0, 1});
    const auto numbers = [&](const QImage& shot) { return shot.copy(area); };
    QImage first;
    ASSERT_TRUE(WaitFor([&] {
        first = numbers(x->Screenshot(root / "before.png"));
        return !first.isNull() && numbers(x->Screenshot(root / "again.png")) == first;
    }));

    // Even&t Date && Time ... from the menu the keyboard opened.
    ASSERT_FALSE(MenuByKeys(viewer, id, {"shift+F10"}).empty()) << "no menu";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "t"}));
    const std::string dialog = viewer.WaitForWindow("Event Date & Time");
    ASSERT_FALSE(dialog.empty()) << "no date dialog";
    ASSERT_TRUE(HasKeyboard(dialog));
    // The date field has the keyboard at its month: July 12, 2091; Tab goes on to the time field,
    // at its hour: 02:05:09 in the afternoon, its half typed by its first letter. Enter is OK.
    ASSERT_TRUE(x->Tool("xdotool", {"type", "Jul122091"}));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(x->Tool("xdotool", {"type", "020509p"}));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    ASSERT_TRUE(viewer.WaitUntilGone(dialog)) << "the dialog stayed";
    EXPECT_TRUE(WaitFor([&] { return numbers(x->Screenshot(root / "after.png")) != first; }))
        << "the numbers did not change";
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(ReadCountdown(file, root / "unpacked")->Counter().EventDate(),
              platform::Date::FromParts(2091, 7, 12, 14, 5, 9));
}

// The timer tool bar from the keyboard: Tab reaches the D button; Down, Alt+Down and F4 each open
// its drop-down, whose items the arrow keys choose; Enter and the keypad's Enter press the button.
TEST_P(KeyboardX11Test, TheAmountButtonsDropDownOpensByKeysAndEnterPressesTheButton) {
    const fs::path file = MakeTemplate("Timer", [](templatebuilder::TemplateSpec& s) {
        s.mode = 2;
        s.customize = [](orv::clsCountdown& c) { c.setTimerString("=3d0h0n0s"); };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Timer Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
    // The bar's first button, Start, has the keyboard: Pause, then D.
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Tab", "Tab"}));
    ASSERT_TRUE(AnswersPings(*x, id));
    for (const QStringList& keys : {QStringList{"Down"}, QStringList{"alt+Down"}, QStringList{"F4"}}) {
        SCOPED_TRACE(keys.join(' ').toStdString());
        const std::string menu = MenuByKeys(viewer, id, keys);
        ASSERT_FALSE(menu.empty()) << "no drop-down";
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
        ASSERT_TRUE(viewer.WaitUntilGone(menu));
        ASSERT_TRUE(AnswersPings(*x, id));
    }
    // The second item removes a day, and from now on so does the button: 3, 2 by the item, then 1
    // and 0 by the two presses.
    const std::string menu = MenuByKeys(viewer, id, {"Down"});
    ASSERT_FALSE(menu.empty()) << "no drop-down";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Down", "Down", "Return"}));
    ASSERT_TRUE(viewer.WaitUntilGone(menu));
    ASSERT_TRUE(AnswersPings(*x, id));
    for (const char* key : {"Return", "KP_Enter"}) {
        ASSERT_TRUE(x->Tool("xdotool", {"key", key}));
        ASSERT_TRUE(AnswersPings(*x, id));
    }
    // Moved a pixel, the window saves the countdown as it closes.
    ASSERT_TRUE(MoveRight(*x, id, 1));
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(ReadCountdown(file, root / "unpacked")->Timer().Days(), 0);
}

// The status bar from the keyboard: the activated window keeps the keyboard itself, Tab reaches
// the sound panel, and Space on it rings the alarm.
TEST_P(KeyboardX11Test, TabReachesTheStatusBarsCommandsAndSpaceRunsOne) {
    const fs::path file = MakeTemplate("Sound", [](templatebuilder::TemplateSpec& s) {
        s.statusBar = true;
        s.sound = fs::path(ORV_SOURCE_DIR) / "data" / "Alarm.wav";
        s.customize = [](orv::clsCountdown& c) { c.StatusBar().setSoundIconVisible(true); };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Sound Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(AnswersPings(*x, id));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "space"}));
    EXPECT_FALSE(viewer.WaitForWindow("Orvane Chronelle").empty()) << "no alarm window";
    viewer.SendTerminate();
    EXPECT_TRUE(viewer.EndsWithin(std::chrono::seconds(30))) << "the program did not end";
}

// A window of another program, made by our small X11 program: a window manager gives it the
// keyboard as it opens.
class OtherProgramWindow {
public:
    OtherProgramWindow(const XServer& x, const fs::path& home) {
        process_.setProcessEnvironment(HomeEnvironment(x, home));
        process_.start(ORV_TEST_WINDOW, {"window", "336699", "700", "500", "200", "150", "Other Program"});
        if (process_.waitForStarted(5000) &&
            WaitFor([&] { return process_.canReadLine() || !(process_.waitForReadyRead(50) || process_.state() == QProcess::Running); }, 10s))
            id_ = process_.readLine().trimmed().toStdString();
    }
    ~OtherProgramWindow() {
        process_.kill();
        process_.waitForFinished();
    }
    const std::string& Id() const { return id_; }

private:
    QProcess process_;
    std::string id_;
};

// With Show Border off the window has no frame, and is otherwise the window it is with a border: it
// has the keyboard as it opens, so the Menu key opens its menu; Alt+Tab brings the keyboard back to
// it from another program's window; and Show Border, chosen from the keyboard, turns the border
// back on for the next start.
TEST_P(KeyboardX11Test, TheBorderlessWindowTakesTheKeyboardAndAltTabReachesIt) {
    const fs::path file = MakeTemplate("Bare");
    const fs::path data = home / "data" / "Orvane Chronelle";
    fs::create_directories(data);
    std::ofstream(data / "State.ini") << "[Orvane]\r\nShowBorder=False\r\n";
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    // Window lists name the borderless window by its countdown's caption.
    const std::string id = viewer.WaitForWindow("Bare Check");
    ASSERT_FALSE(id.empty());
    EXPECT_NE(viewer.WindowType(id).find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << viewer.WindowType(id);
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard as it opened";
    const std::string menu = MenuByKeys(viewer, id, {"Menu"});
    ASSERT_FALSE(menu.empty()) << "the Menu key opened no menu";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(viewer.WaitUntilGone(menu));

    OtherProgramWindow other(*x, root / "other-home");
    ASSERT_FALSE(other.Id().empty()) << "no window of another program";
    ASSERT_TRUE(WaitFor([&] { return x->Tool("xdotool", {"getwindowfocus"}).value_or("") == other.Id(); }))
        << "the other program's window did not get the keyboard";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+Tab"}));
    ASSERT_TRUE(HasKeyboard(id)) << "Alt+Tab did not reach the window";

    // "Show Border" is the ninth item from the bottom; its box says the program ends, Enter answers it.
    ASSERT_FALSE(MenuByKeys(viewer, id, {"shift+F10"}).empty()) << "Shift+F10 opened no menu";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"}));
    const std::string box = viewer.WaitForWindow("Orvane Chronelle (Viewer)");
    ASSERT_FALSE(box.empty()) << "no box";
    ASSERT_TRUE(HasKeyboard(box));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    EXPECT_TRUE(viewer.WaitForExit());
    EXPECT_NE(platform::ReadFileBytes(data / "State.ini").find("ShowBorder=True"), std::string::npos);
}

}  // namespace
