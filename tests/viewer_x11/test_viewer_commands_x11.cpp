// The real orvane-viewer's commands on an Xvfb server of its own: the timer tool bar's drop-down,
// the status bar's sound panel, and the event date and caption dialogs opened from the popup menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <string>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "TimerBarLayout.h"
#include "WindowLayout.h"
#include "X11Session.h"
#include "X11Test.h"
#include "display/LayoutEngine.h"
#include "display/ToolBarButtons.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsStatusBar.h"
#include "model/clsTimer.h"
#include "platform/Text.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"
#include "viewer/TimerToolbar.h"

namespace {

using namespace x11test;

class CommandsX11Test : public X11Test {
protected:
    fs::path MakeTemplate(const std::string& title, const std::function<void(templatebuilder::TemplateSpec&)>& adjust = {}) {
        templatebuilder::TemplateSpec spec = WindowSpec(title + " Check", 600, 600, 12000, 7500);
        return BuildFixtureTemplate(title, spec, adjust);
    }

    // The countdown a template file holds, read back through the program's own reader.
    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }

    bool Click(const std::string& window, int x0, int y0, int button = 1) {
        return x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(window), QString::number(x0),
                                   QString::number(y0), "click", QString::number(button)})
            .has_value();
    }
    // A click the program has handled before the call returns: the next one cannot join it.
    bool ClickHandled(const std::string& window, int x0, int y0) { return Click(window, x0, y0) && AnswersPings(*x, window); }
    // Opens the popup menu on the window's picture and presses a key in it; the new window the
    // key opened (not the menu, which may still be on the screen), once it has the keyboard.
    std::string OpenFromMenu(Viewer& viewer, const std::string& id, const char* key) {
        const QStringList before = viewer.VisibleWindows();
        if (!Click(id, 40, 60, 3) || viewer.NewMenu(before, id).empty()) return {};
        x->Tool("xdotool", {"key", key});
        const std::string dialog = viewer.NewWindowBesidesMenus(before);
        return !dialog.empty() && Focus(*x, dialog) ? dialog : std::string();
    }
    // Moves the window one pixel, so that closing it saves the countdown.
    void Nudge(const std::string& id) {
        ASSERT_TRUE(MoveRight(*x, id, 1));
    }

    int unpacks = 0;
};

