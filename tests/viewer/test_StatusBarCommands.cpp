// The status bar's commands of a viewer window: the alarm, the designer program, the web links.
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <fstream>

#include "CommandsFixture.h"
#include "display/StatusBarPanels.h"
#include "model/clsStatusBar.h"
#include "platform/Text.h"
#include "platform/qt/QtServices.h"
#include "viewer/StatusBarCommands.h"

namespace {

using namespace viewertest;

using StatusBarCommandTest = CommandsTest;

// Each row sets the countdown's link, clicks by key alone and checks the three outcomes, plus that
// the viewer did not end. Keys match case-sensitively: "playsound" and the clock's caption run
// nothing. A file link or an empty link shows the "Cannot Display URL" box instead of opening. The
// site key opens its own address while the countdown's link is empty.
TEST_F(StatusBarCommandTest, KeysChooseTheirCommandExactly) {
    struct Case {
        const char* key;
        std::string url;  // the countdown's link
        bool rings;
        std::vector<std::string> opened;
        bool cannotDisplay;
    };
    const std::vector<Case> cases = {
        {"PlaySound", "", true, {}, false},
        {"playsound", "", false, {}, false},
        {"Current Time:", "", false, {}, false},
        {"", "", false, {}, false},
        {"StatusbarURL", "https://example.org/party", false, {"https://example.org/party"}, false},
        {"StatusbarURL", "MAILTO:ann@example.org", false, {"MAILTO:ann@example.org"}, false},
        {"StatusbarURL", "file:///etc/passwd", false, {}, true},
        {"StatusbarURL", "", false, {}, true},
        {"www.orvane-chronelle.example", "", false, {"https://www.orvane-chronelle.example/"}, false},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" ") + c.url);
        // The relays, boxes and opened links are cleared per row, so each row sees only its own
        // effects; otherwise the first row's ring would make every later row ring too.
        relays.clear();
        notifier.clear();
        services.urls.opened.clear();
        // The link is set before the click because the StatusbarURL command reads it when it runs.
        Countdown().StatusBar().setURL(c.url);
        window->StatusBar1_PanelClick(c.key);
        EXPECT_EQ(Relayed("RingAlarm"), c.rings);
        EXPECT_EQ(services.urls.opened, c.opened);
        EXPECT_EQ(BoxShown("Cannot Display URL"), c.cannotDisplay);
        // ended counts how many times the viewer ended; none of these commands may end it.
        EXPECT_EQ(ended, 0);
    }
}

// Real mouse events go to labels created after the window, and each label's object name is the key
// that chooses the command.
TEST_F(StatusBarCommandTest, AClickOnAPanelRunsTheCommandOfItsKey) {
    Open();
    Countdown().StatusBar().setURL("https://example.org/");
    // Panels added to the bar after the window was made count as well.
    const auto panel = [&](const char* key) {
        // The label's parent is the status bar, so the bar owns and deletes it; the size gives the
        // click at its centre an area to land on.
        auto* label = new QLabel("panel", &window->StatusBar1());
        label->setObjectName(key);
        label->resize(40, 20);
        return label;
    };
    QLabel* sound = panel("PlaySound");
    QLabel* link = panel("StatusbarURL");
    QLabel* keyless = panel("");
    relays.clear();
    QTest::mouseClick(keyless, Qt::LeftButton);
    // Both non-running clicks come before one check, so a ring from either one fails it.
    QTest::mouseClick(sound, Qt::RightButton);
    EXPECT_FALSE(Relayed("RingAlarm")) << "a right click or a keyless panel runs nothing";
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_TRUE(Relayed("RingAlarm"));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(services.urls.opened, std::vector<std::string>{"https://example.org/"});
}

class DesignerTest : public StatusBarCommandTest {
protected:
    // The designer is looked for under the app folder; the tests create this file when they need
    // it to exist.
    fs::path Designer() { return app / "Orvane Designer 6.exe"; }
};

