// The viewer window on the offscreen platform: its load, its tick on a fake clock, its popup
// menu commands, and the save when it closes.
#include <QAction>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DesktopEntry.h"
#include "fakes/RunTool.h"
#include "fakes/FakeClock.h"
#include "fakes/WaylandDesktop.h"
#include "ViewerFixture.h"
#include "display/Colours.h"
#include "display/ElasticPanel.h"
#include "display/SecondTimer.h"
#include "display/TickSteps.h"
#include "display/ToolBarButtons.h"
#include "display/frmAlarm.h"
#include "model/clsCountdown.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "stores/ModJoinsSkins.h"
#include "stores/StatusExport.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/qt/frmSaveTemplateAs.h"
#include "display/modCountdown.h"
#include "viewer/EngineRelay.h"
#include "viewer/WindowGeometry.h"
#include "viewer/frmCountdownViewer.h"
#include "viewer/modShellLink.h"

namespace {

using namespace viewertest;
using orv::frmCountdownViewer;
using platform::Date;

class WindowTest : public ViewerTest {
protected:
    ~WindowTest() override {
        // An alarm window that a test left open goes with it.
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
    }

    // Makes the template, starts as Main does on it and loads a window of the kind Main chose.
    void Open(templatebuilder::TemplateSpec spec = {}, const std::string& title = "Grand Opening") {
        if (spec.caption == "Countdown") spec.caption = "Grand Opening";
        templateFile = MakeTemplate(root / "templates" / (title + ".QC6"), std::move(spec));
        const auto start = orv::modOrvaneViewer::Main(templateFile.string());
        ASSERT_NE(start, orv::modOrvaneViewer::StartResult::EndProgram);
        if (start == orv::modOrvaneViewer::StartResult::ShowBorderless) {
            frm = std::make_unique<orv::frmCountdownViewerBorderless>();
        } else {
            frm = std::make_unique<frmCountdownViewer>();
        }
        frm->relayLog = [this](const char* name) { relays.emplace_back(name); };
        frm->onEndProgram = [this] { ++ended; };
        frm->Form_Load();
    }

    // Starts as Main does on the command line (empty: no file named) and loads the window; the
    // template file is the one Main chose.
    void OpenFile(const std::string& commandLine) {
        ASSERT_EQ(orv::modOrvaneViewer::Main(commandLine), orv::modOrvaneViewer::StartResult::ShowBordered);
        templateFile = orv::gsTemplateFileName;
        frm = std::make_unique<frmCountdownViewer>();
        frm->relayLog = [this](const char* name) { relays.emplace_back(name); };
        frm->onEndProgram = [this] { ++ended; };
        frm->Form_Load();
    }
    void CloseWindow() {
        frm.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
    // Answers the save dialog of a template that is not replaced, counting the times it is asked.
    void AnswerSaveAs(std::optional<fs::path> answer) {
        orv::frmSaveTemplateAs::setDialogHook([this, answer](const std::string&) -> std::optional<std::string> {
            ++saveDialogs;
            if (!answer) return std::nullopt;
            return answer->string();
        });
    }
    void TearDown() override { orv::frmSaveTemplateAs::setDialogHook(nullptr); }

    orv::clsCountdown& Countdown() { return frm->Countdown(); }
    std::string Seconds() { return frm->C1EIntervalsLeft(6).Caption(); }
    std::string TemplateBytes() { return platform::ReadFileBytes(templateFile); }

    // The record inside a template file, read back through the program's own reader.
    std::unique_ptr<orv::clsCountdown> Reread() {
        const std::string saved = orv::gsAppDataPath;
        const fs::path scratch = root / ("reread-" + std::to_string(++rereads));
        fs::create_directories(scratch / "Temp");
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        orv::gsAppDataPath = scratch.string();
        EXPECT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(templateFile.string(), false));
        auto c = std::make_unique<orv::clsCountdown>();
        c->setDatabaseLocation((scratch / "Temp").string());
        c->setCountdownFileName(*orv::ModJoinsSkins::TemplateRecordName(templateFile.string()));
        c->Refresh();
        orv::gsAppDataPath = saved;
        return c;
    }

    fs::path templateFile;
    std::unique_ptr<frmCountdownViewer> frm;
    std::vector<std::string> relays;
    int ended = 0;
    int rereads = 0;
    int saveDialogs = 0;
};

std::size_t Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

TEST_F(WindowTest, TheLoadRelaysTheCountdownsEventsInOrderAndEndsWithTheEventCaption) {
    // The file's name and the event caption differ, so the window's caption shows which it is.
    Open({}, "Opening Day");
    // The log is: the first refresh (the defaults), the template path, the record name, the
    // second refresh (the record), and nothing after it. Each refresh ends by moving the window
    // and then the six unit events, seconds first.
    const std::vector<std::string> refreshEnd = {"FormSizeChanged",           "IntervalSecondsDataChanged",
                                                 "IntervalMinutesDataChanged", "IntervalHoursDataChanged",
                                                 "IntervalDaysDataChanged",    "IntervalMonthsDataChanged",
                                                 "IntervalYearsDataChanged"};
    const auto first = std::search(relays.begin(), relays.end(), refreshEnd.begin(), refreshEnd.end());
    ASSERT_NE(first, relays.end());
    const auto between = first + static_cast<std::ptrdiff_t>(refreshEnd.size());
    ASSERT_GE(relays.end() - between, 2);
    EXPECT_EQ(std::vector<std::string>(between, between + 2),
              (std::vector<std::string>{"TemplateFileNameChanged", "CountdownFileNameChanged"}));
    const auto second = std::search(between, relays.end(), refreshEnd.begin(), refreshEnd.end());
    ASSERT_NE(second, relays.end()) << "no second refresh";
    EXPECT_EQ(relays.end() - second, static_cast<std::ptrdiff_t>(refreshEnd.size())) << "events after the second refresh";
    // Inside the second refresh the template path and the record name stay, and the window moves
    // once, at its end.
    const std::vector<std::string> reading(between + 2, second);
    EXPECT_FALSE(reading.empty());
    for (const char* once : {"TemplateFileNameChanged", "CountdownFileNameChanged", "FormSizeChanged"})
        EXPECT_EQ(Count(reading, once), 0u) << once;
    EXPECT_EQ(Count(std::vector<std::string>(relays.begin(), first), "FormSizeChanged"), 0u);
    // The alarm is held back while a record is read; nothing relays DataChanged.
    EXPECT_EQ(Count(relays, "RingAlarm"), 0u);
    EXPECT_EQ(Count(relays, "DataChanged"), 0u);
    // A countdown to a date is not left paused by the load.
    EXPECT_EQ(Count(relays, "PauseChanged"), 0u);
    EXPECT_FALSE(Countdown().Counter().IsPaused());
    // The bordered window's caption is the event caption, written last.
    EXPECT_EQ(frm->Caption(), "Grand Opening");
    EXPECT_EQ(Countdown().CountdownFileName(), "Opening Day.QCD");
    EXPECT_FALSE(Countdown().Template().Dirty());
    EXPECT_TRUE(frm->Timer1().isActive());
    EXPECT_EQ(frm->Timer1().interval(), 1000 + orv::kMillisecondsPastTheSecond);
}

TEST_F(WindowTest, TheBorderlessWindowKeepsItsCaptionEmpty) {
    State().setShowBorder(false);
    Open();
    EXPECT_TRUE(frm->IsBorderless());
    EXPECT_TRUE(frm->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm->Caption(), "");
    // Window lists name it by the title the bordered window has.
    EXPECT_EQ(frm->windowTitle().toStdString(), "Grand Opening");
    EXPECT_FALSE(frm->MenuItem("popMenuShowBorder").isChecked());
}

TEST_F(WindowTest, ARenamedTemplateOpensAsItselfByItsRecordName) {
    templatebuilder::TemplateSpec spec;
    spec.recordName = "Original Name.QCD";
    spec.caption = "Renamed but whole";
    Open(spec, "Renamed Later");
    EXPECT_EQ(Countdown().CountdownFileName(), "Original Name.QCD");
    EXPECT_EQ(Countdown().OrvaneEvent().Caption(), "Renamed but whole");
    EXPECT_EQ(Countdown().Template().FileName(), templateFile.string());
}

TEST_F(WindowTest, TimerModeWaitsPausedAfterTheLoad) {
    templatebuilder::TemplateSpec spec;
    spec.mode = 2;
    Open(spec);
    EXPECT_TRUE(Countdown().Counter().IsPaused());
    EXPECT_EQ(Count(relays, "PauseChanged"), 1u);
}

// The program never makes a file startup.txt in the working folder: one that is there is the
// user's, and the load leaves it.
TEST_F(WindowTest, TheLoadLeavesAStartupFileItDidNotMake) {
    fs::create_directories(dataFolder / "Temp");
    std::ofstream(dataFolder / "Temp" / "startup.txt") << "x";
    Open();
    EXPECT_TRUE(fs::exists(dataFolder / "Temp" / "startup.txt"));
}

// ---- the tick -------------------------------------------------------------------------------

TEST_F(WindowTest, TheTickCountsUnlessTimerModeIsPaused) {
    struct Case {
        const char* name;
        std::int16_t mode;
        bool paused;
        bool counts;
    };
    const std::vector<Case> cases = {{"to a date, running", 1, false, true},
                                     {"to a date, paused", 1, true, true},
                                     {"timer mode, running", 2, false, true},
                                     {"timer mode, paused", 2, true, false}};
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2026, 6, 1, 13, 0, 0);
    Open(spec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Countdown().setMode(c.mode);
        if (Countdown().Counter().IsPaused() != c.paused) Countdown().Counter().Pause();
        Countdown().Counter().setEventDate(platform::DateAdd(platform::DateUnit::Hour, 1, platform::Now()));
        frm->Timer1_Timer();
        const std::string before = Seconds();
        clock.Advance(1);
        frm->Timer1_Timer();
        EXPECT_EQ(Seconds() != before, c.counts) << before << " -> " << Seconds();
        EXPECT_TRUE(frm->Timer1().isActive());
    }
}

