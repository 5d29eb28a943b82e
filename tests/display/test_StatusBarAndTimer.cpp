// The status bar applier and the timer-mode appliers.
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <optional>
#include <string>

#include "SecondHalfFixture.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "fakes/WaitUntil.h"

namespace fs = std::filesystem;
namespace mc = orv::modCountdown;
using platform::Date;

namespace {

using namespace std::chrono_literals;

using testhost::SecondHalfTest;

struct BarCase {
    const char* name;
    // settings
    bool visible, sound, option, currentTime, urlVisible;
    std::string urlCaption;
    std::string alarmFileName;
    // files present, and the sound panel before the run
    bool alarmFilePresent, designerPresent, soundPanelBefore;
    // expected: the bar, panels 1 to 6, panel 6's text, layout passes
    bool barShown;
    std::array<bool, 6> panels;
    std::string urlText;
    int passes;
};

class StatusBarTest : public SecondHalfTest, public ::testing::WithParamInterface<BarCase> {
protected:
    orv::StatusBarPanel& Panel(int i) { return orv::StatusBarPanelAt(host.StatusBar1(), i); }
};

TEST_P(StatusBarTest, SettingsAndFilesDecideThePanels) {
    const BarCase& c = GetParam();
    auto& s = countdown->StatusBar();
    s.setVisible(c.visible);
    s.setSoundIconVisible(c.sound);
    s.setOptionIconVisible(c.option);
    s.setCurrentTimeVisible(c.currentTime);
    s.setURLVisible(c.urlVisible);
    s.setURLCaption(c.urlCaption);
    countdown->Counter().setAlarmFileName(c.alarmFileName);
    if (c.alarmFilePresent) Write(Temp() / "Bell.mp3", "sound");
    if (c.designerPresent) Write(AppPath() / "Orvane Designer 6.exe", "designer");
    Attach();  // one run of the applier, below
    Panel(1).setVisible(c.soundPanelBefore);

    const int before = host.layoutPasses;
    mc::StatusBarChanged(host);

    EXPECT_EQ(orv::IsShown(host.StatusBar1()), c.barShown);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Panel(i).Visible(), c.panels[static_cast<std::size_t>(i - 1)]) << "panel " << i;
    EXPECT_EQ(Panel(6).Text(), c.urlText);
    EXPECT_EQ(host.layoutPasses - before, c.passes);
    // Panel 7 is never touched.
    EXPECT_TRUE(Panel(7).Visible());
    EXPECT_EQ(Panel(7).Text(), std::string(orv::kMakerSite));
    EXPECT_EQ(Panel(7).Key(), std::string(orv::kMakerSite));
    // The date and time panels show the clock's date and time.
    EXPECT_EQ(Panel(4).Text(), "1/1/2006");
    EXPECT_EQ(Panel(5).Text(), "12:00:00 AM");
    EXPECT_TRUE(TakeBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, StatusBarTest,
    ::testing::Values(
        BarCase{"AllOnAllFiles", true, true, true, true, true, "Visit us", "Bell.mp3", true, true, false,
                true, {true, true, true, true, true, true}, "Visit us", 1},
        BarCase{"DesignerMissing", true, true, true, true, true, "Visit us", "Bell.mp3", true, false, false,
                true, {true, false, true, true, true, true}, "Visit us", 1},
        BarCase{"AlarmFileMissing", true, true, true, true, true, "", "Bell.mp3", false, true, false,
                true, {false, true, true, true, true, true}, "", 1},
        BarCase{"AlarmFileNameEmpty", true, true, true, true, true, "", "", true, true, false,
                true, {false, true, true, true, true, true}, "", 1},
        BarCase{"SoundPanelAgreesSoTheFileIsNotTested", true, true, true, true, true, "", "Bell.mp3", false, true,
                true, true, {true, true, true, true, true, true}, "", 1},
        BarCase{"AllOff", false, false, false, false, false, "", "Bell.mp3", true, true, true,
                false, {false, false, false, false, false, false}, "", 0},
        BarCase{"BarHiddenPanelsSetAllTheSame", false, true, true, true, true, "Link", "Bell.mp3", true, true, false,
                false, {true, true, true, true, true, true}, "Link", 0}),
    [](const ::testing::TestParamInfo<BarCase>& p) { return p.param.name; });

TEST_F(SecondHalfTest, TheTimePanelKeepsItselfCurrent) {
    Attach();
    countdown->StatusBar().setVisible(true);
    countdown->StatusBar().setCurrentTimeVisible(true);
    orv::StatusBarPanel& time = orv::StatusBarPanelAt(host.StatusBar1(), 5);
    EXPECT_EQ(time.Text(), "12:00:00 AM");
    clock.Advance(65);
    ORV_ASSERT_WITHIN(5s, time.Text() == "12:01:05 AM");
}

// Counts the requests for a new layout that reach a widget.
class LayoutRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++count;
        return false;
    }
};

