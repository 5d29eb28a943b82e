// The screen saver's window on the offscreen platform: its load, the relays it has and lacks,
// the freeze by count direction, the alarm in the event's own second, the input rules and the
// end.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <utility>

#include "ScreenSaverFixture.h"
#include "fakes/HeldWrites.h"
#include "fakes/WaitUntil.h"
#include "display/ElasticPanel.h"
#include "display/SecondTimer.h"
#include "platform/SafeWrite.h"
#include "display/frmAlarm.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "screensaver/frmCountdownScreenSaver.h"
#include "platform/Text.h"
#include "stores/ModJoinsSkins.h"
#include "stores/StatusExport.h"
#include "stores/clsMessage.h"
#include "support/WorkingFolder.h"

namespace {

using namespace screensavertest;
using orv::frmCountdownScreenSaver;
using platform::Date;

const Date kNow = Date::FromParts(2026, 6, 1, 12, 0, 0);

class WindowTest : public ScreenSaverTest {
protected:
    // The template unpacked into the working folder, and a window loaded on it as Main does.
    void Load(templatebuilder::TemplateSpec spec) {
        templateFile = MakeTemplate(root / "Shown.QC6", std::move(spec));
        orv::gsAppDataPath = dataFolder.string();
        orv::gsTemplateFileName = templateFile.string();
        fs::create_directories(dataFolder / "Temp");
        ASSERT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(templateFile.string(), false));
        frm = std::make_unique<frmCountdownScreenSaver>();
        frm->relayLog = [this](const char* name) { relays.emplace_back(name); };
        frm->onEndProgram = [this] { ++ended; };
        frm->resize(800, 600);
        frm->Form_Load();
    }

    static templatebuilder::TemplateSpec Direction(std::int16_t direction, Date event, bool alarm = false) {
        templatebuilder::TemplateSpec s;
        s.caption = "Direction";
        s.eventDate = event;
        s.customize = [direction, alarm](orv::clsCountdown& c) {
            c.Counter().setCountDirection(direction);
            c.Counter().setAlarmSound(alarm);
        };
        return s;
    }

    void Tick(std::int64_t seconds) {
        clock.Advance(seconds);
        frm->Timer1_Timer();
    }
    // Time passes as the window sees it: every second its timer fires, when the timer runs.
    void Elapse(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.Advance(1);
            if (frm->Timer1().isActive()) frm->Timer1_Timer();
        }
    }
    // The six numbers, in unit order.
    std::vector<std::string> Numbers() {
        std::vector<std::string> numbers;
        for (std::int16_t unit = 1; unit <= 6; ++unit) numbers.push_back(frm->C1EIntervalsLeft(unit).Caption());
        return numbers;
    }
    bool Relayed(const std::string& name) const { return std::count(relays.begin(), relays.end(), name) > 0; }
    std::string Seconds() { return frm->C1EIntervalsLeft(6).Caption(); }

    ~WindowTest() override {
        frm.reset();
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
    }

    fs::path templateFile;
    std::unique_ptr<frmCountdownScreenSaver> frm;
    std::vector<std::string> relays;
    int ended = 0;
};

TEST_F(WindowTest, LoadShowsTheCountdownAndLeavesTheTimerRunningEverySecond) {
    templatebuilder::TemplateSpec s;
    s.caption = "New Year";
    s.eventDate = Date::FromParts(2027, 1, 1);
    Load(s);
    EXPECT_EQ(frm->c1eEventCaption().Caption(), "New Year");
    EXPECT_TRUE(frm->Timer1().isActive());
    EXPECT_EQ(frm->Timer1().interval(), 1000 + orv::kMillisecondsPastTheSecond);
    const std::string first = Seconds();
    Tick(1);
    EXPECT_NE(Seconds(), first);
    EXPECT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().text;
}