// The tick, and the status bar's clock with it, is due just after the wall clock's next whole
// second, re-armed from the clock at every tick: a tick that ran late, or after the clock was
// set or the machine woke up, finds the second again at once.
TEST_F(WindowTest, TheTickAndTheStatusBarClockRunOnTheWallClocksSecond) {
    clock.SetMillisecond(294);
    templatebuilder::TemplateSpec spec;
    spec.statusBar = true;
    Open(spec);
    EXPECT_EQ(frm->Timer1().interval(), 1000 - 294 + orv::kMillisecondsPastTheSecond);
    EXPECT_EQ(frm->Timer1().timerType(), Qt::PreciseTimer);
    int clockTimers = 0;
    for (QTimer* t : frm->StatusBar1().findChildren<QTimer*>()) {
        if (!t->isActive()) continue;
        ++clockTimers;
        EXPECT_EQ(t->interval(), 1000 - 294 + orv::kMillisecondsPastTheSecond);
        EXPECT_EQ(t->timerType(), Qt::PreciseTimer);
    }
    EXPECT_EQ(clockTimers, 2) << "the date and the time";
    for (const int past : {5, 0, 999, 730}) {
        SCOPED_TRACE(past);
        clock.SetMillisecond(past);
        frm->Timer1_Timer();
        EXPECT_TRUE(frm->Timer1().isActive());
        EXPECT_EQ(frm->Timer1().interval(), 1000 - past + orv::kMillisecondsPastTheSecond);
    }
}

// A zone file replaced under the running viewer (Berlin to New York) is followed at the next
// tick: the current time and the time left are those of the new zone.
TEST_F(WindowTest, TheTickFollowsAChangeOfTimeZone) {
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2026, 6, 1, 13, 0, 0);
    Open(spec);
    EXPECT_EQ(Countdown().Counter().HoursLeft(), 1);
    clock.ChangeZone(-6 * 3600);
    clock.Advance(1);
    frm->Timer1_Timer();
    EXPECT_EQ(Countdown().Counter().CurrentDate(), Date::FromParts(2026, 6, 1, 6, 0, 1));
    EXPECT_EQ(Countdown().Counter().HoursLeft(), 6);
    EXPECT_EQ(frm->C1EIntervalsLeft(4).Caption(), "6");
}

TEST_F(WindowTest, TheAlarmRingsInTheTickBeforeThatTicksNumbers) {
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2026, 6, 1, 12, 0, 5);
    Open(spec);
    EXPECT_EQ(Seconds(), "5");
    std::vector<std::string> shownAtAlarm;
    Countdown().events.RingAlarm.connect([&] { shownAtAlarm.push_back(Seconds()); });
    clock.Advance(10);
    frm->Timer1_Timer();
    ASSERT_EQ(shownAtAlarm.size(), 1u);
    EXPECT_EQ(shownAtAlarm[0], "5") << "the numbers of the tick come after the alarm";
    EXPECT_EQ(Seconds(), "5") << "counting up since the event";
    EXPECT_EQ(Count(relays, "RingAlarm"), 1u);
    clock.Advance(1);
    frm->Timer1_Timer();
    EXPECT_EQ(shownAtAlarm.size(), 1u) << "the alarm rings once";
}

// An alarm rings once for an event. After it rang and its window was closed, the commands that
// leave the event date as it was (fonts, layout, units, days as weekdays, the timer tool bar shown
// and hidden) never ring it again, at once or at the ticks after. A new event date does: each
// Start of the timer, also of the same amount in the same second.
TEST_F(WindowTest, OnlyANewEventDateRingsTheAlarmAgain) {
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2026, 6, 1, 12, 0, 5);
    spec.sound = SourceAssets() / "Alarm.wav";
    Open(spec);
    clock.Advance(10);
    frm->Timer1_Timer();
    ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
    orv::frmAlarm::Loaded()->Command1().click();
    for (const char* command : {"popMenuFontsBigger", "popMenuFontsSmaller", "popMenuChangeLayout",
                                "popMenuChangeInterval", "mnuEventDatePopWorkDays", "mnuShowTimerToolbar",
                                "mnuShowTimerToolbar"}) {
        SCOPED_TRACE(command);
        relays.clear();
        frm->MenuItem(command).trigger();
        for (int i = 0; i < 2; ++i) {
            clock.Advance(1);
            frm->Timer1_Timer();
        }
        EXPECT_EQ(Count(relays, "RingAlarm"), 0u);
        EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    }
    EXPECT_EQ(Countdown().Counter().EventDate(), Date::FromParts(2026, 6, 1, 12, 0, 5));
    // A timer of no length, started twice in the same second.
    frm->MenuItem("mnuShowTimerToolbar").trigger();
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start);
        relays.clear();
        orv::ToolBarButton(frm->tbrTimerBar(), "Start").trigger();
        frm->Timer1_Timer();
        EXPECT_EQ(Count(relays, "RingAlarm"), 1u);
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
    }
}

