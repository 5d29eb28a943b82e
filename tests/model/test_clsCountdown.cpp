// The countdown object: its own settings, the relays of its parts' events, timer mode, the alarm
// gate while loading, part replacement, and the record operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStorage.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/Storage.h"
#include "model/clsCountdown.h"
#include "platform/Date.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"

namespace {

using Names = std::vector<std::string>;
using platform::Date;
using orv::clsCountdown;

const Date kStart = Date::FromParts(2024, 5, 6, 9, 15, 42);

// Records the names of the countdown's events into `names`, in the order they are raised.
void RecordEvents(clsCountdown& c, Names& names) {
    c.events.forEachEvent([&names](std::string_view name, platform::Event<>& ev) {
        ev.connect([&names, n = std::string(name)] { names.push_back(n); });
    });
}

// Every test runs on a fake clock, a recording notifier, fake services and its own folders.
class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "data" / "Temp");
        std::filesystem::create_directories(dir_ / "app" / "Countdowns");
        savedAppData_ = orv::gsAppDataPath;
        savedApp_ = orv::gsAppPath;
        savedLanguage_ = orv::gsLanguageCode;
        orv::gsAppDataPath = (dir_ / "data").string();
        orv::gsAppPath = (dir_ / "app").string();
        orv::gsLanguageCode = "EN";
        cd_ = std::make_unique<clsCountdown>();
        RecordEvents(*cd_, names_);
    }
    void TearDown() override {
        cd_.reset();
        orv::gsAppDataPath = savedAppData_;
        orv::gsAppPath = savedApp_;
        orv::gsLanguageCode = savedLanguage_;
    }
    // The events raised since the last call, then forgets them.
    Names Take() {
        Names out;
        out.swap(names_);
        return out;
    }
    clsCountdown& cd() { return *cd_; }

    fakes::FakeClock clock_{kStart};
    fakes::RecordingNotifier notifier_;
    fakes::FakeServices services_;
    fakes::TempFolder temp_{"orv_countdown"};
    std::filesystem::path dir_ = temp_.path();
    std::unique_ptr<clsCountdown> cd_;
    Names names_;

private:
    std::string savedAppData_, savedApp_, savedLanguage_;
};

// ---- creation and the event list -------------------------------------------------------------

TEST_F(CountdownTest, EachOfTheThirtyTwoEventsReachesOnlyItsOwnHandlers) {
    // A window connects to the countdown's events by name: two names sharing one event, or an
    // event that also raises another, would repaint the wrong thing.
    Names declared;
    std::vector<platform::Event<>*> declaredEvents;
    cd().events.forEachEvent([&](std::string_view name, platform::Event<>& ev) {
        declared.emplace_back(name);
        declaredEvents.push_back(&ev);
    });
    ASSERT_EQ(declared.size(), 32u);
    EXPECT_EQ(std::set<std::string>(declared.begin(), declared.end()).size(), 32u);
    for (std::size_t i = 0; i < declaredEvents.size(); ++i) {
        Take();
        declaredEvents[i]->raise();
        EXPECT_EQ(Take(), Names{declared[i]});
    }
}

TEST_F(CountdownTest, NewCountdownHoldsTheCreationValues) {
    clsCountdown fresh;
    EXPECT_FALSE(fresh.ChangeIntervalMenuVisible());
    EXPECT_FALSE(fresh.ChangeLayoutMenuVisible());
    EXPECT_FALSE(fresh.PopUpMenuVisible());
    EXPECT_EQ(fresh.CountdownId(), 0);
    EXPECT_EQ(fresh.CountdownFileName(), "");
    EXPECT_EQ(fresh.CountdownName(), "");
    EXPECT_EQ(fresh.DatabaseLocation(), orv::gsAppDataPath + "/Temp");
    EXPECT_EQ(fresh.ViewFormat(), 0);
    EXPECT_EQ(fresh.IntervalPosition(), 0);
    EXPECT_EQ(fresh.CountdownType(), 0);
    EXPECT_EQ(fresh.BackgroundBackColor(), 0);
    EXPECT_EQ(fresh.BackgroundForeColor(), 0);
    EXPECT_EQ(fresh.TimerAmount(), 0);
    EXPECT_EQ(fresh.TimerInterval(), "");
    EXPECT_EQ(fresh.TimerString(), "=0d0h0n0s");  // the timer's own form, not the stored text
    EXPECT_EQ(fresh.Mode(), 0);
    EXPECT_FALSE(fresh.Loading());
    EXPECT_FALSE(fresh.Template().Dirty());
    EXPECT_EQ(fresh.Resolution().SFFont(), 1.0f);
    EXPECT_TRUE(notifier_.boxes.empty());
}

// ---- own settings: the setter rule -------------------------------------------------------------

struct OwnSetter {
    const char* label;
    std::function<void(clsCountdown&, int)> set;  // sets value 0 (the creation value) or 1 (another)
    Names onChange;
};