// The clock's panels change every second: a text no wider than before repaints the panel alone,
// without laying the bar out again; a wider one makes room.
TEST_F(SecondHalfTest, TheClockPanelsLayTheBarOutOnlyForAWiderText) {
    QStatusBar& bar = host.StatusBar1();
    bar.show();
    host.show();
    host.resize(800, 400);  // lays the bar along the bottom edge
    orv::StatusBarPanel& time = orv::StatusBarPanelAt(bar, 5);
    time.setText("12:00:00 AM and some more room");
    QApplication::processEvents();
    const int wide = time.width();
    LayoutRequests requests;
    bar.installEventFilter(&requests);
    QApplication::processEvents();  // the layout that the making of room above asked for
    requests.count = 0;
    for (const char* text : {"12:00:01 AM and some more room", "1:00:00 AM", "12:59:59 PM"}) {
        time.setText(text);
        EXPECT_EQ(time.Text(), text);
        QApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(time.width(), wide);  // the widest text's width is kept
    time.setText("12:00:02 AM and a good deal more room than before");
    QApplication::processEvents();
    EXPECT_GT(requests.count, 0);
    EXPECT_GT(time.width(), wide);
    bar.removeEventFilter(&requests);
}

// A widget's look: a clock panel fills its own background, so its grab has no alpha channel.
QImage Look(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A clock panel paints its text itself, exactly as a label of its frame, font and alignment.
TEST_F(SecondHalfTest, TheClockPanelsPaintTheirTextAsALabel) {
    for (const auto style : {orv::StatusBarPanel::Style::Date, orv::StatusBarPanel::Style::Time}) {
        QWidget parent;
        orv::StatusBarPanel panel(style, "", &parent);
        panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel.setMinimumWidth(50);
        panel.setText("12:34:56 PM");
        panel.resize(140, 19);
        QLabel label(&parent);
        label.setFrameStyle(panel.frameStyle());
        label.setAlignment(panel.alignment());
        label.setMinimumWidth(50);
        label.setText("12:34:56 PM");
        label.resize(panel.size());
        EXPECT_EQ(Look(panel), Look(label)) << static_cast<int>(style);
        // New texts each second, drawn from the layout kept for their digits' places.
        for (const char* text : {"1:07:09 AM", "10:00:00 PM", "11:59:58 PM", "3.4.2025", "12:34:56 PM"}) {
            panel.setText(text);
            label.setText(text);
            EXPECT_EQ(Look(panel), Look(label)) << static_cast<int>(style) << " " << text;
        }
        EXPECT_GE(panel.sizeHint().width(), label.sizeHint().width()) << static_cast<int>(style);
        EXPECT_EQ(panel.sizeHint().height(), label.sizeHint().height()) << static_cast<int>(style);
    }
}

// The desktop's font for the test's length.
class ApplicationFont {
public:
    explicit ApplicationFont(double points) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(saved_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont saved_;
};

// Every text of the bar is shown whole, inside the window, whatever the desktop's font: at the
// desktop's font where the panels have room for it, else in a type as small as they need. The
// last panel ends inside the window, and no panel covers another.
TEST_F(SecondHalfTest, TheBarShowsEveryTextWholeInsideTheWindowAtAnyDesktopFont) {
    const struct {
        double points;
        int width;
        std::optional<bool> desktopFont;  // the bar keeps the desktop's font (none: as the font's widths have it)
    } cases[] = {{9, 600, {}}, {9, 900, true}, {16, 600, false}, {16, 900, false}, {20, 1400, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.points) + " pt, " + std::to_string(k.width) + " px");
        ApplicationFont desktop(k.points);
        testhost::TestHostForm window;
        QStatusBar& bar = window.StatusBar1();
        window.show();
        bar.show();
        window.resize(k.width, 400);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // The clock's panels show their widest texts.
        orv::StatusBarPanelAt(bar, 4).setText("12/28/2026");
        orv::StatusBarPanelAt(bar, 5).setText("10:58:58 PM");
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (k.desktopFont) {
            EXPECT_EQ(bar.font().pointSizeF() == k.points, *k.desktopFont) << bar.font().pointSizeF();
        }
        int right = 0;
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(i);
            const orv::StatusBarPanel& panel = orv::StatusBarPanelAt(bar, i);
            ASSERT_TRUE(panel.isVisible());
            EXPECT_GE(panel.x(), right) << "covers the panel before it";
            right = panel.geometry().right() + 1;
            EXPECT_LE(panel.TextWidth(), panel.width()) << panel.Text();
            EXPECT_LE(panel.fontMetrics().height() + 2 * panel.frameWidth(), panel.height()) << panel.Text();
        }
        EXPECT_LE(right, bar.width()) << "the last panel ends outside the window";
        EXPECT_EQ(bar.width(), window.width());
    }
}

TEST_F(SecondHalfTest, AHostWithoutAStatusBarIsReportedStepByStep) {
    Attach();
    host.lacksStatusBar = true;
    mc::StatusBarChanged(host);
    const auto boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(BeginsWith(boxes.front(), "StatusBarChanged 438")) << boxes.front();
    // The failed test of the bar counts as passed: the layout pass runs and reports its own.
    for (const auto& box : boxes)
        EXPECT_TRUE(BeginsWith(box, "StatusBarChanged 438") || BeginsWith(box, "ArrangeLayout 438")) << box;
}

TEST_F(SecondHalfTest, PanelsAreFoundByPositionAndKey) {
    QStatusBar& bar = host.StatusBar1();
    EXPECT_EQ(orv::StatusBarPanelKeyed(bar, "PlaySound").Key(), "PlaySound");
    EXPECT_EQ(orv::StatusBarPanelKeyed(bar, "Start Countdown").Text(), "Edit");
    EXPECT_EQ(orv::StatusBarPanelKeyed(bar, "StatusbarURL").Text(), "Your Url");
    EXPECT_EQ(orv::StatusBarPanelKeyed(bar, "StatusbarURL").ToolTipText(), "Browse this URL");
    EXPECT_EQ(fakes::ErrorOf([&] { orv::StatusBarPanelKeyed(bar, "nothing"); }), 35601);
    EXPECT_EQ(fakes::ErrorOf([&] { orv::StatusBarPanelKeyed(bar, ""); }), 35601);
    EXPECT_EQ(fakes::ErrorOf([&] { orv::StatusBarPanelAt(bar, 0); }), 35600);
    EXPECT_EQ(fakes::ErrorOf([&] { orv::StatusBarPanelAt(bar, 8); }), 35600);
    EXPECT_EQ(bar.height(), 22);  // 330 twips
    int clicks = 0;
    orv::StatusBarPanelAt(bar, 1).events.Click.connect([&] { ++clicks; });
    host.show();
    bar.show();
    QTest::mouseClick(&orv::StatusBarPanelAt(bar, 1), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- timer mode

class TimerModeTest : public SecondHalfTest {
protected:
    TimerModeTest() {
        countdown->Interval().setDaysCaption("Days");
        countdown->Interval().setHoursCaption("Hours");
        countdown->Interval().setMinutesCaption("Minutes");
        countdown->Interval().setSecondsCaption("Seconds");
        Attach();
    }
    QToolBar& Bar() { return host.tbrTimerBar(); }
    std::string Caption(const char* key) { return orv::ButtonCaption(orv::ToolBarButton(Bar(), key)); }
};

TEST_F(TimerModeTest, ModeShowsOrHidesTheToolBarWithoutALayoutPass) {
    struct Case {
        std::int16_t mode;
        bool before, after;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}, Case{3, false, false},
                         Case{2, true, true}}) {
        SCOPED_TRACE(c.mode);
        countdown->setMode(c.mode);
        Bar().setVisible(c.before);
        const int passes = host.layoutPasses;
        mc::ModeChanged(host);
        EXPECT_EQ(orv::IsShown(Bar()), c.after);
        EXPECT_EQ(host.layoutPasses, passes);
    }
}

TEST_F(TimerModeTest, ThePauseButtonSaysWhatItWillDo) {
    EXPECT_FALSE(countdown->Counter().IsPaused());
    countdown->Counter().Pause();
    EXPECT_EQ(Caption("Pause"), "Unpause");
    countdown->Counter().Pause();
    EXPECT_EQ(Caption("Pause"), "Pause");
    Bar().hide();  // written while hidden too
    orv::setButtonCaption(orv::ToolBarButton(Bar(), "Pause"), "x");
    mc::PauseChanged(host);
    EXPECT_EQ(Caption("Pause"), "Pause");
}

TEST_F(TimerModeTest, ATimerChangeSetsTheEndFromNowAndKeepsAPausedCounterPaused) {
    countdown->setMode(2);
    countdown->Counter().Pause();
    clock.Advance(100);
    countdown->Timer().ApplyString("=1d2h3n4s");
    EXPECT_TRUE(orv::IsShown(Bar()));
    EXPECT_EQ(Caption("DAmount"), "1 D :+");
    EXPECT_EQ(Caption("HAmount"), "2 H :+");
    EXPECT_EQ(Caption("NAmount"), "3 M :+");
    EXPECT_EQ(Caption("SAmount"), "4 S :+");
    EXPECT_EQ(countdown->Counter().EventDate(),
              Date::FromSeconds(platform::Now().Seconds() + 86400 + 2 * 3600 + 3 * 60 + 4));
    EXPECT_TRUE(countdown->Counter().IsPaused());
}

TEST_F(TimerModeTest, ATimerChangeOutsideTimerModeKeepsTheEnd) {
    countdown->setMode(1);
    const Date end = Date::FromParts(2030, 1, 1);
    countdown->Counter().setEventDate(end);
    Bar().show();
    countdown->Timer().ApplyString("=0d1h0n0s");
    EXPECT_FALSE(orv::IsShown(Bar()));
    EXPECT_EQ(countdown->Counter().EventDate(), end);
}

}  // namespace