// An alarm rings once for an event, also when the clock goes back after it rang: a clock stepped
// back 2 s (a time sync after resume), set back a year and put right, or the hour that comes again
// when summer time ends (the tick looks at the zone and reads the fall).
TEST_F(WindowTest, AClockThatGoesBackAfterTheAlarmRangNeverRingsItAgain) {
    const struct {
        const char* name;
        std::function<void(fakes::FakeClock&, const std::function<void()>& tick)> move;
    } cases[] = {
        {"two seconds back", [](fakes::FakeClock& c, const auto&) { c.Step(-2); }},
        {"a year back and put right",
         [](fakes::FakeClock& c, const auto& tick) {
             c.Step(-365 * 86400);
             tick();
             c.Step(365 * 86400);
         }},
        {"the autumn hour",
         [](fakes::FakeClock& c, const auto& tick) {
             c.ChangeZone(-3600);
             tick();
             c.Advance(3590);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clock.Set(Date::FromParts(2026, 6, 1, 12, 0, 0));
        templatebuilder::TemplateSpec spec;
        spec.eventDate = Date::FromParts(2026, 6, 1, 12, 0, 5);
        spec.sound = SourceAssets() / "Alarm.wav";
        Open(spec);
        const auto tick = [&] {
            clock.Advance(1);
            frm->Timer1_Timer();
        };
        for (int i = 0; i < 5; ++i) tick();
        ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
        orv::frmAlarm::Loaded()->Command1().click();
        relays.clear();
        k.move(clock, tick);
        for (int i = 0; i < 20; ++i) tick();
        EXPECT_EQ(Count(relays, "RingAlarm"), 0u);
        EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
        CloseWindow();
    }
}

// Asleep across the end of summer time (the clock falls from 03:00 to 02:00 at 01:00 UTC; no tick
// from 01:59:01 summer time until 02:01:35 winter time): an event that came in the repeated hour
// before the fall rings at the first tick after the sleep, once, and counts up from its moment,
// though the local time lies before it again. One after the repeated hour is still ahead: it
// counts down to it and rings when reached.
TEST_F(WindowTest, AnEventPassedWhileAsleepAcrossTheAutumnFallRingsAtWaking) {
    const struct {
        const char* name;
        Date event;
        std::size_t ringsAtWaking;
        std::vector<std::string> atWaking;  // minutes and seconds, since or to the event
    } cases[] = {
        {"in the repeated hour, before the fall", Date::FromParts(2027, 10, 31, 2, 59, 50), 1, {"1", "45"}},
        {"after the repeated hour", Date::FromParts(2027, 10, 31, 3, 0, 30), 0, {"58", "55"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        relays.clear();
        clock.Set(Date::FromParts(2027, 10, 31, 1, 59, 0));
        clock.SetUtcOffset(7200);
        templatebuilder::TemplateSpec spec;
        spec.eventDate = k.event;
        spec.sound = SourceAssets() / "Alarm.wav";
        Open(spec);
        const auto tick = [&] {
            clock.Advance(1);
            frm->Timer1_Timer();
        };
        tick();
        ASSERT_EQ(Count(relays, "RingAlarm"), 0u);
        clock.Set(Date::FromParts(2027, 10, 31, 3, 0, 0));
        clock.ChangeZone(-3600);
        clock.FollowZoneChange();
        clock.Advance(95);
        ASSERT_EQ(clock.Now(), Date::FromParts(2027, 10, 31, 2, 1, 35));
        frm->Timer1_Timer();
        EXPECT_EQ(Count(relays, "RingAlarm"), k.ringsAtWaking);
        EXPECT_EQ((std::vector<std::string>{frm->C1EIntervalsLeft(5).Caption(), Seconds()}), k.atWaking);
        for (int i = 0; i < 3600; ++i) {
            if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1().click();
            tick();
        }
        EXPECT_EQ(Count(relays, "RingAlarm"), 1u);
        CloseWindow();
    }
}

// The tick writes the status export in every mode, also while a timer waits for Start: the file
// says what the window shows, as the timer bar changes it. A tick with the export off gives the
// file back at once (another program showing it may write it from then on), and so does the
// window as it closes.
TEST_F(WindowTest, TheTickExportsWhatTheWindowShowsAlsoWhileATimerWaits) {
    const fs::path status = root / "status.csv";
    templatebuilder::TemplateSpec spec;
    spec.mode = 2;
    spec.customize = [&](orv::clsCountdown& c) {
        c.setTimerString("=0d0h4n49s");
        c.Counter().setSaveToFile(true);
        c.Counter().setSaveFileName(status.string());
        c.Counter().setSaveFormat("5");  // a header line, then the caption and the six numbers
    };
    Open(spec);  // its first tick asks for the path, and the user allows it
    const auto shown = [&] {
        std::string row = frm->c1eEventCaption().Caption();
        for (std::int16_t unit = 1; unit <= 6; ++unit) row += "," + frm->C1EIntervalsLeft(unit).Caption();
        return row;
    };
    const auto written = [&] {
        const std::string bytes = fakes::FileBytes(status);
        const auto row = bytes.find("\r\n");
        return row == std::string::npos ? bytes : bytes.substr(row + 2, bytes.find("\r\n", row + 2) - row - 2);
    };
    const auto tick = [&] {
        clock.Advance(1);
        frm->Timer1_Timer();
    };
    ASSERT_TRUE(orv::TickSteps::WaitsForStart(Countdown()));
    EXPECT_EQ(written(), "Grand Opening,0,0,0,0,4,49") << "a timer never started writes the file";
    EXPECT_EQ(shown(), written());

    orv::ToolBarButton(frm->tbrTimerBar(), "Clear").trigger();
    orv::ToolBarButton(frm->tbrTimerBar(), "NAmount").trigger();
    tick();
    ASSERT_TRUE(orv::TickSteps::WaitsForStart(Countdown()));
    EXPECT_EQ(written(), "Grand Opening,0,0,0,0,1,0");
    EXPECT_EQ(shown(), written());

    const fs::path lock = orv::ExportLockPath(status.string());
    ASSERT_TRUE(fs::exists(lock));
    Countdown().Counter().setSaveToFile(false);
    tick();
    EXPECT_FALSE(fs::exists(lock)) << "the tick with the export off kept the file from another program";
    Countdown().Counter().setSaveToFile(true);
    tick();
    ASSERT_TRUE(fs::exists(lock));
    frm->close();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(fs::exists(lock)) << "the closed window kept the file from another program";
    EXPECT_EQ(Count(relays, "RingAlarm"), 0u);
}

class FixedRandom : public orv::RandomSource {
public:
    void Randomize() override {}
    float Rnd() override {
        const float r = draws.empty() ? 0.0f : draws.front();
        if (!draws.empty()) draws.erase(draws.begin());
        return r;
    }
    std::vector<float> draws;
};

TEST_F(WindowTest, TheMessagesTurnWhenTheirTimeHasCome) {
    FixedRandom random;
    orv::setRandomSource(&random);
    Open();
    Countdown().EventImage().setFileName("Sayings.QMF");  // the extension in capitals counts
    auto rotation = std::make_shared<orv::clsMessage>();
    rotation->Messages().Add(std::nullopt, 2, "  first  ");
    rotation->Messages().Add(std::int16_t{2}, 0, "second");
    rotation->Messages().Add(std::int16_t{3}, 5, "third");
    orv::gclsMessage = rotation;
    orv::gvMessageIndex = 1;
    rotation->setTimeNextMessage(platform::Now());

    const std::string before = frm->c1eImage().Caption();
    frm->Timer1_Timer();  // not later than the due time: no turn
    EXPECT_EQ(frm->c1eImage().Caption(), before);

    random.draws = {0.5f};  // the next position: 2 of 3
    clock.Advance(1);
    frm->Timer1_Timer();
    EXPECT_EQ(frm->c1eImage().Caption(), "first");
    EXPECT_EQ(orv::gvMessageIndex, 2);
    // The due time comes from the message that the next turn shows (0 minutes: at once).
    EXPECT_EQ(rotation->TimeNextMessage(), platform::Now());

    random.draws = {0.9f};
    clock.Advance(1);
    frm->Timer1_Timer();
    EXPECT_EQ(frm->c1eImage().Caption(), "second");
    EXPECT_EQ(rotation->TimeNextMessage(), platform::DateAdd(platform::DateUnit::Minute, 5, platform::Now()));

    orv::gclsMessage.reset();
    orv::setRandomSource(nullptr);
}

TEST_F(WindowTest, AMissingOrEmptyMessageListIsSkippedQuietly) {
    Open();
    Countdown().EventImage().setFileName("Sayings.qmf");
    for (bool loadedEmpty : {false, true}) {
        SCOPED_TRACE(loadedEmpty ? "empty list" : "no list");
        orv::gclsMessage = loadedEmpty ? std::make_shared<orv::clsMessage>() : nullptr;
        orv::gvMessageIndex = 1;
        notifier.clear();
        for (int i = 0; i < 3; ++i) {
            clock.Advance(1);
            frm->Timer1_Timer();
        }
        EXPECT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().text;
        EXPECT_TRUE(frm->Timer1().isActive());
    }
    orv::gclsMessage.reset();
}

// A template whose message list holds no message: loading it shows at most the one box of the
// list's reading, naming the template, and the ticks show none.
TEST_F(WindowTest, AMessageListWithoutAMessageCostsAtMostOneBox) {
    const fs::path list = root / "lists" / "Sayings.qmf";
    fs::create_directories(list.parent_path());
    for (const std::string contents : {"", "no minutes\r\n", "abc/Text\r\n"}) {
        SCOPED_TRACE(contents);
        std::ofstream(list, std::ios::binary | std::ios::trunc) << contents;
        templatebuilder::TemplateSpec spec;
        spec.picture = list;
        notifier.clear();
        Open(spec);
        for (int i = 0; i < 3; ++i) {
            clock.Advance(61);
            frm->Timer1_Timer();
        }
        ASSERT_LE(notifier.boxes.size(), 1u) << notifier.boxes.back().text;
        if (!notifier.boxes.empty()) {
            EXPECT_NE(notifier.boxes[0].text.find("Sayings.qmf in " + templateFile.string()), std::string::npos)
                << notifier.boxes[0].text;
        }
        // A list of no bytes is no part of the template: the picture shows as missing.
        EXPECT_EQ(frm->c1eImage().Caption(), contents.empty() ? "Event Image" : "");
        EXPECT_TRUE(frm->Timer1().isActive());
        frm.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
    orv::gclsMessage.reset();
}

// A countdown that names a picture and a sound without contents (empty files when its template
// was made): the template keeps both names with size 0, and opened, neither part is unpacked; the
// picture's place shows its placeholder and the alarm rings with the program's own sound.
TEST_F(WindowTest, ANamedPictureAndSoundWithoutContentsShowThePlaceholderAndRingTheProgramsSound) {
    fs::copy_file(SourceAssets() / "Alarm.wav", app / "Alarm.wav");
    const fs::path parts = root / "parts";
    fs::create_directories(parts);
    templatebuilder::TemplateSpec spec;
    spec.picture = parts / "Beach.png";
    spec.sound = parts / "Bell.mp3";
    for (const fs::path& empty : {spec.picture, spec.sound}) std::ofstream(empty, std::ios::binary);
    Open(spec);
    // Picture: size 0, a name of 9 bytes; sound: size 0, a name of 8 bytes; no logo.
    const std::string bytes = TemplateBytes();
    EXPECT_EQ(bytes.substr(40, 54), std::string("0        9        0        8        0        0        "));
    EXPECT_TRUE(bytes.ends_with("Beach.pngBell.mp3"));

    EXPECT_FALSE(fs::exists(fs::path(orv::WorkingFolder()) / "Beach.png"));
    EXPECT_FALSE(fs::exists(fs::path(orv::WorkingFolder()) / "Bell.mp3"));
    EXPECT_EQ(Countdown().EventImage().FileName(), "Beach.png");
    EXPECT_TRUE(frm->c1eImage().Picture().isNull());
    EXPECT_EQ(frm->c1eImage().Caption(), "Event Image");

    frm->MenuItem("popMenuPlayAlarm").trigger();
    ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
    ASSERT_EQ(services.sound.played.size(), 1u);
    EXPECT_EQ(fs::path(services.sound.played.front().second), app / "Alarm.wav");
    EXPECT_EQ(orv::frmAlarm::Loaded()->lblErr().text().toStdString(), "");
}

// ---- the HTML status page -----------------------------------------------------------------------

class HtmlPageTest : public WindowTest {
protected:
    ~HtmlPageTest() override {
        orv::gclsMessage.reset();
        orv::gvMessageIndex.reset();
        orv::setRandomSource(nullptr);
    }

    // The lines of the HTML page that the next tick writes.
    std::vector<std::string> ExportedPage() {
        const fs::path page = root / "status.html";
        Countdown().Counter().setSaveToFile(true);
        Countdown().Counter().setSaveFileName(page.string());
        Countdown().Counter().setSaveFormat("1");
        clock.Advance(1);
        frm->Timer1_Timer();  // the user is asked once for the path and allows it
        std::vector<std::string> lines;
        const std::string bytes = platform::ReadFileBytes(page);
        for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        return lines;
    }

    // The colour of an attribute ("bgcolor" or "color") in a line of the page: "#RRGGBB".
    static std::string PageColour(const std::string& line, const std::string& attribute) {
        const std::size_t at = line.find(" " + attribute + "=");
        if (at == std::string::npos) {
            ADD_FAILURE() << "no " << attribute << " in " << line;
            return {};
        }
        std::size_t from = at + attribute.size() + 2;
        if (from < line.size() && line[from] == '"') ++from;
        return line.substr(from, 7);
    }
    static std::string Hex(const QColor& colour) { return colour.name(QColor::HexRgb).toUpper().toStdString(); }

    // What a panel paints: its back colour a few pixels inside its border, and the pen of its
    // text (small text is smoothed, so few of its pixels are the pen's own colour).
    static std::string Back(orv::ElasticPanel& panel) { return Hex(panel.grab().toImage().pixelColor(4, 4)); }
    static std::string Pen(const orv::ElasticPanel& panel) { return Hex(orv::OleColorToQColor(panel.ForeColor())); }

    static constexpr std::size_t kHeaderLines = 7;
    static constexpr std::size_t kPictureLine = kHeaderLines + 3;   // the picture cell's contents
    static constexpr std::size_t kFirstUnitLine = kHeaderLines + 16;
};

// Templates keep most colours as system colours (a new countdown's panels are the window
// background and the window text): the page gives each the colour the panels paint, not the
// bits of its index.
TEST_F(HtmlPageTest, ThePageHasTheColoursTheWindowPaints) {
    const auto systemColour = [](std::uint32_t index) { return static_cast<std::int32_t>(0x80000000u | index); };
    templatebuilder::TemplateSpec spec;
    spec.customize = [&](orv::clsCountdown& c) {
        c.OrvaneEvent().setBackColor(systemColour(13));  // highlight
        c.OrvaneEvent().setForeColor(systemColour(14));  // highlight text
        c.EventDate().setForeColor(systemColour(17));    // grey text
    };
    Open(spec);
    ASSERT_EQ(Countdown().Interval().BackColor(), -2147483643) << "the window background";
    ASSERT_EQ(Countdown().Interval().ForeColor(), -2147483640) << "the window text";
    const std::vector<std::string> page = ExportedPage();
    ASSERT_EQ(page.size(), kFirstUnitLine + 6 * 4 + 3 + 6 + 2);

    orv::ElasticPanel& caption = frm->c1eEventCaption();
    // The outer table, the caption cell and the date cell take the caption panel's back colour.
    for (const std::size_t line : {kHeaderLines, kHeaderLines + 4, kHeaderLines + 8})
        EXPECT_EQ(PageColour(page[line], "bgcolor"), Back(caption)) << page[line];
    EXPECT_EQ(Back(caption), "#3399FF");
    EXPECT_EQ(PageColour(page[kHeaderLines + 5], "color"), Pen(caption)) << page[kHeaderLines + 5];
    EXPECT_EQ(Pen(caption), "#FFFFFF");
    EXPECT_EQ(PageColour(page[kHeaderLines + 9], "color"), Pen(frm->c1eEventDate())) << page[kHeaderLines + 9];
    EXPECT_EQ(Pen(frm->c1eEventDate()), "#6D6D6D");
    for (std::int16_t unit = 1; unit <= 6; ++unit) {
        const std::size_t cell = kFirstUnitLine + 4 * static_cast<std::size_t>(unit - 1) + 1;
        orv::ElasticPanel& number = frm->C1EIntervalsLeft(unit);
        EXPECT_EQ(PageColour(page[cell], "bgcolor"), Back(number)) << page[cell];
        EXPECT_EQ(Back(number), "#FFFFFF");
        EXPECT_EQ(PageColour(page[cell + 1], "color"), Pen(number)) << page[cell + 1];
        EXPECT_EQ(Pen(number), "#000000");
    }
}

// A message list in place of the event picture: the picture cell holds the message on show, as
// text, where a picture has its one <img> line.
TEST_F(HtmlPageTest, ThePictureCellHoldsTheMessageOnShow) {
    FixedRandom random;
    orv::setRandomSource(&random);
    random.draws = {0.0f, 0.9f};  // the load shows message 1, message 2 comes next
    const fs::path list = root / "lists" / "Sayings.qmf";
    fs::create_directories(list.parent_path());
    std::ofstream(list, std::ios::binary) << "1/Fish & <Chips>\r\n1/ \"Soon\" \r\n";
    templatebuilder::TemplateSpec spec;
    spec.picture = list;
    Open(spec);
    ASSERT_EQ(frm->c1eImage().Caption(), "Fish & <Chips>");

    std::vector<std::string> page = ExportedPage();
    ASSERT_EQ(page.size(), kFirstUnitLine + 6 * 4 + 3 + 6 + 2) << "the lines of a page with a picture";
    EXPECT_EQ(page[kPictureLine - 1], R"(<td width="50%" rowspan="3" height="231">)");
    EXPECT_EQ(page[kPictureLine], "Fish &amp; &lt;Chips&gt;</td>");
    EXPECT_EQ(page[kPictureLine + 1].rfind(R"(<td width="50%" height="54" bgcolor=")", 0), 0u)
        << page[kPictureLine + 1];
    for (const std::string& line : page) EXPECT_EQ(line.find("Sayings"), std::string::npos) << line;

    // The next message shows after a minute; the page follows what the window shows.
    clock.Advance(60);
    frm->Timer1_Timer();
    ASSERT_EQ(frm->c1eImage().Caption(), "\"Soon\"");
    page = ExportedPage();
    ASSERT_GT(page.size(), kPictureLine);
    EXPECT_EQ(page[kPictureLine], "&quot;Soon&quot;</td>");
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(WindowTest, ClosingAnUnmovedUnchangedWindowSavesNothing) {
    Open();
    frm->show();
    const std::string before = TemplateBytes();
    const auto written = fs::last_write_time(templateFile);
    frm->SaveAsClosing();
    EXPECT_EQ(TemplateBytes(), before);
    EXPECT_EQ(fs::last_write_time(templateFile), written);
}

// A record whose window size no screen can show (none, or more than any screen) opens a window
// that can be seen and taken hold of, on the screen.
TEST_F(WindowTest, AWindowSizeNoScreenCanShowOpensAUsableWindow) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const std::int32_t size : {-90000, 0, 2147483647}) {
        SCOPED_TRACE(size);
        templatebuilder::TemplateSpec spec;
        spec.left = 1500;
        spec.top = 1500;
        spec.width = size;
        spec.height = size;
        Open(spec);
        frm->show();
        const QRect window = frm->geometry();
        EXPECT_GE(window.width(), orv::kLeastSide);
        EXPECT_GE(window.height(), orv::kLeastSide);
        EXPECT_TRUE(screen.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                             << window.height();
        frm.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
}

TEST_F(WindowTest, MovingTheWindowByOnePixelSavesTheNewPlace) {
    templatebuilder::TemplateSpec spec;
    spec.left = 1500;
    Open(spec);
    frm->show();
    frm->move(frm->pos() + QPoint(1, 0));
    frm->SaveAsClosing();
    EXPECT_EQ(Reread()->Form().Left(), 1515);
    EXPECT_EQ(State().LastOpenTemplate(), templateFile.string());
}

// On a desktop that places windows itself (Wayland) the place Qt reads is not the window's (it
// reads 0, 0 there): the stored place is kept, so a countdown that nobody changed is not written,
// wherever its place lies; a new size is still saved, with the stored place.
TEST_F(WindowTest, WhereTheDesktopPlacesWindowsTheStoredPlaceIsKept) {
    const fakes::WaylandDesktop wayland;
    templatebuilder::TemplateSpec spec;
    spec.left = 90000;  // off every screen here
    spec.top = 1500;
    Open(spec);
    frm->show();
    frm->move(0, 0);
    const std::string before = TemplateBytes();
    const auto written = fs::last_write_time(templateFile);
    frm->SaveAsClosing();
    EXPECT_EQ(TemplateBytes(), before);
    EXPECT_EQ(fs::last_write_time(templateFile), written);
    CloseWindow();

    Open(spec);
    frm->show();
    frm->setGeometry(0, 0, frm->width() + 1, frm->height());
    frm->SaveAsClosing();
    const auto saved = Reread();
    EXPECT_EQ(saved->Form().Left(), 90000);
    EXPECT_EQ(saved->Form().Top(), 1500);
    EXPECT_EQ(saved->Form().Width(), spec.width + 15);
    EXPECT_EQ(saved->Form().Height(), spec.height);
}

TEST_F(WindowTest, AChangedCountdownIsSavedWhenTheWindowCloses) {
    Open();
    frm->show();
    frm->popMenuChangeLayout_Click();
    frm->SaveAsClosing();
    EXPECT_EQ(Reread()->ViewFormat(), 2);
    // The closing steps run once, whoever asks first.
    const std::string bytes = TemplateBytes();
    frm->SaveAsClosing();
    EXPECT_EQ(TemplateBytes(), bytes);
}

TEST_F(WindowTest, CloseAndShowBorderSaveAChangedCountdownAsClosingDoes) {
    for (const char* command : {"popRunMenuClsoe", "popMenuShowBorder"}) {
        SCOPED_TRACE(command);
        Open();
        frm->show();
        frm->popMenuChangeInterval_Click();
        frm->MenuItem(command).trigger();
        EXPECT_EQ(Reread()->IntervalPosition(), 2);
        frm.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
    // Show Border in the bordered window stores "False" and tells the user; both end the program.
    EXPECT_FALSE(State().ShowBorder());
    EXPECT_TRUE(BoxShown("You will need to restart program for changes to take effect."));
    EXPECT_EQ(ended, 2);
}

TEST_F(WindowTest, ClosingTheWindowClosesTheAlarmWindowAndEveryOtherAndEndsTheProgram) {
    Open();
    frm->show();
    frm->popMenuChangeLayout_Click();
    frm->MenuItem("popMenuPlayAlarm").trigger();
    ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
    QWidget other;
    other.show();
    // The alarm window refuses to close by itself: closing the countdown window closes it too.
    EXPECT_TRUE(frm->close());
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Reread()->ViewFormat(), 2);
    // Whatever asks again, the program closes once.
    frm->CloseProgram();
    EXPECT_EQ(ended, 1);
}

TEST_F(WindowTest, ASaveThatKeepsTheWindowOpenLeavesItTickingAndSavingAtItsClose) {
    // The session manager's request to save may be followed by a cancelled log-out.
    Open();
    frm->show();
    frm->popMenuChangeLayout_Click();
    frm->SaveKeepingOpen();
    EXPECT_EQ(Reread()->ViewFormat(), 2);
    EXPECT_TRUE(frm->Timer1().isActive());
    frm->popMenuChangeInterval_Click();
    frm->close();
    EXPECT_EQ(Reread()->IntervalPosition(), 2);
    EXPECT_EQ(ended, 1);
}

TEST(PlaceOnScreens, APlaceOffEveryScreenComesOntoTheNearestWholeAndAnyOtherStays) {
    using orv::ScreenArea;
    // Two screens side by side, the work areas without a panel along the bottom.
    const std::vector<ScreenArea> two = {{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740)},
                                         {QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1280, 1000)}};
    const std::vector<ScreenArea> one = {two.front()};
    struct Case {
        const char* name;
        std::vector<ScreenArea> screens;
        QRect window, placed;
    };
    const std::vector<Case> cases = {
        {"on the first screen", two, QRect(100, 100, 600, 400), QRect(100, 100, 600, 400)},
        {"across both screens", two, QRect(800, 50, 600, 400), QRect(800, 50, 600, 400)},
        {"on the second screen", two, QRect(1700, 600, 604, 400), QRect(1700, 600, 604, 400)},
        {"second screen gone", one, QRect(1700, 600, 604, 400), QRect(420, 340, 604, 400)},
        {"title bar hanging off the right", one, QRect(966, 100, 604, 400), QRect(420, 100, 604, 400)},
        {"title bar above the top", one, QRect(100, -30, 600, 400), QRect(100, 0, 600, 400)},
        {"far to the left and up", two, QRect(-5000, -5000, 600, 400), QRect(0, 0, 600, 400)},
        {"larger than the screen", one, QRect(3000, 0, 2000, 1000), QRect(0, 0, 1024, 740)},
        {"no screens", {}, QRect(5000, 5000, 10, 10), QRect(5000, 5000, 10, 10)},
        // Sizes that no screen can show: a new countdown's size (0.6 of the screen's width, 0.6 of
        // that high) for a side too short to use, the work area's for a side longer than the
        // screen; the place then follows the usual rule.
        {"no size at all", one, QRect(100, 100, 1, 1), QRect(100, 100, 614, 368)},
        {"too narrow", one, QRect(100, 100, 47, 400), QRect(100, 100, 614, 400)},
        {"just wide enough", one, QRect(100, 100, 48, 48), QRect(100, 100, 48, 48)},
        {"far too large", one, QRect(100, 100, 10000000, 10000000), QRect(0, 0, 1024, 740)},
        {"too tall for any screen", two, QRect(1100, 10, 600, 5000), QRect(1100, 0, 600, 1000)},
        {"wider than one screen, across both", two, QRect(100, 50, 2000, 400), QRect(100, 50, 2000, 400)},
        {"no size off every screen", two, QRect(9000, 100, 1, 1), QRect(1536, 100, 768, 461)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orv::PlaceOnScreens(c.window, c.screens), c.placed);
    }
}

// A size that does not fit the work area with the window manager's frame (a title bar 20 pixels
// high, borders of 1 and a bottom edge of 5) is made smaller, and the window placed so that its
// whole frame lies in the work area: the title bar stays on the screen, and with it the means to
// move and close the window.
TEST(PlaceOnScreens, ASizeThatDoesNotFitWithItsFrameShrinksAndTheWholeFrameComesOnTheScreen) {
    using orv::ScreenArea;
    const std::vector<ScreenArea> one = {{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740)}};
    const std::vector<ScreenArea> two = {one.front(), {QRect(1024, 0, 1600, 900), QRect(1024, 0, 1600, 900)}};
    const QMargins frame(1, 20, 1, 5);
    // A work area 100 pixels wide (high) and a frame 60 + 60 pixels across (down) it.
    const std::vector<ScreenArea> narrow = {{QRect(0, 0, 100, 768), QRect(0, 0, 100, 768)}};
    const std::vector<ScreenArea> low = {{QRect(0, 0, 1024, 100), QRect(0, 0, 1024, 100)}};
    const QMargins wide(60, 20, 60, 5), tall(1, 60, 1, 60);
    struct Case {
        const char* name;
        std::vector<ScreenArea> screens;
        QMargins frame;
        QRect window, placed;
    };
    const std::vector<Case> cases = {
        {"fits with its frame", one, frame, QRect(100, 100, 600, 400), QRect(100, 100, 600, 400)},
        {"exactly fits with its frame", one, frame, QRect(1, 20, 1022, 715), QRect(1, 20, 1022, 715)},
        {"larger than the screen", one, frame, QRect(3000, 0, 2000, 1000), QRect(1, 20, 1022, 715)},
        {"the screen's size, brought back", one, frame, QRect(0, 0, 1024, 740), QRect(1, 20, 1022, 715)},
        {"on the screen, taller than it", one, frame, QRect(100, 100, 600, 900), QRect(100, 20, 600, 715)},
        {"on the screen, taller than it, no frame", one, {}, QRect(100, 100, 600, 900), QRect(100, 0, 600, 740)},
        {"on the screen, wider than it", one, frame, QRect(300, 100, 1100, 400), QRect(1, 100, 1022, 400)},
        {"the default window at scale 2 on the second screen", two, frame, QRect(1124, 100, 1242, 914),
         QRect(1124, 20, 1242, 875)},
        {"too tall for the first, fits the second", two, frame, QRect(1100, 50, 600, 800), QRect(1100, 50, 600, 800)},
        // A frame wider (taller) than the work area: the client area keeps its one pixel, and the
        // frame's left (top) edge comes to the work area's, never beyond it.
        {"a frame wider than the work area", narrow, wide, QRect(70, 100, 300, 400), QRect(60, 100, 1, 400)},
        {"a frame taller than the work area", low, tall, QRect(100, 70, 400, 300), QRect(100, 60, 400, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orv::PlaceOnScreens(c.window, c.screens, c.frame), c.placed);
    }
}

// A place kept from a larger screen (or from a smaller DPI, which makes Qt's pixels fewer) leaves
// a window whose top edge lies on the screen with the rest below or beside it: it comes back whole
// on its screen, frame and all. A window that lies whole on the screens keeps its place, also over
// a panel, and spread over two screens.
TEST(PlaceOnScreens, AWindowPartlyOffTheScreensComesBackWholeAndAWholeOneStays) {
    using orv::ScreenArea;
    // 1920 by 1080 at 144 dots per inch is 1280 by 720 of Qt's pixels, as a screen of that size is.
    const std::vector<ScreenArea> small = {{QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720)}};
    const std::vector<ScreenArea> panel = {{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740)}};
    // A short screen beside a tall one: below the short one's bottom edge lies no screen.
    const std::vector<ScreenArea> two = {{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)},
                                         {QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1280, 1000)}};
    const QMargins frame(1, 20, 1, 5);
    struct Case {
        const char* name;
        std::vector<ScreenArea> screens;
        QMargins frame;
        QRect window, placed;
    };
    const std::vector<Case> cases = {
        {"closed at 300, 600 on a larger screen", small, {}, QRect(300, 600, 601, 417), QRect(300, 303, 601, 417)},
        {"the same with a frame", small, frame, QRect(300, 600, 601, 417), QRect(300, 298, 601, 417)},
        {"only the frame's bottom edge below the screen", panel, frame, QRect(100, 360, 600, 405),
         QRect(100, 330, 600, 405)},
        {"only the frame's left edge beside the screen", panel, frame, QRect(0, 100, 600, 400), QRect(1, 100, 600, 400)},
        {"across both, below the short screen", two, {}, QRect(800, 600, 600, 300), QRect(1024, 600, 600, 300)},
        {"whole on the smaller screen", small, frame, QRect(300, 200, 601, 417), QRect(300, 200, 601, 417)},
        {"whole on the screen, over the panel", panel, frame, QRect(100, 320, 600, 440), QRect(100, 320, 600, 440)},
        {"whole over both screens", two, frame, QRect(800, 300, 600, 400), QRect(800, 300, 600, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orv::PlaceOnScreens(c.window, c.screens, c.frame), c.placed);
    }
}

// What of a window's geometry the closing takes as the user's: a move or a size change on a
// desktop that gave the window what the program asked for, never what the desktop did by itself
// (its own place for a new window, a tile and the layouts after it, full screen), and no place on
// a desktop that does not tell it (Wayland). A desktop that tells whether it floats the window
// (i3) is taken at its word: what it gave a window it floats is its own, a change after it the
// user's, and nothing is the user's on a tile, whatever its size.
TEST(UserChangesOf, OnlyWhatTheUserChangedIsTheUsers) {
    using orv::UserChanges;
    const QRect asked(100, 100, 600, 400);
    const QRect tile(2, 18, 1020, 745);
    const QRect placedThere(300, 200, 600, 400);
    struct Case {
        const char* name;
        QRect placed, now;
        bool placeReadable;
        UserChanges expected;
        std::optional<bool> laidOut = std::nullopt;  // what the desktop tells
    };
    const QRect floated(312, 218, 500, 300);
    const std::vector<Case> cases = {
        {"nobody changed it", asked, asked, true, {}},
        {"moved by a pixel", asked, QRect(101, 100, 600, 400), true, {true, false}},
        {"made one pixel taller", asked, QRect(100, 100, 600, 401), true, {false, true}},
        {"maximized", asked, QRect(0, 0, 1024, 740), true, {true, true}},
        {"sized from its left edge", asked, QRect(50, 100, 650, 400), true, {true, true}},
        {"tiled as it came on the screen", tile, tile, true, {}},
        {"a half tile once a second window came", tile, QRect(2, 18, 508, 745), true, {}},
        {"full screen as it came on the screen", QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), true, {}},
        {"placed by the desktop as it came on the screen", placedThere, placedThere, true, {}},
        {"moved by the user after the desktop placed it", placedThere, QRect(320, 200, 600, 400), true, {true, false}},
        {"moved back where the program asked", placedThere, asked, true, {}},
        {"a place the desktop does not tell", QRect(0, 0, 600, 400), QRect(0, 0, 600, 400), false, {}},
        {"sized where the place is not told", QRect(0, 0, 600, 400), QRect(0, 0, 700, 500), false, {false, true}},
        {"a place that reads otherwise where it is not told", QRect(0, 0, 600, 400), QRect(40, 30, 600, 400), false,
         {}},
        {"floated from a tile at a size of the desktop's", floated, floated, true, {}, false},
        {"sized once floated", floated, QRect(312, 218, 520, 300), true, {false, true}, false},
        {"moved once floated", floated, QRect(400, 218, 500, 300), true, {true, false}, false},
        {"floated, then moved and sized", floated, QRect(10, 20, 600, 400), true, {true, true}, false},
        {"a tile of the very size asked for", QRect(2, 18, 600, 400), QRect(2, 18, 600, 400), true, {}, true},
        {"tiled again by the user's toggle", floated, tile, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserChanges got = orv::UserChangesOf(asked, c.placed, c.now, c.placeReadable, c.laidOut);
        EXPECT_EQ(got.place, c.expected.place);
        EXPECT_EQ(got.size, c.expected.size);
    }
}

// ---- menu commands ----------------------------------------------------------------------------

TEST_F(WindowTest, ChangeLayoutAndChangeIntervalCycle) {
    Open();
    struct Case {
        std::int16_t from, layout, interval;
    };
    for (const Case& c : std::vector<Case>{{9, 10, 1}, {10, 1, 1}, {11, 1, 1}, {0, 1, 1}, {-3, -2, -2}, {3, 4, 1},
                                           {2, 3, 3}}) {
        SCOPED_TRACE(c.from);
        Countdown().setViewFormat(c.from);
        Countdown().Template().setDirty(false);
        frm->MenuItem("popMenuChangeLayout").trigger();
        EXPECT_EQ(Countdown().ViewFormat(), c.layout);
        EXPECT_TRUE(Countdown().Template().Dirty());
        Countdown().setIntervalPosition(c.from);
        frm->MenuItem("popMenuChangeInterval").trigger();
        EXPECT_EQ(Countdown().IntervalPosition(), c.interval);
    }
}

TEST_F(WindowTest, SmallerStopsAboveOnePointAndBiggerHasNoLimit) {
    Open();
    for (auto [size, smaller] : std::vector<std::pair<float, float>>{{3.f, 2.f}, {2.5f, 1.5f}, {2.f, 2.f}, {1.5f, 1.5f},
                                                                     {1.f, 1.f}}) {
        SCOPED_TRACE(size);
        Countdown().OrvaneEvent().setFontsize(size);
        Countdown().IntervalCaption().setFontsize(size);
        Countdown().Template().setDirty(false);
        frm->MenuItem("popMenuFontsSmaller").trigger();
        EXPECT_EQ(Countdown().OrvaneEvent().Fontsize(), smaller);
        EXPECT_EQ(Countdown().IntervalCaption().Fontsize(), smaller);
        EXPECT_TRUE(Countdown().Template().Dirty());
    }
    Countdown().EventDate().setFontsize(200.f);
    frm->MenuItem("popMenuFontsBigger").trigger();
    EXPECT_EQ(Countdown().EventDate().Fontsize(), 201.f);
    EXPECT_EQ(Countdown().OrvaneEvent().Fontsize(), 2.f);
    // The bordered window takes the event caption again whenever its font changes.
    frm->setCaption("something else");
    frm->MenuItem("popMenuFontsBigger").trigger();
    EXPECT_EQ(frm->Caption(), "Grand Opening");
}

TEST_F(WindowTest, WorkDaysAndTheTimerToolbarToggle) {
    Open();
    QAction& workDays = frm->MenuItem("mnuEventDatePopWorkDays");
    EXPECT_FALSE(workDays.isChecked());
    workDays.trigger();
    EXPECT_TRUE(workDays.isChecked());
    EXPECT_TRUE(Countdown().Interval().WorkDaysVisible());
    EXPECT_TRUE(Countdown().Counter().IntervalWorkDays());
    workDays.trigger();
    EXPECT_FALSE(Countdown().Interval().WorkDaysVisible());
    EXPECT_FALSE(Countdown().Counter().IntervalWorkDays());
    EXPECT_TRUE(Countdown().Template().Dirty());

    QAction& toolbar = frm->MenuItem("mnuShowTimerToolbar");
    toolbar.trigger();
    EXPECT_EQ(Countdown().Mode(), 2);
    EXPECT_FALSE(frm->tbrTimerBar().isHidden());
    toolbar.trigger();
    EXPECT_EQ(Countdown().Mode(), 1);
    EXPECT_TRUE(frm->tbrTimerBar().isHidden());
}

// Timer mode moves only the counter: the countdown's own event date comes back when timer mode
// is left, in the same run and after a save and a reopen in timer mode; a timer that was never
// started does not ring when the countdown opens.
TEST_F(WindowTest, TimerModeKeepsTheEventDateThroughASaveAndAReopen) {
    templatebuilder::TemplateSpec spec;
    const Date event = Date::FromParts(2101, 1, 1);
    spec.eventDate = event;
    Open(spec);
    frm->show();
    QAction* toolbar = &frm->MenuItem("mnuShowTimerToolbar");
    toolbar->trigger();
    ASSERT_EQ(Countdown().Mode(), 2);
    toolbar->trigger();
    EXPECT_EQ(Countdown().Mode(), 1);
    EXPECT_EQ(Countdown().Counter().EventDate(), event) << "left in the same run";

    toolbar->trigger();
    frm->SaveAsClosing();
    EXPECT_EQ(Reread()->Mode(), 2);
    frm.reset();
    orv::modOrvaneViewer::ReleaseWorkingFolder();

    // Reopened in timer mode, with the timer all zeros: no alarm.
    clock.Advance(3600);
    relays.clear();
    ASSERT_NE(orv::modOrvaneViewer::Main(templateFile.string()), orv::modOrvaneViewer::StartResult::EndProgram);
    frm = std::make_unique<frmCountdownViewer>();
    frm->relayLog = [this](const char* name) { relays.emplace_back(name); };
    frm->Form_Load();
    frm->show();
    frm->Timer1_Timer();
    EXPECT_EQ(Countdown().Mode(), 2);
    EXPECT_EQ(Count(relays, "RingAlarm"), 0u) << "a timer never started rang on opening";
    toolbar = &frm->MenuItem("mnuShowTimerToolbar");
    toolbar->trigger();
    EXPECT_EQ(Countdown().Counter().EventDate(), event) << "left after a reopen";
    frm->SaveAsClosing();
    const auto saved = Reread();
    EXPECT_EQ(saved->Mode(), 1);
    EXPECT_EQ(saved->Counter().EventDate(), event);
}

// The program folder's templates stay as shipped: the viewer opens, saves and remembers a copy
// in the user's Countdowns folder, made the first time and used from then on.
TEST_F(WindowTest, TheShippedTemplatesAreOpenedAsTheUsersOwnCopy) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Shipped";
    for (const char* name : {"Default.QC6", "Demo.QC6"}) MakeTemplate(app / "Templates" / name, spec);
    const std::string shippedDefault = platform::ReadFileBytes(app / "Templates" / "Default.QC6");
    const std::string shippedDemo = platform::ReadFileBytes(app / "Templates" / "Demo.QC6");
    const struct {
        std::string commandLine;
        const char* name;
    } cases[] = {{"", "Default.QC6"}, {(app / "Templates" / "Demo.QC6").string(), "Demo.QC6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = dataFolder / "Countdowns" / c.name;
        for (const int layout : {2, 3}) {
            OpenFile(c.commandLine);
            EXPECT_EQ(templateFile, copy);
            EXPECT_EQ(Countdown().ViewFormat(), static_cast<std::int16_t>(layout - 1)) << "the copy keeps the user's last change";
            frm->show();
            frm->popMenuChangeLayout_Click();
            frm->SaveAsClosing();
            EXPECT_EQ(Reread()->ViewFormat(), static_cast<std::int16_t>(layout));
            EXPECT_EQ(State().LastOpenTemplate(), copy.string());
            CloseWindow();
        }
    }
    EXPECT_EQ(platform::ReadFileBytes(app / "Templates" / "Default.QC6"), shippedDefault);
    EXPECT_EQ(platform::ReadFileBytes(app / "Templates" / "Demo.QC6"), shippedDemo);
    EXPECT_EQ(saveDialogs, 0);
}

// The copy of a shipped template is made by the safe write: a disk that fills up while it is
// made leaves no copy at all (a part of one would block every later start), and the viewer
// opens the shipped template itself after the box that says why.
TEST_F(WindowTest, ACopyOfAShippedTemplateThatCannotBeFinishedLeavesNothing) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Shipped";
    const fs::path shipped = MakeTemplate(app / "Templates" / "Default.QC6", spec);
    const fs::path copy = dataFolder / "Countdowns" / "Default.QC6";
    platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
        if (step == platform::WriteStep::Flush && target == copy)
            throw platform::FileError(platform::err::DiskFull, ENOSPC);
    });
    OpenFile("");
    platform::testing::setWriteStepHook(nullptr);
    EXPECT_EQ(templateFile, shipped);
    EXPECT_EQ(Countdown().OrvaneEvent().Caption(), "Shipped");
    EXPECT_TRUE(BoxShown(platform::StandardDescription(platform::err::DiskFull)));
    EXPECT_TRUE(fs::is_empty(dataFolder / "Countdowns")) << "a part of the copy was left";
}