TEST_F(CountdownTest, OwnSettersRaiseOnlyOnChange) {
    const OwnSetter rows[] = {
        {"ChangeIntervalMenuVisible", [](clsCountdown& c, int v) { c.setChangeIntervalMenuVisible(v != 0); },
         {"ChangeIntervalMenuChanged"}},
        {"ChangeLayoutMenuVisible", [](clsCountdown& c, int v) { c.setChangeLayoutMenuVisible(v != 0); },
         {"ChangeLayoutMenuChanged"}},
        {"PopUpMenuVisible", [](clsCountdown& c, int v) { c.setPopUpMenuVisible(v != 0); }, {"PopUpMenuChanged"}},
        {"CountdownFileName", [](clsCountdown& c, int v) { c.setCountdownFileName(v ? "Party.QCD" : ""); },
         {"CountdownFileNameChanged"}},
        {"ViewFormat", [](clsCountdown& c, int v) { c.setViewFormat(static_cast<std::int16_t>(v * 3)); },
         {"ViewFormatChanged"}},
        {"IntervalPosition", [](clsCountdown& c, int v) { c.setIntervalPosition(static_cast<std::int16_t>(v * 2)); },
         {"ViewFormatChanged"}},
        {"BackgroundBackColor", [](clsCountdown& c, int v) { c.setBackgroundBackColor(v ? -2147483643 : 0); },
         {"BackgroundDataChanged"}},
        {"BackgroundForeColor", [](clsCountdown& c, int v) { c.setBackgroundForeColor(v ? 0x00FFFFFF : 0); },
         {"BackgroundDataChanged"}},
        {"Mode", [](clsCountdown& c, int v) { c.setMode(static_cast<std::int16_t>(v)); }, {"ModeChanged"}},
        // plain stores
        {"CountdownId", [](clsCountdown& c, int v) { c.setCountdownId(v * 12); }, {}},
        {"CountdownName", [](clsCountdown& c, int v) { c.setCountdownName(v ? "Party" : ""); }, {}},
        {"CountdownType", [](clsCountdown& c, int v) { c.setCountdownType(v); }, {}},
        {"TimerAmount", [](clsCountdown& c, int v) { c.setTimerAmount(v * 30); }, {}},
        {"TimerInterval", [](clsCountdown& c, int v) { c.setTimerInterval(v ? "n" : ""); }, {}},
        {"DatabaseLocation", [](clsCountdown& c, int v) { c.setDatabaseLocation(v ? "/x" : "/y"); }, {}},
    };
    for (const OwnSetter& row : rows) {
        SCOPED_TRACE(row.label);
        clsCountdown c;
        Names got;
        RecordEvents(c, got);
        if (std::string_view(row.label) != "DatabaseLocation") {
            row.set(c, 0);
            EXPECT_EQ(got, Names{});
        }
        row.set(c, 1);
        EXPECT_EQ(got, row.onChange);
        got.clear();
        row.set(c, 1);
        EXPECT_EQ(got, Names{});
    }
}

TEST_F(CountdownTest, CountdownFileNameDifferingOnlyInCaseIsAChange) {
    cd().setCountdownFileName("Party.QCD");
    cd().setCountdownFileName("party.qcd");
    EXPECT_EQ(Take(), (Names{"CountdownFileNameChanged", "CountdownFileNameChanged"}));
}

TEST_F(CountdownTest, LoadingIsCopiedToTheCounter) {
    cd().setLoading(true);
    EXPECT_TRUE(cd().Counter().Loading());
    cd().setLoading(false);
    EXPECT_FALSE(cd().Counter().Loading());
    EXPECT_EQ(Take(), Names{});
}

// ---- relays --------------------------------------------------------------------------------------

struct RelayRow {
    const char* label;
    std::function<void(clsCountdown&)> act;
    Names expected;
};