TEST_F(WindowTest, BarsStayHiddenAndNothingIsRecordedOrSaved) {
    templatebuilder::TemplateSpec s;
    s.statusBar = true;
    s.mode = 2;  // timer mode: the viewer would show its tool bar
    WriteState("/somewhere/Else.QC6");
    const std::string state = StateText();
    Load(s);
    frm->resize(640, 480);
    EXPECT_TRUE(frm->StatusBar1().isHidden());
    EXPECT_TRUE(frm->tbrTimerBar().isHidden());
    for (const char* absent : {"FormSizeChanged", "TemplateFileNameChanged", "ModeChanged", "PauseChanged", "TimerChanged"})
        EXPECT_FALSE(Relayed(absent)) << absent;
    EXPECT_TRUE(Relayed("EventCaptionDataChanged"));
    EXPECT_TRUE(Relayed("IntervalsDataChanged"));
    const std::string before = platform::ReadFileBytes(templateFile);
    frm->EndScreenSaver();
    EXPECT_EQ(StateText(), state) << "the window never records the last opened template";
    EXPECT_EQ(platform::ReadFileBytes(templateFile), before);
}

// Timer mode counts only once the timer is started, as in the viewer, and nothing starts it
// here: a timer never started (all zeros) does not ring, neither at once nor later, whatever
// date the countdown keeps; the window goes on ticking.
TEST_F(WindowTest, ATimerModeCountdownWaitsForAStartAndNeverRings) {
    for (const std::int64_t eventFromNow : {-3600, 0, 3600}) {
        SCOPED_TRACE(eventFromNow);
        relays.clear();
        templatebuilder::TemplateSpec s = Direction(0, Date::FromSeconds(kNow.Seconds() + eventFromNow), true);
        s.mode = 2;
        Load(s);
        EXPECT_FALSE(Relayed("RingAlarm")) << "rang at once";
        EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
        const std::vector<std::string> numbers = Numbers();
        Elapse(5);
        Tick(7200);
        EXPECT_FALSE(Relayed("RingAlarm")) << "rang later";
        EXPECT_EQ(Numbers(), numbers);
        EXPECT_TRUE(frm->Timer1().isActive());
        frm.reset();
        clock.Set(kNow);
    }
}

// A timer waits here for a Start that never comes: the wall clock stepped an hour forward neither
// ends it (counting down only, its end would be past) nor changes its numbers.
TEST_F(WindowTest, ATimerKeepsItsTimeAcrossAStepOfTheWallClock) {
    for (const std::int16_t direction : {std::int16_t{0}, std::int16_t{1}}) {
        SCOPED_TRACE(direction);
        frm.reset();
        relays.clear();
        clock.Set(kNow);
        templatebuilder::TemplateSpec s;
        s.mode = 2;
        s.customize = [direction](orv::clsCountdown& c) {
            c.setTimerString("=0d0h5n0s");
            c.Counter().setCountDirection(direction);
        };
        Load(s);
        Elapse(5);
        clock.Step(3600);
        Elapse(1);
        const orv::clsCounter& counter = frm->Countdown().Counter();
        EXPECT_TRUE(frm->Timer1().isActive());
        EXPECT_EQ(counter.HoursLeft(), 0);
        EXPECT_EQ(counter.MinutesLeft(), 5);
        EXPECT_EQ(counter.SecondsLeft(), 0);
        EXPECT_FALSE(Relayed("RingAlarm"));
    }
}

// The tick is due just after the wall clock's next whole second, and follows a replaced zone.
TEST_F(WindowTest, TheTickRunsOnTheWallClocksSecondAndFollowsTheZone) {
    clock.SetMillisecond(294);
    templatebuilder::TemplateSpec s;
    s.eventDate = Date::FromSeconds(kNow.Seconds() + 3600);
    Load(s);
    EXPECT_EQ(frm->Timer1().interval(), 1000 - 294 + orv::kMillisecondsPastTheSecond);
    EXPECT_EQ(frm->Timer1().timerType(), Qt::PreciseTimer);
    clock.SetMillisecond(3);
    clock.ChangeZone(-6 * 3600);
    Tick(1);
    EXPECT_EQ(frm->Timer1().interval(), 1000 - 3 + orv::kMillisecondsPastTheSecond);
    EXPECT_EQ(frm->Countdown().Counter().CurrentDate(), Date::FromSeconds(kNow.Seconds() + 1 - 6 * 3600));
    EXPECT_EQ(frm->Countdown().Counter().HoursLeft(), 6);
}