// A per-user copy of a shipped template that cannot be read (cut short, as a crash or a full
// disk left it while an earlier version copied it): the viewer says so and offers to make it
// again from the shipped one. Yes keeps the damaged file beside it under another name and opens
// the new copy; nothing is lost and the program starts. No leaves both as they are.
TEST_F(WindowTest, ADamagedCopyOfAShippedTemplateIsMadeAgainAndTheDamagedOneKept) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Shipped";
    const fs::path shipped = MakeTemplate(app / "Templates" / "Default.QC6", spec);
    const std::string original = platform::ReadFileBytes(shipped);
    const fs::path copy = dataFolder / "Countdowns" / "Default.QC6";
    fs::create_directories(copy.parent_path());
    const auto damage = [&](std::size_t length) {
        const std::string cut = original.substr(0, length);
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << cut;
        return cut;
    };
    const auto question = [&]() -> const fakes::RecordingNotifier::Box* {
        for (const auto& b : notifier.boxes)
            if (b.style.buttons == platform::MsgButtons::YesNo) return &b;
        return nullptr;
    };

    // No, when the start finds the copy (the unreadable-file box follows) and again when the
    // shipped one is chosen in the dialog: nothing is renamed or made, and the copy stays as it is.
    const std::string firstCut = damage(150);
    notifier.answers = {platform::MsgResult::No, platform::MsgResult::OK, platform::MsgResult::No};
    dialogAnswer = shipped.string();
    ASSERT_EQ(orv::modOrvaneViewer::Main(""), orv::modOrvaneViewer::StartResult::CannotStart);
    EXPECT_EQ(platform::ReadFileBytes(copy), firstCut);
    EXPECT_FALSE(fs::exists(copy.parent_path() / "Default (damaged).QC6"));
    orv::modOrvaneViewer::ReleaseWorkingFolder();

    // Yes, twice over: each damaged file is kept under a name of its own.
    const struct {
        std::size_t length;
        const char* kept;
    } rounds[] = {{150, "Default (damaged).QC6"}, {20, "Default (damaged 2).QC6"}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.kept);
        const std::string cut = damage(r.length);
        notifier.clear();
        OpenFile("");
        EXPECT_EQ(templateFile, copy);
        EXPECT_EQ(Countdown().OrvaneEvent().Caption(), "Shipped");
        EXPECT_EQ(platform::ReadFileBytes(copy), original);
        const fs::path kept = copy.parent_path() / r.kept;
        EXPECT_EQ(platform::ReadFileBytes(kept), cut);
        const auto* box = question();
        ASSERT_NE(box, nullptr) << "no question";
        EXPECT_NE(box->text.find(copy.string()), std::string::npos) << box->text;
        EXPECT_NE(box->text.find(kept.string()), std::string::npos) << box->text;
        EXPECT_EQ(notifier.boxes.size(), 1u) << "only the question";
        CloseWindow();
    }
    EXPECT_EQ(platform::ReadFileBytes(copy.parent_path() / "Default (damaged).QC6"), firstCut);
    EXPECT_EQ(platform::ReadFileBytes(shipped), original);
}