// The event is a day ahead and no alarm is on, so no relay rings here.
TEST_F(CountdownTest, EachRelayRaisesItsEventsInOrder) {
    const RelayRow rows[] = {
        {"Template.FileName", [](clsCountdown& c) { c.Template().setFileName("/t/Party.QC6"); },
         {"TemplateFileNameChanged"}},
        {"Template.Dirty", [](clsCountdown& c) { c.Template().setDirty(true); }, {}},
        {"Form.ForceFormResize", [](clsCountdown& c) { c.Form().ForceFormResize(); }, {"FormSizeChanged"}},
        {"Form.Width", [](clsCountdown& c) { c.Form().setWidth(9000); }, {}},
        {"Timer.ApplyString", [](clsCountdown& c) { c.Timer().ApplyString("+1d"); }, {"TimerChanged"}},
        {"OrvaneEvent.Caption", [](clsCountdown& c) { c.OrvaneEvent().setCaption("Party"); },
         {"EventCaptionDataChanged"}},
        {"OrvaneEvent.Image", [](clsCountdown& c) { c.OrvaneEvent().setImage(std::make_shared<int>(1)); }, {}},
        {"EventDate.Font", [](clsCountdown& c) { c.EventDate().setFont("Arial"); },
         {"EventDateChange", "EventDateDataChanged"}},
        {"EventDate.DateChanged", [](clsCountdown& c) { c.EventDate().events.DateChanged.raise(); },
         {"EventDateDataChanged"}},
        {"Interval.BackColor", [](clsCountdown& c) { c.Interval().setBackColor(5); },
         {"EventDateChange", "IntervalsDataChanged"}},
        {"Interval.DaysVisible", [](clsCountdown& c) { c.Interval().setDaysVisible(false); },
         {"IntervalDaysDataChanged", "EventDateChange", "IntervalsDataChanged"}},
        {"Interval.YearsVisible", [](clsCountdown& c) { c.Interval().setYearsVisible(false); },
         {"IntervalYearsDataChanged"}},
        {"Interval.MonthCaption", [](clsCountdown& c) { c.Interval().setMonthCaption("Month"); },
         {"IntervalMonthsDataChanged"}},
        {"Interval.WorkDaysCaption", [](clsCountdown& c) { c.Interval().setWorkDaysCaption("Work Days"); },
         {"IntervalWorkDaysDataChanged"}},
        {"Interval.DaysCaption", [](clsCountdown& c) { c.Interval().setDaysCaption("Days"); },
         {"IntervalDaysDataChanged"}},
        {"Interval.HoursVisible", [](clsCountdown& c) { c.Interval().setHoursVisible(false); },
         {"IntervalHoursDataChanged"}},
        {"Interval.MinuteCaption", [](clsCountdown& c) { c.Interval().setMinuteCaption("Minute"); },
         {"IntervalMinutesDataChanged"}},
        {"Interval.SecondsVisible", [](clsCountdown& c) { c.Interval().setSecondsVisible(false); },
         {"IntervalSecondsDataChanged"}},
        {"Interval.WorkDaysVisible", [](clsCountdown& c) { c.Interval().setWorkDaysVisible(true); }, {}},
        {"IntervalCaption.BackColor", [](clsCountdown& c) { c.IntervalCaption().setBackColor(5); },
         {"IntervalsDataChanged"}},
        {"IntervalCaption.DaysVisible", [](clsCountdown& c) { c.IntervalCaption().setDaysVisible(false); },
         {"IntervalsDataChanged"}},
        {"IntervalCaption.YearCaption", [](clsCountdown& c) { c.IntervalCaption().setYearCaption("Year"); }, {}},
        {"StatusBar.URL", [](clsCountdown& c) { c.StatusBar().setURL("https://example.org"); }, {"StatusBarChanged"}},
        {"AdvertiserLogo.Visible", [](clsCountdown& c) { c.AdvertiserLogo().setVisible(true); },
         {"AdvertiserDataChanged"}},
        {"AdvertiserLogo.FileName", [](clsCountdown& c) { c.AdvertiserLogo().setFileName("Logo.jpg"); },
         {"AdvertiserLogoFileNameChanged"}},
        {"EventImage.Width", [](clsCountdown& c) { c.EventImage().setWidth(3); }, {"EventImageDataChanged"}},
        {"EventImage.FileName", [](clsCountdown& c) { c.EventImage().setFileName("Party.jpg"); },
         {"EventImageFileNameDataChanged"}},
        {"EventImage.Pos", [](clsCountdown& c) { c.EventImage().setPos(9); }, {}},
        {"Counter.EventDate", [](clsCountdown& c) { c.Counter().setEventDate(c.Counter().EventDate()); },
         {"EventDateChange"}},
        {"Counter.Pause twice",
         [](clsCountdown& c) {
             c.Counter().Pause();
             c.Counter().Pause();
         },
         {"PauseChanged", "EventDateChange", "PauseChanged"}},
        {"Resolution.Xpixels", [](clsCountdown& c) { c.Resolution().setXpixels(3); }, {}},
        {"Trigger_ChangeEvent", [](clsCountdown& c) { c.Trigger_ChangeEvent(); }, {"DataChanged"}},
        {"RingAlarm()", [](clsCountdown& c) { c.RingAlarm(); }, {"RingAlarm"}},
    };
    for (const RelayRow& row : rows) {
        SCOPED_TRACE(row.label);
        cd_ = std::make_unique<clsCountdown>();
        names_.clear();
        cd().events.forEachEvent([this](std::string_view name, platform::Event<>& ev) {
            ev.connect([this, n = std::string(name)] { names_.push_back(n); });
        });
        cd().Counter().setEventDate(platform::DateAdd(platform::DateUnit::Day, 1, kStart));
        Take();
        row.act(cd());
        EXPECT_EQ(Take(), row.expected);
    }
}

TEST_F(CountdownTest, IntervalChangeCopiesTheUnitFlagsAndRecounts) {
    orv::clsCounter& counter = cd().Counter();
    counter.setEventDate(Date::FromParts(2024, 5, 7, 10, 45, 42));
    counter.setIntervalWorkDays(false);
    cd().Interval().setYearsVisible(false);
    cd().Interval().setMonthsVisible(false);
    cd().Interval().setWorkDaysVisible(true);
    EXPECT_TRUE(counter.IntervalYears());  // a unit flag alone is not copied
    Take();

    cd().Interval().setFontsize(8);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "IntervalsDataChanged"}));
    EXPECT_FALSE(counter.IntervalYears());
    EXPECT_FALSE(counter.IntervalMonths());
    EXPECT_TRUE(counter.IntervalDays());
    EXPECT_FALSE(counter.IntervalWorkDays());  // the work-day flag is not copied
    EXPECT_EQ(counter.CurrentDate(), kStart);
    EXPECT_EQ(counter.DaysLeft(), 1);
    EXPECT_EQ(counter.HoursLeft(), 1);
    EXPECT_EQ(counter.MinutesLeft(), 30);
    EXPECT_EQ(counter.SecondsLeft(), 0);
}

TEST_F(CountdownTest, IntervalCaptionChangeLeavesTheCounterAlone) {
    orv::clsCounter& counter = cd().Counter();
    counter.setAlarmSound(true);
    counter.setEventDate(kStart);
    counter.setCurrentDate(kStart);  // rings once
    cd().Interval().setYearsVisible(false);
    Take();
    cd().IntervalCaption().setFontBold(-1);
    EXPECT_EQ(Take(), Names{"IntervalsDataChanged"});
    EXPECT_TRUE(counter.IntervalYears());
    counter.setCurrentDate(kStart);  // not re-armed: no second ring
    EXPECT_EQ(Take(), Names{});
}

