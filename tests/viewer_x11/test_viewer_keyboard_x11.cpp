// The real orvane-viewer under a window manager (openbox), used from the keyboard alone: the
// window has the keyboard once the window manager activates it, the Menu key and Shift+F10 open
// its popup menu, the event date and time are set through the menu and the date dialog, the
// timer tool bar's buttons and drop-downs answer their keys, and Tab reaches the status bar. The
// borderless window takes the keyboard as it opens and Alt+Tab reaches it, as the bordered one.
// The alarm window, which Alt+Tab leaves out, is reached all the same: through the countdown
// window, from another program and from a window over it that closes; a menu open when it rings
// does not keep its keys, and as it closes the keyboard goes back to the dialog that had it.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "FakeClock.h"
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

// The alarm window's title: the program's name.
constexpr const char* kAlarmTitle = "Orvane Chronelle";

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
    // Opens the popup menu with a click on the window's picture (the keyboard may be elsewhere)
    // and presses the keys once it is open.
    void MenuByClick(Viewer& viewer, const std::string& id, const QStringList& keys) {
        const QStringList before = viewer.VisibleWindows();
        ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}));
        ASSERT_FALSE(viewer.NewMenu(before, id).empty()) << "no menu";
        ASSERT_TRUE(x->Tool("xdotool", QStringList{"key"} + keys));
    }
    // Rings the alarm by the popup menu's "Demo Alarm" (its second item), chosen with the keys of
    // the window that has the keyboard; the alarm window's id once it has the keyboard, or empty.
    std::string DemoAlarm(Viewer& viewer, const std::string& id) {
        if (MenuByKeys(viewer, id, {"shift+F10"}).empty()) return {};
        if (!x->Tool("xdotool", {"key", "Down", "Down", "Return"})) return {};
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        return !alarm.empty() && HasKeyboard(alarm) ? alarm : std::string();
    }
    // Enter, once the alarm window has the keyboard; true when it answered the alarm.
    bool EnterAnswers(Viewer& viewer, const std::string& alarm) {
        return HasKeyboard(alarm) && AnswerWithKey(*x, viewer, alarm);
    }
    // A template whose event, its alarm on, is the day after tomorrow: the alarm rings at the
    // first tick once the program's clock is four days on.
    fs::path AlarmTemplate(const std::string& title, const std::function<void(orv::clsCountdown&)>& also = {}) {
        const std::time_t later = std::time(nullptr) + 2 * 86400;
        std::tm day{};
        localtime_r(&later, &day);
        return MakeTemplate(title, [&](templatebuilder::TemplateSpec& s) {
            s.eventDate = platform::Date::FromParts(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
            s.customize = [also](orv::clsCountdown& c) {
                c.Counter().setAlarmSound(true);
                if (also) also(c);
            };
        });
    }
    static constexpr const char* kFourDaysOn = "+345600";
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
    ASSERT_TRUE(other.GetsKeyboard())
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

// The alarm rang while the user was in the viewer; they Alt+Tab to another program, and Alt+Tab
// back: the keyboard comes back to the alarm window (Alt+Tab offers the countdown window, which
// hands it on), and Enter answers the alarm.
TEST_P(KeyboardX11Test, AltTabAwayAndBackBringsTheKeyboardBackToTheAlarm) {
    const fs::path file = MakeTemplate("Away");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Away Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
    const std::string alarm = DemoAlarm(viewer, id);
    ASSERT_FALSE(alarm.empty()) << "no alarm window with the keyboard";
    OtherProgramWindow other(*x, root / "other-home");
    ASSERT_FALSE(other.Id().empty()) << "no window of another program";
    ASSERT_TRUE(other.GetsKeyboard())
        << "the other program's window did not get the keyboard";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+Tab"}));
    EXPECT_TRUE(EnterAnswers(viewer, alarm)) << "Alt+Tab did not bring the keyboard back to the alarm window";
    ASSERT_TRUE(viewer.Terminate());
}

// Help, opened from Startup Options over the alarm window, closes with Escape: the keyboard goes to
// the window under it that takes keys, Startup Options while it is open, and then to the alarm
// window, where Enter answers the alarm.
TEST_P(KeyboardX11Test, EscapeFromHelpOverTheAlarmLeavesTheKeyboardWithTheAlarm) {
    const fs::path file = MakeTemplate("Helped");
    for (const bool optionsFirst : {true, false}) {
        SCOPED_TRACE(optionsFirst ? "Startup Options closed before help" : "help closed before Startup Options");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow("Helped Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
        const std::string alarm = DemoAlarm(viewer, id);
        ASSERT_FALSE(alarm.empty()) << "no alarm window with the keyboard";
        MenuByClick(viewer, id, {"Down", "Return"});  // Startup Options
        const std::string options = viewer.WaitForWindow("Startup Options");
        ASSERT_FALSE(options.empty()) << "no Startup Options";
        ASSERT_TRUE(HasKeyboard(options));
        // "&Orvane Help" shares Alt+O with the button before it: the second Alt+O moves to it.
        ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+o", "alt+o", "space"}));
        const std::string help = viewer.WaitForWindow("Orvane Chronelle Help");
        ASSERT_FALSE(help.empty()) << "no help window";
        if (optionsFirst) {
            ASSERT_TRUE(Focus(*x, options));
            ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
            ASSERT_TRUE(viewer.WaitUntilGone(options));
        }
        ASSERT_TRUE(Focus(*x, help));
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
        ASSERT_TRUE(viewer.WaitUntilGone(help)) << "Escape did not close help";
        if (!optionsFirst) {
            ASSERT_TRUE(HasKeyboard(options)) << "the keyboard did not go to Startup Options";
            ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
            ASSERT_TRUE(viewer.WaitUntilGone(options));
        }
        EXPECT_TRUE(EnterAnswers(viewer, alarm)) << "the keyboard did not go to the alarm window";
        ASSERT_TRUE(viewer.Terminate());
    }
}

// The popup menu is open, its "Change Layout" highlighted, when the event comes: the menu closes,
// the alarm window has the keyboard, Enter answers the alarm and runs no menu item; the layout is
// the one the countdown had.
TEST_P(KeyboardX11Test, AMenuOpenWhenTheAlarmRingsDoesNotKeepItsKeys) {
    const auto library = FakeTimeLibrary();
    if (!library) GTEST_SKIP() << "libfaketime is not installed";
    const FakeClock clock(*library, root);
    const fs::path file = AlarmTemplate("Layout", [](orv::clsCountdown& c) {
        c.setChangeLayoutMenuVisible(true);
        c.setChangeIntervalMenuVisible(true);
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, clock.Environment());
    const std::string id = viewer.WaitForWindow("Layout Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
    const std::string menu = MenuByKeys(viewer, id, {"shift+F10"});
    ASSERT_FALSE(menu.empty()) << "no menu";
    // Startup Options, Demo Alarm, Change Layout.
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Down", "Down", "Down"}));
    ASSERT_TRUE(AnswersPings(*x, id));
    clock.SetOffset(kFourDaysOn);
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm window";
    EXPECT_TRUE(viewer.WaitUntilGone(menu)) << "the menu stayed open";
    EXPECT_TRUE(EnterAnswers(viewer, alarm)) << "Enter did not answer the alarm";
    ASSERT_TRUE(viewer.Terminate());
    const auto countdown = ReadCountdown(file, root / "unpacked");
    EXPECT_EQ(countdown->ViewFormat(), 1) << "the layout changed";
    EXPECT_EQ(countdown->IntervalPosition(), 1);
}

// The keyboard's way back to a dialog under the window managers that differ most in where they
// put it: openbox; xfwm4 and fluxbox, which hand the keyboard to the window a closing one belongs
// to, even after the program asked for another; and Alt+Tab, which openbox and xfwm4 offer only
// for the windows the freedesktop rules count as the user's own (normal windows and dialogs).
class DialogKeyboardX11Test : public KeyboardX11Test {
protected:
    struct DialogCase {
        const char* name;
        const char* key;  // the popup menu item's
        const char* title;
    };
    static std::vector<DialogCase> Dialogs() {
        return {{"the caption dialog", "e", "Event Caption"}, {"the date dialog", "t", "Event Date & Time"}};
    }
    // Opens the dialog from the popup menu of the countdown window `id`; its id once it has the
    // keyboard, or empty.
    std::string OpenDialog(Viewer& viewer, const std::string& id, const DialogCase& c) {
        if (MenuByKeys(viewer, id, {"shift+F10"}).empty() || !x->Tool("xdotool", {"key", c.key})) return {};
        const std::string dialog = viewer.WaitForWindow(c.title);
        return !dialog.empty() && HasKeyboard(dialog) ? dialog : std::string();
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, DialogKeyboardX11Test, ::testing::Values(Desktop::Openbox, Desktop::Xfwm4, Desktop::Fluxbox),
                         DesktopName);

// The alarm rings while the caption or the date dialog has the keyboard; once Enter has answered
// it, the keyboard is back in the dialog (Escape closes it), not in the countdown window.
TEST_P(DialogKeyboardX11Test, AnsweredOverADialogTheAlarmGivesTheKeyboardBackToIt) {
    const auto library = FakeTimeLibrary();
    if (!library) GTEST_SKIP() << "libfaketime is not installed";
    const FakeClock clock(*library, root);
    const fs::path file = AlarmTemplate("Dialog");
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        clock.SetOffset("+0");
        Viewer viewer(*x, home, {QString::fromStdString(file.string())}, ORV_VIEWER, {}, clock.Environment());
        const std::string id = viewer.WaitForWindow("Dialog Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
        const std::string dialog = OpenDialog(viewer, id, c);
        ASSERT_FALSE(dialog.empty()) << "no dialog with the keyboard";
        clock.SetOffset(kFourDaysOn);
        const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
        ASSERT_FALSE(alarm.empty()) << "no alarm window";
        ASSERT_TRUE(EnterAnswers(viewer, alarm)) << "Enter did not answer the alarm";
        EXPECT_TRUE(HasKeyboard(dialog)) << "the keyboard did not go back to the dialog";
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
        EXPECT_TRUE(viewer.WaitUntilGone(dialog)) << "Escape did not reach the dialog";
        ASSERT_TRUE(viewer.Terminate());
    }
}

// The caption or the date dialog is open; another program takes the keyboard, and Alt+Tab brings
// it back to the dialog, the window that had it last (Escape then closes the dialog).
TEST_P(DialogKeyboardX11Test, AltTabFromAnotherProgramReachesAnOpenDialog) {
    const fs::path file = MakeTemplate("Switch");
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow("Switch Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(HasKeyboard(id)) << "the window did not get the keyboard";
        const std::string dialog = OpenDialog(viewer, id, c);
        ASSERT_FALSE(dialog.empty()) << "no dialog with the keyboard";
        OtherProgramWindow other(*x, root / "other-home");
        ASSERT_FALSE(other.Id().empty()) << "no window of another program";
        ASSERT_TRUE(other.GetsKeyboard())
            << "the other program's window did not get the keyboard";
        ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+Tab"}));
        EXPECT_TRUE(HasKeyboard(dialog)) << "Alt+Tab did not reach the dialog; "
                                         << x->Tool("xprop", {"-id", QString::fromStdString(dialog), "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"}).value_or("");
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
        EXPECT_TRUE(viewer.WaitUntilGone(dialog)) << "Escape did not reach the dialog";
        ASSERT_TRUE(viewer.Terminate());
    }
}

}  // namespace