// A template whose file name is not UTF-8 text (Linux allows any bytes but "/"): the name cannot
// be stored, so "LastOpenTemplate" keeps the template opened before (not the placeholder that
// the window's load passes through), and the box that says why comes once, although the start,
// the load and the save each try to store the name.
TEST_F(WindowTest, ATemplateNameThatIsNotTextLeavesTheLastOpenedOneAndIsToldOnce) {
    const std::string earlier = (root / "Earlier.QC6").string();
    State().setLastOpenTemplate(earlier);
    notifier.clear();
    templatebuilder::TemplateSpec spec;
    spec.recordName = "Cafe.QCD";
    Open(spec, "Caf\xFF");
    EXPECT_EQ(State().LastOpenTemplate(), earlier) << "after the load";
    frm->show();
    frm->popMenuChangeLayout_Click();
    frm->SaveAsClosing();
    EXPECT_EQ(Reread()->ViewFormat(), 2) << "the countdown itself is saved";
    EXPECT_EQ(State().LastOpenTemplate(), earlier) << "after the save";
    std::size_t told = 0;
    for (const auto& b : notifier.boxes) told += b.text.find("not UTF-8") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(notifier.boxes.size(), 1u);
}

// A template that cannot be written: after the writer's box, the user may save the countdown as
// another file; Cancel, once the user agrees to close without the changes, drops them and leaves
// the file as it was.
TEST_F(WindowTest, ATemplateThatCannotBeWrittenIsSavedAsAnotherFileOrDroppedOnCancel) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "save as");
        Open({}, cancel ? "Locked Cancel" : "Locked");
        const fs::path locked = templateFile;
        fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string original = TemplateBytes();
        const fs::path other = root / (cancel ? "cancelled.QC6" : "elsewhere.QC6");
        AnswerSaveAs(cancel ? std::nullopt : std::optional<fs::path>(other));
        saveDialogs = 0;
        notifier.clear();
        frm->show();
        frm->popMenuChangeLayout_Click();
        frm->SaveAsClosing();
        ASSERT_EQ(notifier.boxes.size(), cancel ? 2u : 1u) << "the writer's box, and the question after Cancel";
        if (cancel) {
            EXPECT_NE(notifier.boxes[1].text.find("Close without saving"), std::string::npos);
        }
        EXPECT_EQ(saveDialogs, 1);
        EXPECT_EQ(TemplateBytes(), original);
        if (cancel) {
            EXPECT_FALSE(fs::exists(other));
            EXPECT_EQ(State().LastOpenTemplate(), locked.string());
        } else {
            templateFile = other;
            EXPECT_EQ(Reread()->ViewFormat(), 2);
            EXPECT_EQ(Reread()->OrvaneEvent().Caption(), "Grand Opening");
            EXPECT_EQ(State().LastOpenTemplate(), other.string());
        }
        CloseWindow();
    }
}