// The alarm rings once for an event: a change of the panels (fonts, colours, the units shown)
// leaves the event date as it was, so it shows the date and the count again without ringing, at
// once or at a later tick.
TEST_F(CountdownTest, APanelChangeAfterTheAlarmRangNeverRingsAgain) {
    const struct {
        const char* name;
        std::function<void(clsCountdown&)> change;
        Names raised;
    } cases[] = {
        {"the units' border", [](clsCountdown& c) { c.Interval().setBorder(true); },
         {"EventDateChange", "IntervalsDataChanged"}},
        {"the units' type size", [](clsCountdown& c) { c.Interval().setFontsize(30.0f); },
         {"EventDateChange", "IntervalsDataChanged"}},
        {"days no longer shown", [](clsCountdown& c) { c.Interval().setDaysVisible(false); },
         {"IntervalDaysDataChanged", "EventDateChange", "IntervalsDataChanged"}},
        {"the date's type size", [](clsCountdown& c) { c.EventDate().setFontsize(30.0f); },
         {"EventDateChange", "EventDateDataChanged"}},
        {"the date's colour", [](clsCountdown& c) { c.EventDate().setForeColor(0xFF); },
         {"EventDateChange", "EventDateDataChanged"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clsCountdown c;
        Names raised;
        RecordEvents(c, raised);
        orv::clsCounter& counter = c.Counter();
        counter.setAlarmSound(true);
        counter.setEventDate(Date::FromParts(2024, 5, 6, 9, 0, 0));
        counter.setCurrentDate(kStart);
        EXPECT_EQ(raised, (Names{"EventDateChange", "RingAlarm"}));
        raised.clear();
        k.change(c);
        EXPECT_EQ(raised, k.raised);
        raised.clear();
        counter.setCurrentDate(platform::DateAdd(platform::DateUnit::Second, 1, kStart));
        EXPECT_EQ(raised, Names{}) << "a later tick";
        EXPECT_EQ(counter.EventDate(), Date::FromParts(2024, 5, 6, 9, 0, 0));
        EXPECT_EQ(counter.MinutesLeft(), 15) << "counted again";
    }
}

// A change of the units still brings the count up to now as a tick does: an event reached since
// the last tick rings then, once.
TEST_F(CountdownTest, AnIntervalChangeRingsAnEventReachedSinceTheLastTick) {
    orv::clsCounter& counter = cd().Counter();
    counter.setAlarmSound(true);
    counter.setEventDate(kStart);
    counter.setCurrentDate(platform::DateAdd(platform::DateUnit::Second, -1, kStart));
    Take();
    cd().Interval().setBorder(true);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "RingAlarm", "IntervalsDataChanged"}));
    cd().Interval().setBorder(false);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "IntervalsDataChanged"}));
}

// ---- the alarm gate while loading ----------------------------------------------------------------

TEST_F(CountdownTest, AnAlarmWhileLoadingIsDroppedNotDeferred) {
    orv::clsCounter& counter = cd().Counter();
    counter.setAlarmSound(true);
    counter.setEventDate(kStart);
    Take();
    cd().setLoading(true);
    counter.setCurrentDate(kStart);  // the counter rings, the countdown passes nothing on
    EXPECT_EQ(Take(), Names{});
    cd().RingAlarm();  // the operation raises whatever Loading holds
    EXPECT_EQ(Take(), Names{"RingAlarm"});
    cd().setLoading(false);
    counter.setCurrentDate(platform::DateAdd(platform::DateUnit::Second, 1, kStart));
    EXPECT_EQ(Take(), Names{});  // counted as rung: nothing comes afterwards
    counter.setEventDate(kStart);  // re-armed
    counter.setCurrentDate(kStart);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "RingAlarm"}));
}

TEST_F(CountdownTest, AnIntervalChangeWhileLoadingRingsNothing) {
    orv::clsCounter& counter = cd().Counter();
    counter.setAlarmSound(true);
    counter.setEventDate(kStart);
    cd().setLoading(true);
    Take();
    cd().Interval().setForeColor(3);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "IntervalsDataChanged"}));
}

// A countdown whose record gave no event date counts to a stand-in and rings for none: not when
// it is reached, nor after the same date is assigned again; another date is an event again, and
// the next reading starts with an event claimed.
TEST_F(CountdownTest, ACountdownThatClaimsNoEventRingsNoAlarmUntilItHasAnotherDate) {
    fakes::FakeStorage storage;
    orv::clsCounter& counter = cd().Counter();
    storage.onFindCountdown = [&](clsCountdown& c) {
        counter.setAlarmSound(true);
        c.setDateModeEventDate(kStart);
        c.DisclaimEvent();
    };
    cd().Refresh();
    EXPECT_FALSE(cd().ClaimsEvent());
    Take();
    const Date later = platform::DateAdd(platform::DateUnit::Second, 1, kStart);
    counter.setCurrentDate(kStart);
    counter.setEventDate(kStart);  // the same date again: still a stand-in
    counter.setCurrentDate(later);
    EXPECT_EQ(Take(), Names{"EventDateChange"});
    EXPECT_FALSE(cd().ClaimsEvent());

    counter.setEventDate(later);
    EXPECT_TRUE(cd().ClaimsEvent());
    counter.setCurrentDate(later);
    EXPECT_EQ(Take(), (Names{"EventDateChange", "RingAlarm"}));

    storage.onFindCountdown = [&](clsCountdown& c) { c.setDateModeEventDate(kStart); };
    cd().Refresh();
    EXPECT_TRUE(cd().ClaimsEvent());
}