// The freeze: a countdown past the end of its count direction shows the moment as its event
// date and stops ticking.
struct FreezeCase {
    const char* name;
    std::int16_t direction;
    std::int64_t eventFromNow;  // seconds
    bool frozen;
};

// A failing case names itself, as its test name does.
void PrintTo(const FreezeCase& c, std::ostream* os) {
    *os << c.name << " (direction " << c.direction << ", event " << c.eventFromNow << " s from now, "
        << (c.frozen ? "frozen" : "running") << ")";
}

class Freeze : public WindowTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freeze, AtLoadByCountDirection) {
    const FreezeCase& c = GetParam();
    const Date event = Date::FromSeconds(kNow.Seconds() + c.eventFromNow);
    Load(Direction(c.direction, event));
    EXPECT_EQ(frm->Timer1().isActive(), !c.frozen);
    EXPECT_EQ(frm->Countdown().Counter().EventDate(), c.frozen ? kNow : event);
    const std::vector<std::string> numbers = Numbers();
    const std::string date = frm->c1eEventDate().Caption();
    Elapse(5);
    if (c.frozen) {
        EXPECT_EQ(date, orv::modCountdown::EventDateText(frm->Countdown()));
        EXPECT_EQ(Numbers(), numbers);
        EXPECT_EQ(frm->c1eEventDate().Caption(), date);
        EXPECT_FALSE(frm->Timer1().isActive());
        if (c.direction == 1) {
            // A tick that ran all the same finds the countdown still past its end: it moves the
            // date to the moment and keeps the numbers.
            Tick(5);
            EXPECT_EQ(Numbers(), numbers);
            EXPECT_EQ(frm->Countdown().Counter().EventDate(), clock.Now());
            EXPECT_FALSE(frm->Timer1().isActive());
        }
    } else {
        EXPECT_NE(Numbers(), numbers);
        EXPECT_TRUE(frm->Timer1().isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, Freeze,
    ::testing::Values(FreezeCase{"DownOnlyPassed", 1, -3600, true}, FreezeCase{"DownOnlyAhead", 1, 3600, false},
                      FreezeCase{"UpOnlyAhead", 2, 3600, true}, FreezeCase{"UpOnlyPassed", 2, -3600, false},
                      FreezeCase{"BothWaysPassed", 0, -3600, false}, FreezeCase{"BothWaysAhead", 0, 3600, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WindowTest, CountingDownOnlyRingsInTheEventsOwnSecondThenFreezes) {
    const Date event = Date::FromSeconds(kNow.Seconds() + 2);
    Load(Direction(1, event, true));
    Tick(1);
    EXPECT_FALSE(Relayed("RingAlarm"));
    Tick(1);  // the event's own second: the tick goes on and rings
    EXPECT_TRUE(Relayed("RingAlarm"));
    EXPECT_NE(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_TRUE(frm->Timer1().isActive());
    Tick(1);  // past the event: frozen
    EXPECT_FALSE(frm->Timer1().isActive());
    EXPECT_EQ(frm->Countdown().Counter().EventDate(), clock.Now());
}

// A tick that comes after the event's own second (a tick late on a busy machine, the program
// stopped as a laptop closes and continued later) rings the alarm all the same, once, and shows
// the count passed (counting down only: nothing left) as the window freezes; full screen and
// inside a host's window alike.
TEST_F(WindowTest, CountingDownOnlyATickAfterTheEventsSecondRingsAndShowsItPassed) {
    const struct {
        const char* name;
        std::int64_t eventFromNow;
        std::int64_t ranFor;  // seconds of ticks before the late one
        std::int64_t late;    // seconds to the late tick
    } cases[] = {
        {"a tick late by a second", 2, 1, 2},
        {"stopped 12 s after the start, continued 60 s later", 30, 12, 60},
    };
    const std::vector<std::string> nothingLeft(6, "0");
    for (const auto& k : cases) {
        for (const bool insideHost : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (insideHost ? ", inside a host" : ", full screen"));
            clock.Set(kNow);
            Load(Direction(1, Date::FromSeconds(kNow.Seconds() + k.eventFromNow), true));
            frm->setInsideHost(insideHost);
            Elapse(static_cast<int>(k.ranFor));
            ASSERT_FALSE(Relayed("RingAlarm"));
            ASSERT_NE(Numbers(), nothingLeft);
            Tick(k.late);
            EXPECT_EQ(std::count(relays.begin(), relays.end(), "RingAlarm"), 1);
            EXPECT_EQ(orv::frmAlarm::Loaded() != nullptr, !insideHost);
            EXPECT_EQ(Numbers(), nothingLeft);
            EXPECT_FALSE(frm->Timer1().isActive());
            EXPECT_EQ(frm->Countdown().Counter().EventDate(), clock.Now());
            Tick(5);  // a tick that ran all the same rings nothing more
            EXPECT_EQ(std::count(relays.begin(), relays.end(), "RingAlarm"), 1);
            EXPECT_EQ(Numbers(), nothingLeft);
            if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
            relays.clear();
        }
    }
    // Opened after its event: the first tick rings it, once, as it does counting both ways and in
    // the viewer, and freezes.
    clock.Set(kNow);
    Load(Direction(1, Date::FromSeconds(kNow.Seconds() - 3600), true));
    EXPECT_EQ(std::count(relays.begin(), relays.end(), "RingAlarm"), 1) << "opened after its event";
    EXPECT_EQ(Numbers(), nothingLeft);
    EXPECT_FALSE(frm->Timer1().isActive());
    Tick(5);
    EXPECT_EQ(std::count(relays.begin(), relays.end(), "RingAlarm"), 1) << "opened after its event";
}

// The alarm's window belongs to the full-screen window (a window manager keeps it above),
// whether it rang in the first tick, before the window was shown, or later.
TEST_F(WindowTest, FullScreenTheAlarmWindowIsTransientForTheScreenSaversWindow) {
    for (const std::int64_t eventFromNow : {0, 2}) {
        Load(Direction(1, Date::FromSeconds(clock.Now().Seconds() + eventFromNow), true));
        frm->ShowFullScreen();
        if (eventFromNow > 0) Tick(eventFromNow);
        ASSERT_TRUE(Relayed("RingAlarm")) << eventFromNow;
        orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
        ASSERT_NE(alarm, nullptr) << eventFromNow;
        EXPECT_TRUE(alarm->isVisible()) << eventFromNow;
        ASSERT_NE(alarm->windowHandle(), nullptr);
        EXPECT_EQ(alarm->windowHandle()->transientParent(), frm->windowHandle()) << eventFromNow;
        alarm->Command1().click();
        relays.clear();
    }
}

// The status export of the screen saver's tick: a message list in place of the event picture puts
// the message on show in the HTML page's picture cell, as text.
TEST_F(WindowTest, TheHtmlPageHoldsTheMessageOnShow) {
    const fs::path list = root / "lists" / "Sayings.qmf";
    fs::create_directories(list.parent_path());
    std::ofstream(list, std::ios::binary) << "5/Fish & <Chips>\r\n";
    templatebuilder::TemplateSpec spec;
    spec.picture = list;
    Load(spec);
    ASSERT_EQ(frm->c1eImage().Caption(), "Fish & <Chips>");
    const fs::path page = root / "status.html";
    ASSERT_TRUE(orv::ExportPathAllowance().Allow(page.string()));  // the screen saver never asks
    frm->Countdown().Counter().setSaveToFile(true);
    frm->Countdown().Counter().setSaveFileName(page.string());
    frm->Countdown().Counter().setSaveFormat("1");
    Tick(1);
    const std::string bytes = platform::ReadFileBytes(page);
    EXPECT_NE(bytes.find("<td width=\"50%\" rowspan=\"3\" height=\"231\">\r\nFish &amp; &lt;Chips&gt;</td>\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(bytes.find("Sayings"), std::string::npos) << bytes;
    orv::gclsMessage.reset();
    orv::gvMessageIndex.reset();
}

// The status export as the screen saver's tick writes it: a timer waiting for a Start that never
// comes writes the time it shows; the file is given back at the tick at which the countdown goes
// past the end of its count and stops ticking, and as the screen saver ends, so that another
// program showing the same countdown may write it while this one still runs.
TEST_F(WindowTest, TheExportShowsAWaitingTimerAndIsGivenBackWhenTheTicksStop) {
    const fs::path status = root / "status.csv";
    orv::gsAppDataPath = dataFolder.string();
    ASSERT_TRUE(orv::ExportPathAllowance().Allow(status.string()));  // the screen saver never asks
    const fs::path lock = orv::ExportLockPath(status.string());
    const auto exporting = [&](templatebuilder::TemplateSpec s) {
        s.caption = "Tea";
        s.customize = [&status, customize = s.customize](orv::clsCountdown& c) {
            if (customize) customize(c);
            c.Counter().setSaveToFile(true);
            c.Counter().setSaveFileName(status.string());
            c.Counter().setSaveFormat("5");  // a header line, then the caption and the six numbers
        };
        return s;
    };
    const auto written = [&] {
        const std::string bytes = fakes::FileBytes(status);
        const auto row = bytes.find("\r\n");
        return row == std::string::npos ? bytes : bytes.substr(row + 2, bytes.find("\r\n", row + 2) - row - 2);
    };
    // Another program showing the same file, with a caption of its own.
    orv::clsCountdown other;
    other.OrvaneEvent().setCaption("Other");
    other.Counter().setSaveToFile(true);
    other.Counter().setSaveFileName(status.string());
    other.Counter().setSaveFormat("5");
    orv::StatusExport otherProgram(orv::ExportQuestion::NeverAsk);

    templatebuilder::TemplateSpec timer;
    timer.mode = 2;
    timer.customize = [](orv::clsCountdown& c) { c.setTimerString("=0d0h5n0s"); };
    Load(exporting(timer));
    EXPECT_EQ(written(), "Tea,0,0,0,0,5,0") << "a waiting timer writes no file";
    Elapse(3);
    EXPECT_EQ(written(), "Tea,0,0,0,0,5,0");
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"0", "0", "0", "0", "5", "0"}));

    Load(exporting(Direction(1, Date::FromSeconds(kNow.Seconds() + 3600))));
    ASSERT_TRUE(frm->Timer1().isActive());
    otherProgram.Tick(other);
    EXPECT_EQ(written().rfind("Tea,", 0), 0u) << written();
    Tick(7200);  // past the end: the window freezes
    ASSERT_FALSE(frm->Timer1().isActive());
    otherProgram.Tick(other);
    EXPECT_EQ(written().rfind("Other,", 0), 0u) << "the frozen screen saver kept the file from another program";
    otherProgram.ReleaseFile();

    clock.Set(kNow);
    Load(exporting(Direction(1, Date::FromSeconds(kNow.Seconds() + 3600))));
    otherProgram.Tick(other);
    EXPECT_EQ(written().rfind("Tea,", 0), 0u) << written();
    frm->EndScreenSaver();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(fs::exists(lock)) << "the screen saver that ended kept the file from another program";
}

// A disk that stops answering holds the status export's write: the count on screen and the alarm
// go on, tick after tick, no more writes pile up behind the one that hangs, and the export is
// written again once that write comes back.
TEST_F(WindowTest, TheCountAndTheAlarmGoOnWhileTheExportsWriteHangs) {
    const fs::path status = root / "status.csv";
    orv::gsAppDataPath = dataFolder.string();
    ASSERT_TRUE(orv::ExportPathAllowance().Allow(status.string()));  // the screen saver never asks
    orv::setExportFileWork(orv::ExportFileWork::OffTheTick);
    auto held = std::make_unique<fakes::HeldWrites>(status);
    const auto letGo = [&] {
        held->LetGo();
        EXPECT_TRUE(fakes::WaitUntil([] { return !orv::ExportWorkOut(orv::ExportQuestion::NeverAsk); },
                                     std::chrono::minutes(1), "the write to come back"));
        held.reset();
        orv::setExportFileWork(orv::ExportFileWork::OnTheTick);
    };

    auto spec = Direction(1, Date::FromSeconds(kNow.Seconds() + 3), true);
    spec.customize = [&status, customize = spec.customize](orv::clsCountdown& c) {
        customize(c);
        c.Counter().setSaveToFile(true);
        c.Counter().setSaveFileName(status.string());
        c.Counter().setSaveFormat("5");
    };
    Load(spec);
    {
        const bool begun = held->WaitForBegun(1);
        if (!begun) letGo();
        ASSERT_TRUE(begun) << "the first tick gave out no write";
    }
    Tick(1);
    EXPECT_EQ(Seconds(), "2");
    Tick(1);
    EXPECT_EQ(Seconds(), "1");
    EXPECT_FALSE(Relayed("RingAlarm"));
    Tick(1);  // the event's own second
    EXPECT_TRUE(Relayed("RingAlarm")) << "the alarm waited on the disk";
    EXPECT_NE(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_EQ(held->Begun(), 1) << "writes piled up behind the one that hangs";
    EXPECT_FALSE(fs::exists(status));
    letGo();
    EXPECT_TRUE(fs::exists(status)) << "the write that came back did not write";
}

// Inside a host's window the alarm opens no window of its own; it stops the counter as full
// screen does, so the panels freeze alike once the countdown is past its event.
TEST_F(WindowTest, InsideAHostsWindowTheAlarmOpensNoWindowAndThePanelsFreezeAsFullScreen) {
    for (const bool insideHost : {false, true}) {
        const char* which = insideHost ? "inside a host" : "full screen";
        Load(Direction(1, Date::FromSeconds(clock.Now().Seconds() + 2), true));
        frm->setInsideHost(insideHost);
        Tick(2);  // the event's own second
        ASSERT_TRUE(Relayed("RingAlarm")) << which;
        EXPECT_EQ(orv::frmAlarm::Loaded() != nullptr, !insideHost) << which;
        EXPECT_TRUE(frm->Countdown().Counter().IsPaused()) << which;
        const std::string numbers = Seconds();
        Tick(1);
        Tick(1);
        EXPECT_EQ(Seconds(), numbers) << which;
        EXPECT_FALSE(frm->Timer1().isActive()) << which;
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
        relays.clear();
    }
}

// ---- input -----------------------------------------------------------------------------

class InputTest : public WindowTest {
protected:
    void SetUp() override {
        templatebuilder::TemplateSpec s;
        s.customize = [](orv::clsCountdown& c) { c.AdvertiserLogo().setVisible(true); };
        Load(s);
        frm->setInputEnds(true);
        frm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }

    // A real move of the pointer over a panel, `n` pixels in from its corner.
    void MoveOver(QWidget& panel, int n) {
        // Through the window system, as the pointer's moves come.
        const QPoint local(2 + n % 20, 2 + n / 20);
        QTest::mouseMove(frm->windowHandle(), panel.mapTo(frm.get(), local));
    }
    static QPoint Inside(QWidget& w) { return QPoint(w.width() / 2, w.height() / 2); }
    // A point of the window that no panel covers: the layouts leave none, so the picture
    // panel makes way.
    QPoint Bare() {
        frm->c1eImage().setVisible(false);
        for (int y = 0; y < frm->height(); y += 2)
            for (int x = 0; x < frm->width(); x += 2)
                if (!frm->childAt(x, y)) return QPoint(x, y);
        ADD_FAILURE() << "the panels cover the whole window";
        return {};
    }
};

TEST_F(InputTest, AKeyEndsItWhereverItFalls) {
    QTest::keyClick(frm.get(), Qt::Key_A);
    EXPECT_EQ(ended, 1);
    frm->EndScreenSaver();
    EXPECT_EQ(ended, 1) << "the end comes once";
}

TEST_F(InputTest, ClicksOnTheUnitCaptionsAndTheLogoAreTakenThereAndEndNothing) {
    ASSERT_TRUE(frm->C1EIntervalCaption(4).isVisible());
    ASSERT_TRUE(frm->c1eAdvertiserLogo().isVisible());
    for (QWidget* w : {static_cast<QWidget*>(&frm->C1EIntervalCaption(4)), static_cast<QWidget*>(&frm->c1eAdvertiserLogo())}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, Inside(*w));
        QTest::mouseDClick(w, Qt::RightButton, {}, Inside(*w));
    }
    EXPECT_EQ(ended, 0);
}

TEST_F(InputTest, ClicksOnTheCountedPanelsAndTheBackgroundEndIt) {
    using Pick = std::function<QWidget&(frmCountdownScreenSaver&)>;
    const std::vector<std::pair<const char*, Pick>> ending{
        {"seconds", [](frmCountdownScreenSaver& f) -> QWidget& { return f.C1EIntervalsLeft(6); }},
        {"years", [](frmCountdownScreenSaver& f) -> QWidget& { return f.C1EIntervalsLeft(1); }},
        {"caption", [](frmCountdownScreenSaver& f) -> QWidget& { return f.c1eEventCaption(); }},
        {"date", [](frmCountdownScreenSaver& f) -> QWidget& { return f.c1eEventDate(); }},
        {"picture", [](frmCountdownScreenSaver& f) -> QWidget& { return f.c1eImage(); }},
        {"background", [](frmCountdownScreenSaver& f) -> QWidget& { return f; }}};
    for (const auto& [name, pick] : ending) {
        SetUp();  // a window of its own for each click
        ended = 0;
        QWidget& w = pick(*frm);
        QTest::mouseClick(&w, Qt::RightButton, {}, &w == frm.get() ? Bare() : Inside(w));
        EXPECT_EQ(ended, 1) << name;
    }
}

TEST_F(InputTest, TwentyOneMovesOverTheNumbersAreAbsorbedAndTheNextEndsIt) {
    for (int i = 0; i < 21; ++i) MoveOver(frm->C1EIntervalsLeft(static_cast<std::int16_t>(1 + i % 6)), i);
    EXPECT_EQ(frm->IntervalsLeftMouseMoves(), 21);
    EXPECT_EQ(ended, 0);
    // Moves over other panels count on their own.
    for (int i = 0; i < 21; ++i) MoveOver(frm->c1eEventCaption(), i);
    for (int i = 0; i < 21; ++i) MoveOver(frm->c1eEventDate(), i);
    EXPECT_EQ(ended, 0);
    MoveOver(frm->C1EIntervalsLeft(3), 40);
    EXPECT_EQ(ended, 1);
}

TEST_F(InputTest, FourteenMovesOverThePictureAreAbsorbedAndTheNextEndsIt) {
    for (int i = 0; i < 14; ++i) MoveOver(frm->c1eImage(), i);
    EXPECT_EQ(ended, 0);
    MoveOver(frm->c1eImage(), 30);
    EXPECT_EQ(ended, 1);
}

TEST_F(InputTest, MovesThatDoNotMoveThePointerAndMovesOverUnitCaptionsCountForNothing) {
    QWidget& numbers = frm->C1EIntervalsLeft(2);
    // What Qt sends when a window appears under a pointer that stands still: the same spot.
    for (int i = 0; i < 40; ++i) MoveOver(numbers, 7);
    EXPECT_EQ(frm->IntervalsLeftMouseMoves(), 1);
    // A move that Qt makes up itself (not from the window system) is no move either.
    QMouseEvent synthetic(QEvent::MouseMove, QPointF(9, 9), QPointF(numbers.mapToGlobal(QPoint(9, 9))), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    for (int i = 0; i < 40; ++i) QApplication::sendEvent(&numbers, &synthetic);
    EXPECT_EQ(frm->IntervalsLeftMouseMoves(), 1);
    for (int i = 0; i < 60; ++i) MoveOver(frm->C1EIntervalCaption(2), i);
    EXPECT_EQ(ended, 0);
}

TEST_F(InputTest, InsideAHostsWindowNoInputEndsIt) {
    frm->setInputEnds(false);
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    QTest::mouseClick(&frm->C1EIntervalsLeft(1), Qt::LeftButton);
    QTest::mouseClick(frm.get(), Qt::LeftButton, {}, Bare());
    for (int i = 0; i < 50; ++i) MoveOver(frm->c1eImage(), i);
    EXPECT_EQ(ended, 0);
}

TEST_F(InputTest, TheEndReleasesTheCountdownAndStopsTheTimer) {
    frm->EndScreenSaver();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(frm->m_clsCountdown, nullptr);
    EXPECT_FALSE(frm->Timer1().isActive());
    EXPECT_FALSE(frm->isVisible());
}

}  // namespace