// Another viewer saved the same template after this one opened it: this one asks before it
// replaces that file. No (the default) keeps the other's file and saves this countdown as
// another file; Yes replaces it.
TEST_F(WindowTest, ATemplateChangedOnDiskSinceOpenedIsReplacedOnlyWhenTheUserSaysSo) {
    for (const auto answer : {platform::MsgResult::No, platform::MsgResult::Yes}) {
        const bool keep = answer == platform::MsgResult::No;
        SCOPED_TRACE(keep ? "keep the other's file" : "replace it");
        Open({}, keep ? "Shared" : "Shared Replaced");
        const fs::path shared = templateFile;
        templatebuilder::TemplateSpec others;
        others.caption = "The Other's";
        others.recordName = shared.stem().string() + ".QCD";
        others.viewFormat = 5;
        MakeTemplate(shared, others);
        const std::string theirs = TemplateBytes();
        const fs::path mine = root / (keep ? "mine.QC6" : "unused.QC6");
        AnswerSaveAs(mine);
        saveDialogs = 0;
        notifier.clear();
        notifier.answers.push_back(answer);
        frm->show();
        frm->popMenuChangeLayout_Click();
        frm->SaveAsClosing();
        ASSERT_EQ(notifier.boxes.size(), 1u);
        EXPECT_NE(notifier.boxes[0].text.find("changed by another program"), std::string::npos);
        EXPECT_EQ(notifier.boxes[0].style.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(notifier.boxes[0].style.defaultButton, 2) << "No is the default";
        if (keep) {
            EXPECT_EQ(TemplateBytes(), theirs);
            EXPECT_EQ(saveDialogs, 1);
            templateFile = mine;
            EXPECT_EQ(Reread()->ViewFormat(), 2);
            EXPECT_EQ(Reread()->OrvaneEvent().Caption(), "Grand Opening");
            EXPECT_EQ(State().LastOpenTemplate(), mine.string());
        } else {
            EXPECT_EQ(saveDialogs, 0);
            EXPECT_FALSE(fs::exists(mine));
            EXPECT_EQ(Reread()->ViewFormat(), 2);
            EXPECT_EQ(Reread()->OrvaneEvent().Caption(), "Grand Opening");
        }
        CloseWindow();
    }
}

// The user cancels the save dialog that offers another file for the changes (here after keeping
// the file another program changed): while the window closes, a question says that the changes
// would go. Yes closes without them; No (the default) shows the save dialog again. A save run
// while the window stays open (the end of a session that may still be cancelled) asks nothing:
// the window keeps its changes for its close.
TEST_F(WindowTest, ACancelledSaveDialogAtClosingAsksBeforeTheChangesGo) {
    struct Case {
        const char* name;
        bool closing;
        std::vector<std::optional<std::string>> dialogAnswers;  // the save dialog's, in turn
        std::deque<platform::MsgResult> boxAnswers;              // the replace question's, then the new one's
        std::size_t questions;                                   // times the new question comes
    };
    const std::string elsewhere = (root / "elsewhere.QC6").string();
    const std::vector<Case> cases = {
        {"close without saving", true, {std::nullopt}, {platform::MsgResult::No, platform::MsgResult::Yes}, 1},
        {"No, then a file", true, {std::nullopt, elsewhere}, {platform::MsgResult::No, platform::MsgResult::No}, 1},
        {"No twice, then Yes", true, {std::nullopt, std::nullopt, std::nullopt},
         {platform::MsgResult::No, platform::MsgResult::No, platform::MsgResult::No, platform::MsgResult::Yes}, 3},
        {"kept open", false, {std::nullopt}, {platform::MsgResult::No}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({}, "Cancelled " + std::to_string(++n));
        const fs::path shared = templateFile;
        templatebuilder::TemplateSpec others;
        others.caption = "The Other's";
        others.recordName = shared.stem().string() + ".QCD";
        MakeTemplate(shared, others);
        const std::string theirs = TemplateBytes();
        std::size_t asked = 0;
        orv::frmSaveTemplateAs::setDialogHook([&](const std::string&) -> std::optional<std::string> {
            return asked < c.dialogAnswers.size() ? c.dialogAnswers[asked++] : std::nullopt;
        });
        notifier.clear();
        notifier.answers = c.boxAnswers;
        frm->show();
        frm->popMenuChangeLayout_Click();
        if (c.closing) {
            frm->SaveAsClosing();
        } else {
            frm->SaveKeepingOpen();
        }
        ASSERT_EQ(notifier.boxes.size(), 1 + c.questions);
        EXPECT_EQ(asked, c.dialogAnswers.size()) << "times the save dialog came";
        for (std::size_t i = 1; i < notifier.boxes.size(); ++i) {
            const auto& question = notifier.boxes[i];
            EXPECT_NE(question.text.find("Close without saving"), std::string::npos) << question.text;
            EXPECT_NE(question.text.find(shared.string()), std::string::npos) << "it names the countdown's file";
            EXPECT_EQ(question.style.buttons, platform::MsgButtons::YesNo);
            EXPECT_EQ(question.style.defaultButton, 2) << "No is the default";
        }
        EXPECT_EQ(TemplateBytes(), theirs) << "the other program's file is kept";
        if (c.dialogAnswers.back()) {
            templateFile = *c.dialogAnswers.back();
            EXPECT_EQ(Reread()->ViewFormat(), 2) << "the changes went to the file chosen";
            fs::remove(templateFile);
        }
        CloseWindow();
    }
}

TEST_F(WindowTest, StayOnTopFollowsTheSettingAndToggles) {
    State().setStayOnTop("y");
    Open();
    QAction& item = frm->MenuItem("mnuStayOnTop");
    EXPECT_TRUE(item.isChecked());
    EXPECT_TRUE(frm->windowFlags() & Qt::WindowStaysOnTopHint);
    item.trigger();
    EXPECT_FALSE(item.isChecked());
    EXPECT_EQ(State().StayOnTop(), "n");
    frm.reset();
    for (const char* value : {"Y", "yes", "n"}) {
        State().setStayOnTop(value);
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        Open();
        EXPECT_FALSE(frm->MenuItem("mnuStayOnTop").isChecked()) << value;
    }
}

// A desktop that decides alone what stays above what (Wayland): the item says so once, as the
// program tells what it cannot do, and stays off and unavailable; nothing is said at the start, and
// the stored setting stays as it was (an X11 session still honours it).
TEST_F(WindowTest, WhereNoWindowCanStayOnTopTheItemSaysSoOnceAndStaysOff) {
    const fakes::WaylandDesktop wayland;
    for (const char* stored : {"n", "y"}) {
        SCOPED_TRACE(stored);
        State().setStayOnTop(stored);
        notifier.boxes.clear();
        Open();
        QAction& item = frm->MenuItem("mnuStayOnTop");
        EXPECT_FALSE(item.isChecked());
        EXPECT_TRUE(notifier.boxes.empty());
        item.trigger();
        item.trigger();
        EXPECT_FALSE(item.isChecked());
        EXPECT_FALSE(item.isEnabled());
        EXPECT_FALSE(frm->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_EQ(notifier.boxes.size(), 1u);
        EXPECT_NE(notifier.boxes[0].text.find("does not let a program keep its window above the others"),
                  std::string::npos);
        EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(State().StayOnTop(), stored);
        CloseWindow();
    }
}

TEST_F(WindowTest, TheMenuFollowsTheCountdownsMenuFlags) {
    templatebuilder::TemplateSpec spec;
    spec.customize = [](orv::clsCountdown& c) {
        c.setChangeLayoutMenuVisible(false);
        c.setChangeIntervalMenuVisible(false);
    };
    Open(spec);
    EXPECT_FALSE(frm->MenuItem("popMenuChangeLayout").isVisible());
    EXPECT_FALSE(frm->MenuItem("popMenuChangeInterval").isVisible());
    EXPECT_FALSE(frm->MenuItem("dash3").isVisible());
    // "&Show Border" is then followed directly by "&All Fonts".
    std::vector<QString> shown;
    for (QAction* a : frm->popMenuStartup().actions())
        if (a->isVisible()) shown.push_back(a->objectName());
    const auto border = std::find(shown.begin(), shown.end(), "popMenuShowBorder");
    ASSERT_NE(border, shown.end());
    EXPECT_EQ(*std::next(border), "popMenuFonts");
}

TEST_F(WindowTest, TheDialogItemsOpenTheirDialogs) {
    Open();
    dialogs.clear();
    frm->MenuItem("popRunMenuStartup").trigger();
    frm->MenuItem("mnuEventCaption").trigger();
    frm->MenuItem("mnuEventDatePopEventDate").trigger();
    using orv::viewerdialogs::Dialog;
    EXPECT_EQ(dialogs, (std::vector<Dialog>{Dialog::StartupOptions, Dialog::EventCaption, Dialog::EventDate}));
}

TEST_F(WindowTest, DemoAlarmRingsWhateverTheDate) {
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2100, 1, 1);  // far ahead: no alarm of its own
    spec.sound = SourceAssets() / "Alarm.wav";
    Open(spec);
    ASSERT_EQ(orv::frmAlarm::Loaded(), nullptr);
    ASSERT_FALSE(Countdown().Counter().IsPaused());
    relays.clear();

    frm->MenuItem("popMenuPlayAlarm").trigger();
    EXPECT_EQ(Count(relays, "RingAlarm"), 1u);
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    EXPECT_TRUE(alarm->isVisible());
    EXPECT_TRUE(alarm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(services.sound.played.size(), 1u);
    EXPECT_EQ(fs::path(services.sound.played.front().second).filename(), "Alarm.wav");
    // The alarm pauses the counter, as when the event is reached.
    EXPECT_TRUE(Countdown().Counter().IsPaused());
    EXPECT_EQ(Count(relays, "PauseChanged"), 1u);

    // Again while the alarm window is open: the window comes back on top, no second sound, and
    // the counter stays paused.
    alarm->hide();
    frm->MenuItem("popMenuPlayAlarm").trigger();
    EXPECT_EQ(orv::frmAlarm::Loaded(), alarm);
    EXPECT_TRUE(alarm->isVisible());
    EXPECT_EQ(services.sound.played.size(), 1u);
    EXPECT_TRUE(Countdown().Counter().IsPaused());
    alarm->Command1().click();
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
}

TEST_F(WindowTest, OnlyTheLeftAndRightButtonsOnTheCountingPanelsOpenTheMenu) {
    Open();
    frm->show();
    struct Case {
        orv::ElasticPanel* panel;
        std::int16_t button;
        bool opens;
    };
    const std::vector<Case> cases = {{&frm->c1eEventCaption(), 1, true},   {&frm->c1eEventDate(), 2, true},
                                     {&frm->c1eImage(), 2, true},          {&frm->C1EIntervalsLeft(3), 1, true},
                                     {&frm->C1EIntervalCaption(6), 2, true}, {&frm->c1eEventCaption(), 4, false},
                                     {&frm->c1eImage(), 3, false},         {&frm->c1eAdvertiserLogo(), 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel->objectName().toStdString() + " " + std::to_string(c.button));
        c.panel->events.MouseDown.raise(c.button, 0, 0.f, 0.f);
        EXPECT_EQ(frm->popMenuStartup().isVisible(), c.opens);
        frm->popMenuStartup().hide();
    }
    Countdown().setPopUpMenuVisible(false);
    frm->c1eEventCaption().events.MouseDown.raise(1, 0, 0.f, 0.f);
    EXPECT_FALSE(frm->popMenuStartup().isVisible());
}

// ---- launch at start-up -------------------------------------------------------------------------

TEST(DesktopExecValue, EveryArgumentComesBackWhole) {
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/orvane-viewer", "/home/ann/Countdowns/Party.QC6"},
        {"/opt/my apps/orvane-viewer", "/home/ann/My Countdowns/New Year's Eve.QC6"},
        {"/usr/bin/orvane-viewer", "/tmp/100% \"fun\" $HOME `date` back\\slash (1) #2 a&b;c|d<e>f~g*h?i.QC6"},
        {"/usr/bin/orvane-viewer", ""},
    };
    for (const auto& args : cases) EXPECT_EQ(ParseExec(orv::modShellLink::DesktopExecValue(args)), args);
    EXPECT_EQ(orv::modShellLink::DesktopExecValue({"/usr/bin/x", "100%"}), "/usr/bin/x 100%%");
}

// A desktop entry that the validator passes, whose Name is the title and which carries no
// placeholder texts.
void ExpectAValidEntryNamed(const fs::path& entry, const std::string& title) {
    std::vector<std::string> names;
    for (const std::string& line : platform::ReadTextLines(entry)) {
        if (line.starts_with("Name=")) names.push_back(line.substr(5));
        EXPECT_FALSE(line.starts_with("Comment=")) << line;
        EXPECT_EQ(line.find("Sample"), std::string::npos) << line;
    }
    EXPECT_EQ(names, std::vector<std::string>{title});
    const auto run = fakes::RunTool("desktop-file-validate", {QString::fromStdString(entry.string())});
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
}

TEST_F(WindowTest, TheAutostartEntryOfAnAwkwardTitleAndFolderIsValidAndNamedAfterTheTitle) {
    const fs::path config = root / "config";
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    const std::string title = "New Year's Eve; 100% \"$fun\" & more";
    Open({}, title);
    frm->MenuItem("mnuFileSaveShortcutToStartup").trigger();
    const fs::path entry = config / "autostart" / (title + ".desktop");
    ASSERT_TRUE(fs::exists(entry));
    ExpectAValidEntryNamed(entry, title);
    const auto args = EntryArguments(entry);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], templateFile.string());
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(WindowTest, LaunchAtStartUpWritesAndRemovesTheAutostartEntry) {
    const fs::path config = root / "config";
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    Open({}, "Launch Me");
    const fs::path entry = config / "autostart" / "Launch Me.desktop";
    QAction& item = frm->MenuItem("mnuFileSaveShortcutToStartup");
    EXPECT_FALSE(item.isChecked());
    // Looking for the entry makes no folder: it comes with the first entry written.
    EXPECT_FALSE(fs::exists(config / "autostart"));
    item.trigger();
    EXPECT_TRUE(item.isChecked());
    ASSERT_TRUE(fs::exists(entry));
    std::string exec;
    bool typed = false;
    for (const std::string& line : platform::ReadTextLines(entry)) {
        if (line.starts_with("Exec=")) exec = line.substr(5);
        typed = typed || line == "Type=Application";
    }
    EXPECT_TRUE(typed);
    const auto args = ParseExec(exec);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], templateFile.string());
    ExpectAValidEntryNamed(entry, "Launch Me");
    // A window loaded later sees the entry.
    frm.reset();
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    Open({}, "Launch Me");
    EXPECT_TRUE(frm->MenuItem("mnuFileSaveShortcutToStartup").isChecked());
    frm->MenuItem("mnuFileSaveShortcutToStartup").trigger();
    EXPECT_FALSE(fs::exists(entry));
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