// ---- timer mode ----------------------------------------------------------------------------------

TEST_F(CountdownTest, ModeTwoArmsTheCounterAndLeavingItDoesNotDisarm) {
    cd().setMode(1);
    EXPECT_FALSE(cd().Counter().AlarmSet());
    cd().setMode(2);
    EXPECT_TRUE(cd().Counter().AlarmSet());
    const Date before = cd().Counter().EventDate();
    cd().Counter().setEventDate(Date::FromParts(2030, 1, 1));  // the timer moves the counter
    cd().setMode(1);
    EXPECT_TRUE(cd().Counter().AlarmSet());
    // Leaving timer mode gives the counter back the event date it had before.
    EXPECT_EQ(cd().Counter().EventDate(), before);
    EXPECT_EQ(Take(), (Names{"ModeChanged", "ModeChanged", "EventDateChange", "EventDateChange", "ModeChanged"}));
}

TEST_F(CountdownTest, SetTimerWorkedExample) {
    cd().setMode(2);
    cd().setTimerString("=0d1h30n0s");
    EXPECT_EQ(cd().TimerString(), "=0d1h30n0s");
    Take();
    cd().SetTimer();  // at 09:15:42 (the clock is whole seconds)
    EXPECT_EQ(Take(), Names(6, "EventDateChange"));
    EXPECT_EQ(cd().Counter().EventDate(), Date::FromParts(2024, 5, 6, 10, 45, 42));
    EXPECT_EQ(cd().TimerInterval(), "n");
    EXPECT_EQ(cd().TimerAmount(), 30);
}

TEST_F(CountdownTest, SetTimerOutsideTimerModeDoesNothing) {
    cd().setMode(1);
    cd().setTimerString("=1d0h0n0s");
    const Date before = cd().Counter().EventDate();
    Take();
    cd().SetTimer();
    EXPECT_EQ(Take(), Names{});
    EXPECT_EQ(cd().Counter().EventDate(), before);
    EXPECT_EQ(cd().TimerInterval(), "");
}

TEST_F(CountdownTest, SetTimerWithAZeroTimerStartsAtTheCurrentSecond) {
    cd().setMode(2);
    cd().setTimerInterval("h");
    cd().setTimerAmount(7);
    Take();
    cd().SetTimer();
    EXPECT_EQ(Take(), Names(2, "EventDateChange"));
    EXPECT_EQ(cd().Counter().EventDate(), kStart);
    EXPECT_EQ(cd().TimerInterval(), "h");
    EXPECT_EQ(cd().TimerAmount(), 7);
}

TEST_F(CountdownTest, SetTimerIgnoresYearsAndMonths) {
    cd().setMode(2);
    cd().setTimerString("=0d0h0n30s");
    cd().Timer().ApplyString("+1y2m");
    cd().SetTimer();
    EXPECT_EQ(cd().Counter().EventDate(), platform::DateAdd(platform::DateUnit::Second, 30, kStart));
}

TEST_F(CountdownTest, TimerStringSetter) {
    cd().setTimerString("");
    EXPECT_EQ(Take(), Names{});
    EXPECT_EQ(cd().TimerString(), "=0d0h0n0s");

    cd().setTimerString("=2d3h4n5s");
    EXPECT_EQ(Take(), Names{"TimerChanged"});
    EXPECT_EQ(cd().TimerString(), "=2d3h4n5s");

    // The numbers written in the text win, unclamped; SetTimer then skips the days.
    cd().setTimerString("=-5d0h0n0s");
    EXPECT_EQ(cd().Timer().Days(), -5);
    EXPECT_EQ(cd().TimerString(), "=-5d0h0n0s");
    cd().setMode(2);
    Take();
    cd().SetTimer();
    EXPECT_EQ(Take(), Names(2, "EventDateChange"));
    EXPECT_EQ(cd().Counter().EventDate(), kStart);
}

TEST_F(CountdownTest, TimerStringWithoutTheFullFormFailsAfterApplying) {
    try {
        cd().setTimerString("=5h");
        ADD_FAILURE() << "accepted";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::InvalidArgument);
    }
    EXPECT_EQ(Take(), Names{"TimerChanged"});
    EXPECT_EQ(cd().Timer().Hours(), 5);  // ApplyString had already applied the text
}

TEST_F(CountdownTest, ApplyTimerAmountMovesTheEventDate) {
    cd().Counter().setEventDate(kStart);
    cd().setTimerInterval("d");
    cd().setTimerAmount(2);
    Take();
    cd().ApplyTimerAmount();
    EXPECT_EQ(Take(), Names(2, "EventDateChange"));
    EXPECT_EQ(cd().Counter().EventDate(), Date::FromParts(2024, 5, 8, 9, 15, 42));

    cd().setTimerInterval("x");
    try {
        cd().ApplyTimerAmount();
        ADD_FAILURE() << "accepted";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::InvalidArgument);
    }
    cd().setTimerInterval("yyyy");
    cd().setTimerAmount(20000);
    EXPECT_THROW(cd().ApplyTimerAmount(), platform::RunTimeError);
    EXPECT_EQ(cd().Counter().EventDate(), Date::FromParts(2024, 5, 8, 9, 15, 42));
}