// With no file at that path, the click shows a box naming the expected path, launches nothing and
// keeps the viewer open.
TEST_F(DesignerTest, AMissingDesignerLeavesTheViewerRunning) {
    Open();
    window->StatusBar1_PanelClick("Start Countdown");
    EXPECT_TRUE(BoxShown((app / "Orvane Designer 6.exe").string()));
    EXPECT_TRUE(services.launcher.started.empty());
    EXPECT_EQ(ended, 0);
}

// A launcher that looks at the template file at the moment the designer is started.
struct SnapshotLauncher : platform::ProgramLauncher {
    // The program and arguments are recorded and the template file is read at the moment of
    // launch, so the test can tell whether saving came first. Returning true makes the start count
    // as successful.
    bool Start(const std::string& p, const std::vector<std::string>& a) override {
        program = p;
        args = a;
        seen = platform::ReadFileBytes(file);
        return true;
    }
    fs::path file;
    std::string program, seen;
    std::vector<std::string> args;
};

TEST_F(DesignerTest, AChangedCountdownIsSavedBeforeTheDesignerStarts) {
    // Any content makes the designer path exist; the launcher itself is replaced, so the file
    // never runs.
    std::ofstream(Designer()) << "stub";
    Open({}, "Party Time");
    const std::string before = platform::ReadFileBytes(templateFile);
    SnapshotLauncher launcher;
    launcher.file = templateFile;
    // The snapshot launcher is swapped in for this one click and restored right after it, so later
    // code uses the fixture's launcher again.
    platform::services().launcher = &launcher;
    Countdown().OrvaneEvent().setCaption("Changed first");
    // The same dirty flag and giFormResized value precede the close in the failed-start test,
    // where the file then changes.
    Countdown().Template().setDirty(true);
    orv::giFormResized = 1;
    window->StatusBar1_PanelClick("Start Countdown");
    platform::services().launcher = &services.launcher;
    EXPECT_EQ(launcher.program, Designer().string());
    EXPECT_EQ(launcher.args, std::vector<std::string>{templateFile.string()});
    EXPECT_FALSE(launcher.seen.empty());
    // The file as seen at launch differs from before, so the save finished before the designer
    // started.
    EXPECT_NE(launcher.seen, before) << "the change was saved before the designer started";
    EXPECT_EQ(ended, 1);
}

TEST_F(DesignerTest, ADesignerThatDoesNotStartIsReportedAndTheViewerGoesOn) {
    std::ofstream(Designer()) << "stub";
    Open();
    // The fixture's launcher now reports failure.
    services.launcher.succeed = false;
    window->StatusBar1_PanelClick("Start Countdown");
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(BoxShown(orv::kDesignerNotStarted));
    // The box is shown and Timer1 is still running, so a failed start leaves the countdown live.
    EXPECT_TRUE(window->Timer1().isActive()) << "the window keeps ticking";
    // It can still close and save as usual later.
    Countdown().Template().setDirty(true);
    orv::giFormResized = 1;
    const std::string before = platform::ReadFileBytes(templateFile);
    Countdown().OrvaneEvent().setCaption("Saved on close");
    // Closing saves the dirty template: the file's bytes change.
    window->close();
    EXPECT_NE(platform::ReadFileBytes(templateFile), before);
}