TEST_F(CommandsX11Test, TheDropDownSwitchesAnAmountButtonFromAddingToRemoving) {
    const fs::path file = MakeTemplate("Timer", [](templatebuilder::TemplateSpec& s) {
        s.mode = 2;
        s.customize = [](orv::clsCountdown& c) { c.setTimerString("=3d0h0n0s"); };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Timer Check");
    ASSERT_FALSE(id.empty());
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    // A countdown freshly loaded in timer mode waits for Start: its Pause button reads Unpause.
    const QRect d = TimerButtonRect(g->width, "DAmount",
                                    {{"Pause", "Unpause"}, {"DAmount", "3 D :+"}, {"HAmount", "0 H :+"},
                                     {"NAmount", "0 M :+"}, {"SAmount", "0 S :+"}});
    ASSERT_TRUE(d.isValid());
    const int barTop = g->height - 28;
    // The arrow at the right of the D button opens its drop-down; its second item removes.
    const QStringList before = viewer.VisibleWindows();
    ASSERT_TRUE(Click(id, d.right() - 4, barTop + d.center().y()));
    const std::string dropDown = viewer.NewMenu(before, id);
    ASSERT_FALSE(dropDown.empty()) << "no drop-down appeared";
    x->Tool("xdotool", {"key", "Down", "Down", "Return"});
    ASSERT_TRUE(viewer.WaitUntilGone(dropDown));
    // From now on a click on the button removes a day: 3, then 2 by the item, 1 and 0 by clicks.
    ASSERT_TRUE(ClickHandled(id, d.left() + 12, barTop + d.center().y()));
    ASSERT_TRUE(ClickHandled(id, d.left() + 12, barTop + d.center().y()));
    Nudge(id);
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(Read(file)->Timer().Days(), 0);
}

TEST_F(CommandsX11Test, TheDateDialogFromThePopupMenuChangesTheNumbersAtOnce) {
    const fs::path file = MakeTemplate("Date", [](templatebuilder::TemplateSpec& s) {
        s.eventDate = platform::Date::FromParts(2090, 6, 15, 12);
    });
    const platform::Date before = Read(file)->Counter().EventDate();
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Date Check");
    ASSERT_FALSE(id.empty());
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    // The years, months and days numbers: they change only when the event date does.
    const QRect area = NumbersArea(*g, {0, 1, 2});
    const auto numbers = [&](const QImage& shot) { return shot.copy(area); };
    QImage first;
    ASSERT_TRUE(WaitFor([&] {
        first = numbers(x->Screenshot(root / "before.png"));
        return !first.isNull() && numbers(x->Screenshot(root / "again.png")) == first;
    }));
    // The dialog has the keyboard before the keys go: a key sent while it is still being shown is lost.
    const std::string dialog = OpenFromMenu(viewer, id, "t");  // Even&t Date && Time ...
    ASSERT_FALSE(dialog.empty()) << "no dialog";
    // The focus is on the date picker: one step up of its field, then OK by Return.
    x->Tool("xdotool", {"key", "Up", "Return"});
    ASSERT_TRUE(viewer.WaitUntilGone(dialog)) << "the dialog stayed";
    EXPECT_TRUE(WaitFor([&] { return numbers(x->Screenshot(root / "after.png")) != first; }))
        << "the numbers did not change";
    ASSERT_TRUE(viewer.Terminate());
    const platform::Date after = Read(file)->Counter().EventDate();
    EXPECT_GT(after.Seconds(), before.Seconds()) << "the new date was saved on closing";
}

TEST_F(CommandsX11Test, TheCaptionDialogsCancelChangesNothing) {
    const fs::path file = MakeTemplate("Caption");
    const std::string original = platform::ReadFileBytes(file);
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Caption Check");
    ASSERT_FALSE(id.empty());
    const std::string dialog = OpenFromMenu(viewer, id, "e");  // &Event Caption
    ASSERT_FALSE(dialog.empty()) << "no dialog";
    x->Tool("xdotool", {"type", "Something else"});
    const auto d = WindowGeometry(*x, dialog);
    ASSERT_TRUE(d);
    // Cancel lies at 4020, 1305 twips (1215 wide, 495 high) in a dialog 6945 by 1890 twips.
    ASSERT_TRUE(Click(dialog, d->width * (4020 + 1215 / 2) / 6945, d->height * (1305 + 495 / 2) / 1890));
    ASSERT_TRUE(viewer.WaitUntilGone(dialog)) << "the dialog stayed";
    EXPECT_EQ(x->Tool("xdotool", {"getwindowname", QString::fromStdString(id)}).value_or(""), "Caption Check");
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(platform::ReadFileBytes(file), original) << "nothing changed, nothing saved";
}

TEST_F(CommandsX11Test, TheSoundPanelShowsTheAlarmWindow) {
    const fs::path file = MakeTemplate("Sound", [](templatebuilder::TemplateSpec& s) {
        s.statusBar = true;
        s.sound = fs::path(ORV_SOURCE_DIR) / "data" / "Alarm.wav";
        s.customize = [](orv::clsCountdown& c) { c.StatusBar().setSoundIconVisible(true); };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Sound Check");
    ASSERT_FALSE(id.empty());
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    // The musical notes are the status bar's first panel, at the left of the window's bottom edge.
    ASSERT_TRUE(Click(id, 10, g->height - 11));
    EXPECT_FALSE(viewer.WaitForWindow("Orvane Chronelle").empty()) << "no alarm window";
    // The open alarm window does not keep the program alive.
    viewer.SendTerminate();
    EXPECT_TRUE(viewer.EndsWithin(std::chrono::seconds(30))) << "the program did not end";
}

}  // namespace