// ---- replacing a part moves the subscription ----------------------------------------------------

TEST_F(CountdownTest, ReplacingAPartMovesTheSubscription) {
    auto keptEvent = std::make_shared<orv::clsEvent>();
    cd().setOrvaneEvent(keptEvent);
    auto fresh = std::make_shared<orv::clsEvent>();
    cd().setOrvaneEvent(fresh);
    EXPECT_EQ(&cd().OrvaneEvent(), fresh.get());
    EXPECT_EQ(keptEvent->events.DataChanged.handlerCount(), 0u);
    keptEvent->setCaption("Old");
    EXPECT_EQ(Take(), Names{});
    fresh->setCaption("Party");
    EXPECT_EQ(Take(), Names{"EventCaptionDataChanged"});

    auto keptCounter = std::make_shared<orv::clsCounter>();
    cd().setCounter(keptCounter);
    auto second = std::make_shared<orv::clsCounter>();
    cd().setCounter(second);
    EXPECT_EQ(keptCounter->events.EventDateChange.handlerCount(), 0u);
    keptCounter->setEventDate(kStart);
    keptCounter->Pause();
    EXPECT_EQ(Take(), Names{});
    second->setEventDate(kStart);
    EXPECT_EQ(Take(), Names{"EventDateChange"});

    auto keptInterval = std::make_shared<orv::clsInterval>();
    cd().setInterval(keptInterval);
    cd().setInterval(std::make_shared<orv::clsInterval>());
    keptInterval->setDaysVisible(false);
    EXPECT_EQ(Take(), Names{});
    cd().Interval().setDaysVisible(false);
    EXPECT_EQ(Take(), (Names{"IntervalDaysDataChanged", "EventDateChange", "IntervalsDataChanged"}));
}

TEST_F(CountdownTest, ReplacingAPartByNothingIsRefused) {
    orv::clsTemplate& before = cd().Template();
    EXPECT_THROW(cd().setTemplate(nullptr), platform::RunTimeError);
    EXPECT_EQ(&cd().Template(), &before);
    cd().Template().setFileName("/t/x.QC6");
    EXPECT_EQ(Take(), Names{"TemplateFileNameChanged"});
}

TEST_F(CountdownTest, APartThatOutlivesItsCountdownReachesNobody) {
    auto form = std::make_shared<orv::clsForm>();
    auto tmpl = std::make_shared<orv::clsTemplate>();
    {
        clsCountdown c;
        c.setForm(form);
        c.setTemplate(tmpl);
        EXPECT_EQ(form->events.FormSizeChanged.handlerCount(), 1u);
    }
    EXPECT_EQ(form->events.FormSizeChanged.handlerCount(), 0u);
    EXPECT_EQ(tmpl->events.FileNameChanged.handlerCount(), 0u);
    form->ForceFormResize();
    tmpl->setFileName("x");
}

// ---- record operations: through the installed storage ------------------------------------

TEST_F(CountdownTest, RefreshAsksTheStorageThenRaisesTheSixUnitEvents) {
    fakes::FakeStorage storage;
    storage.onFindCountdown = [](clsCountdown& c) { c.OrvaneEvent().setCaption("From the record"); };
    Take();
    cd().Refresh();
    EXPECT_EQ(storage.calls, Names{"FindCountdown"});
    EXPECT_EQ(cd().OrvaneEvent().Caption(), "From the record");
    const Names got = Take();
    ASSERT_GE(got.size(), 6u);
    const Names tail(got.end() - 6, got.end());
    EXPECT_EQ(tail, (Names{"IntervalSecondsDataChanged", "IntervalMinutesDataChanged", "IntervalHoursDataChanged",
                           "IntervalDaysDataChanged", "IntervalMonthsDataChanged", "IntervalYearsDataChanged"}));
}