// From the keyboard: the activated window keeps the keyboard itself; Tab goes through the
// shown command panels in their order, each showing that it has the keyboard, and back to the
// window; Enter, the keypad's Enter or Space on a panel runs its command.
TEST_F(DesignerTest, TabReachesEveryCommandPanelAndEnterOrSpaceRunsIt) {
    // A sound in the spec and the three visibility flags below show four command panels for Tab to
    // visit.
    std::ofstream(Designer()) << "stub";
    templatebuilder::TemplateSpec spec;
    spec.sound = SourceAssets() / "Alarm.wav";
    Open(spec);
    orv::clsStatusBar& settings = Countdown().StatusBar();
    settings.setURL("https://example.org/party");
    settings.setURLVisible(true);
    settings.setSoundIconVisible(true);
    settings.setOptionIconVisible(true);
    window->show();
    window->activateWindow();
    // Without an active window there may be no focus widget, and the key clicks would reach
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStatusBar& bar = window->StatusBar1();
    ASSERT_TRUE(bar.isVisible());
    // Classifies the focus owner and also checks that a focused panel shows the highlight.
    const auto focused = [&]() -> std::string {
        QWidget* focus = QApplication::focusWidget();
        if (focus == window.get()) return "window";
        auto* panel = dynamic_cast<orv::StatusBarPanel*>(focus);
        if (panel == nullptr) return "elsewhere";
        EXPECT_EQ(panel->backgroundRole(), QPalette::Highlight) << panel->Key() << " does not show the keyboard";
        return panel->Key();
    };
    std::vector<std::string> reached{focused()};
    // Five Tabs pass the four panels and return to the window.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(focused());
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"window", "PlaySound", "Start Countdown", "StatusbarURL",
                                                 std::string(orv::kMakerSite), "window"}));
    // With the keyboard back on the window, no panel may keep the highlight, so it has to be
    // removed when focus leaves.
    for (int i = 1; i <= 7; ++i) {
        if (i == 4 || i == 5) continue;  // the clock's panels fill their own background
        EXPECT_NE(orv::StatusBarPanelAt(bar, i).backgroundRole(), QPalette::Highlight) << "panel " << i;
    }

    // Focus is given straight to the keyed panel, and the key is sent to that panel.
    const auto press = [&](std::string_view key, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        orv::StatusBarPanel& panel = orv::StatusBarPanelKeyed(bar, key);
        panel.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&panel, k, modifiers);
    };
    press("StatusbarURL", Qt::Key_Return);
    // Space on the site panel opens its fixed address, recorded after the link that Return opened.
    press(orv::kMakerSite, Qt::Key_Space);
    EXPECT_EQ(services.urls.opened,
              (std::vector<std::string>{"https://example.org/party", "https://www.orvane-chronelle.example/"}));
    // The designer's panel, by the keypad's Enter: the designer starts and the viewer ends.
    press("Start Countdown", Qt::Key_Enter, Qt::KeypadModifier);
    // Exactly one start is recorded, and the viewer ends after it.
    EXPECT_EQ(services.launcher.started.size(), 1u);
    EXPECT_EQ(ended, 1);
}

TEST_F(DesignerTest, AStubDesignerScriptReceivesThePathAsOneArgument) {
    // The real launcher, a real script: it writes how many arguments it got and the first one.
    platform::QtProgramLauncher launcher;
    platform::services().launcher = &launcher;
    const fs::path out = root / "designer-got.txt";
    // The script writes to a .part file and then renames it, so the test never reads a
    // half-written result.
    std::ofstream(Designer()) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '"
                              << out.string() << ".part' '" << out.string() << "'\n";
    // owner_all includes the execute bit, which the launcher needs to run the script.
    fs::permissions(Designer(), fs::perms::owner_all);
    // The caption holds spaces, an apostrophe, $HOME and backticks; the checks below show that
    // templateFile's path arrived as exactly one argument, unchanged.
    Open({}, "New Year's   Eve $HOME `x`");
    window->StatusBar1_PanelClick("Start Countdown");
    EXPECT_EQ(ended, 1);
    bool written = false;
    // Polls for up to 400 × 25 ms = 10 s, because the script runs in its own process.
    for (int i = 0; i < 400 && !written; ++i) {
        written = fs::exists(out);
        if (!written) QThread::msleep(25);
    }
    ASSERT_TRUE(written) << "the designer script did not run";
    const auto lines = platform::ReadTextLines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], templateFile.string());
    platform::services().launcher = &services.launcher;
}

}  // namespace