TEST_F(CountdownTest, UpdateAnswersTheStoragesResultAndRaisesNothing) {
    fakes::FakeStorage storage;
    Take();
    EXPECT_EQ(cd().Update(), 0);
    storage.countdownWriteResult = -1;
    EXPECT_EQ(cd().Update(), -1);
    EXPECT_EQ(storage.calls, (Names{"WriteCountdown", "WriteCountdown"}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(CountdownTest, RemoveCountdownPassesTheNameAndRaisesDataChanged) {
    fakes::FakeStorage storage;
    Take();
    cd().RemoveCountdown("Old");
    EXPECT_EQ(storage.calls, Names{"RemoveCountdown Old"});
    EXPECT_EQ(Take(), Names{"DataChanged"});
}

TEST_F(CountdownTest, RecordOperationsWithNoStorageInstalledFailAsAMissingObject) {
    ASSERT_EQ(orv::storage().countdowns, nullptr);
    Take();
    EXPECT_EQ(fakes::ErrorOf([&] { cd().Refresh(); }), platform::err::ObjectNotSet);
    EXPECT_EQ(fakes::ErrorOf([&] { cd().Update(); }), platform::err::ObjectNotSet);
    EXPECT_EQ(fakes::ErrorOf([&] { cd().RemoveCountdown("Old"); }), platform::err::ObjectNotSet);
    EXPECT_TRUE(Take().empty());  // nothing happened, so nothing is announced
}

}  // namespace

// ---- timer mode and the wall clock ----------------------------------------------------------

namespace {

// A host's tick as the windows run it, one second after the last.
void TickAfterASecond(fakes::FakeClock& clock, clsCountdown& c) {
    clock.Advance(1);
    c.FollowClockSteps();
    c.Counter().setCurrentDateFromClock(platform::ReadWallClock());
    c.Counter().Refresh();
}

std::int64_t SecondsLeft(const clsCountdown& c) {
    const orv::clsCounter& k = c.Counter();
    return ((k.DaysLeft() * 24 + k.HoursLeft()) * 60 + k.MinutesLeft()) * 60 + k.SecondsLeft();
}

}  // namespace

// A 5-minute timer measures five minutes of real time: a step of the wall clock (a correction,
// a change of time zone or daylight saving time) 5 s after the start moves its end with it. A
// real correction is rarely whole seconds: the ticks read the clock 5 ms past the second, and a
// step a few milliseconds short of (or past) whole seconds moves the end by the nearest whole
// second, as it moves the second the ticks read.
TEST_F(CountdownTest, ARunningTimerEndsAfterItsTimeWhateverTheWallClockDoes) {
    const struct {
        const char* name;
        std::function<void(fakes::FakeClock&)> step;
    } cases[] = {
        {"an hour forward, 3 ms short", [](fakes::FakeClock& c) { c.StepMilliseconds(3600 * 1000 - 3); }},
        {"an hour back, 3 ms short", [](fakes::FakeClock& c) { c.StepMilliseconds(-(3600 * 1000 - 3)); }},
        {"a day and 3 ms forward", [](fakes::FakeClock& c) { c.StepMilliseconds(86400 * 1000 + 3); }},
        {"two seconds and 3 ms back", [](fakes::FakeClock& c) { c.StepMilliseconds(-2003); }},
        {"a zone six hours west", [](fakes::FakeClock& c) { c.ChangeZone(-6 * 3600); c.FollowZoneChange(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clock_.Set(kStart);
        clock_.SetMillisecond(5);
        clsCountdown c;
        int rings = 0;
        c.events.RingAlarm.connect([&] { ++rings; });
        c.setMode(2);
        c.setTimerString("=0d0h5n0s");
        c.SetTimer();
        for (int i = 0; i < 5; ++i) TickAfterASecond(clock_, c);
        EXPECT_EQ(SecondsLeft(c), 295);
        k.step(clock_);
        TickAfterASecond(clock_, c);
        EXPECT_EQ(SecondsLeft(c), 294);
        EXPECT_EQ(c.Counter().HoursLeft(), 0);
        for (int elapsed = 6; elapsed < 299; ++elapsed) TickAfterASecond(clock_, c);
        EXPECT_EQ(rings, 0);
        EXPECT_EQ(SecondsLeft(c), 1);
        TickAfterASecond(clock_, c);
        EXPECT_EQ(rings, 1) << "rings at five minutes";
    }
}

// A pause keeps the time left across a step made while it lasts, and a step made between the
// last tick and the pause is not lost.
TEST_F(CountdownTest, APausedTimerKeepsItsTimeLeftAcrossAStepOfTheWallClock) {
    for (const bool stepWhilePaused : {true, false}) {
        SCOPED_TRACE(stepWhilePaused ? "step while paused" : "step before the pause");
        clock_.Set(kStart);
        clsCountdown c;
        c.setMode(2);
        c.setTimerString("=0d0h5n0s");
        c.SetTimer();
        for (int i = 0; i < 5; ++i) TickAfterASecond(clock_, c);
        clock_.AdvanceMilliseconds(400);
        if (!stepWhilePaused) clock_.Step(3600);
        c.Counter().Pause();
        clock_.Advance(10);
        if (stepWhilePaused) clock_.Step(3600);
        c.Counter().Pause();
        clock_.AdvanceMilliseconds(600);
        c.FollowClockSteps();
        c.Counter().setCurrentDate(platform::Now());
        c.Counter().Refresh();
        EXPECT_EQ(SecondsLeft(c), 294);
        TickAfterASecond(clock_, c);
        EXPECT_EQ(SecondsLeft(c), 293);
    }
}

// Leaving timer mode gives back the date counted to before as it was: no new event. One already
// reached does not ring again (its alarm rang, or the countdown was opened after it); one still
// ahead rings when it is reached.
TEST_F(CountdownTest, LeavingTimerModeGivesTheDateBackWithoutANewAlarm) {
    const auto at = [](std::int64_t seconds) { return platform::DateAdd(platform::DateUnit::Second, seconds, kStart); };
    const struct {
        const char* name;
        Date event;
        bool timerRuns;
        int ringsAfterLeaving;
    } cases[] = {
        {"reached, timer mode entered and left", at(-60), false, 0},
        {"reached, a timer ran", at(-60), true, 0},
        {"ahead, a timer ran", at(10), true, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clock_.Set(kStart);
        clsCountdown c;
        int rings = 0;
        c.events.RingAlarm.connect([&] { ++rings; });
        c.setMode(orv::kDateMode);
        c.Counter().setAlarmSound(true);
        c.Counter().setEventDate(k.event);
        TickAfterASecond(clock_, c);
        c.setMode(orv::kTimerMode);
        if (k.timerRuns) {
            c.setTimerString("=0d0h0n2s");
            c.SetTimer();
        }
        for (int i = 0; i < 3; ++i) TickAfterASecond(clock_, c);
        rings = 0;
        c.setMode(orv::kDateMode);
        EXPECT_EQ(c.Counter().EventDate(), k.event);
        for (int i = 0; i < 20; ++i) TickAfterASecond(clock_, c);
        EXPECT_EQ(rings, k.ringsAfterLeaving);
    }
}

// A date given back on leaving timer mode that was reached meanwhile is taken as rung: its alarm
// never rang. When summer time ends and the local time goes back before it, it rings once it is
// reached again. One whose alarm rang before timer mode does not ring again. The first look at
// the clock after the fall may be a change of the units shown, which reads the clock as a tick.
TEST_F(CountdownTest, ADateGivenBackRingsAfterTheAutumnFallOnlyIfItsAlarmNeverRang) {
    const auto tick = [](fakes::FakeClock& clock, clsCountdown& c) { TickAfterASecond(clock, c); };
    const auto unitChange = [](fakes::FakeClock& clock, clsCountdown& c) {
        clock.Advance(1);
        c.Interval().setDaysVisible(!c.Interval().DaysVisible());
    };
    const struct {
        const char* name;
        bool rangBefore;
        std::function<void(fakes::FakeClock&, clsCountdown&)> firstLookAfterTheFall;
        int ringsAfterTheFall;
    } cases[] = {
        {"reached while in timer mode", false, tick, 1},
        {"rang before timer mode", true, tick, 0},
        {"reached while in timer mode, the units changed after the fall", false, unitChange, 1},
        {"rang before timer mode, the units changed after the fall", true, unitChange, 0},
    };
    const Date event = platform::DateAdd(platform::DateUnit::Second, 5, kStart);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clock_.Set(kStart);
        clsCountdown c;
        int rings = 0;
        c.events.RingAlarm.connect([&] { ++rings; });
        c.setMode(orv::kDateMode);
        c.Counter().setAlarmSound(true);
        c.Counter().setEventDate(event);
        TickAfterASecond(clock_, c);
        if (k.rangBefore)
            for (int i = 0; i < 10; ++i) TickAfterASecond(clock_, c);
        c.setMode(orv::kTimerMode);
        c.setTimerString("=0d0h0n2s");
        c.SetTimer();
        for (int i = 0; i < 10; ++i) TickAfterASecond(clock_, c);
        c.setMode(orv::kDateMode);
        ASSERT_EQ(c.Counter().EventDate(), event);
        rings = 0;
        clock_.ChangeZone(-3600);
        clock_.FollowZoneChange();
        k.firstLookAfterTheFall(clock_, c);
        clock_.Advance(3590);
        for (int i = 0; i < 20; ++i) TickAfterASecond(clock_, c);
        EXPECT_EQ(rings, k.ringsAfterTheFall);
    }
}

// The record's date read in timer mode is the date event, also while a timer runs: it is what
// the record keeps and what leaving timer mode gives back, and it has not rung.
TEST_F(CountdownTest, TheRecordsDateInTimerModeIsTheDateGivenBack) {
    const Date before = platform::DateAdd(platform::DateUnit::Second, -60, kStart);
    const Date read = platform::DateAdd(platform::DateUnit::Second, 30, kStart);
    clsCountdown c;
    int rings = 0;
    c.events.RingAlarm.connect([&] { ++rings; });
    c.Counter().setAlarmSound(true);
    c.setDateModeEventDate(before);
    c.setMode(orv::kTimerMode);
    c.setTimerString("=0d0h5n0s");
    c.SetTimer();
    TickAfterASecond(clock_, c);
    c.setDateModeEventDate(read);
    EXPECT_EQ(c.DateModeEventDate(), read);
    c.setMode(orv::kDateMode);
    EXPECT_EQ(c.Counter().EventDate(), read);
    rings = 0;
    for (int i = 0; i < 40; ++i) TickAfterASecond(clock_, c);
    EXPECT_EQ(rings, 1);
}

// A paused timer's count stands still: a change of the panels neither moves it nor rings the end
// that the pause has put off.
TEST_F(CountdownTest, APanelChangeLeavesAPausedTimerAsItStands) {
    clock_.Set(kStart);
    clsCountdown c;
    int rings = 0;
    c.events.RingAlarm.connect([&] { ++rings; });
    c.setMode(orv::kTimerMode);
    c.setTimerString("=0d0h0n10s");
    c.SetTimer();
    for (int i = 0; i < 5; ++i) TickAfterASecond(clock_, c);
    c.Counter().Pause();
    clock_.Advance(20);
    c.Interval().setFontsize(30.0f);
    c.EventDate().setFontsize(30.0f);
    EXPECT_EQ(rings, 0);
    EXPECT_EQ(SecondsLeft(c), 5);
    c.Counter().Pause();
    TickAfterASecond(clock_, c);
    EXPECT_EQ(SecondsLeft(c), 4);
    EXPECT_EQ(rings, 0);
}

// A countdown to a date counts to its calendar moment: a step of the wall clock is a step of
// the time left.
TEST_F(CountdownTest, ACountdownToADateKeepsTheWallClock) {
    cd().setMode(1);
    cd().Counter().setEventDate(Date::FromParts(2024, 5, 6, 12, 0, 0));
    TickAfterASecond(clock_, cd());
    clock_.Step(3600);
    TickAfterASecond(clock_, cd());
    EXPECT_EQ(cd().Counter().EventDate(), Date::FromParts(2024, 5, 6, 12, 0, 0));
    EXPECT_EQ(cd().Counter().HoursLeft(), 1);
}
