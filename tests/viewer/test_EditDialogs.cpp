// The event caption and the event date and time dialogs, opened from a viewer window: what OK
// writes into that window's countdown, and that Cancel writes nothing.
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <algorithm>
#include <optional>
#include <vector>

#include "CommandsFixture.h"
#include "fakes/WaitUntil.h"
#include "display/ElasticPanel.h"
#include "display/StatusBarPanels.h"
#include "display/frmAlarm.h"
#include "model/clsCounter.h"
#include "model/clsEvent.h"
#include "model/clsTimer.h"
#include "viewer/frmDateTimePickerViewer.h"
#include "viewer/frmEventCaptionViewer.h"

namespace {

using namespace viewertest;
using orv::frmDateTimePickerViewer;
using orv::frmEventCaptionViewer;
using platform::Date;

using EditDialogTest = CommandsTest;

TEST_F(EditDialogTest, TheCaptionDialogWritesExactlyWhatOkFinds) {
    struct Case {
        const char* name;
        const char* typed;  // nullptr: the text box as the dialog filled it
        bool ok;
        std::string caption;
        bool dirty;
        bool changeEvent;
    };
    const std::vector<Case> cases = {
        {"a new caption", "  Lift-off!  ", true, "  Lift-off!  ", true, true},
        {"an empty caption", "", true, "", true, true},
        {"the caption unchanged", nullptr, true, "Kitchen", true, false},
        {"cancel", "Never mind", false, "Kitchen", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        templatebuilder::TemplateSpec spec;
        spec.caption = "Kitchen";
        Open(spec);
        frmEventCaptionViewer::Open(*window);
        frmEventCaptionViewer* dialog = frmEventCaptionViewer::Loaded();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->txtEventCaption().text().toStdString(), "Kitchen");
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        if (c.typed) dialog->txtEventCaption().setText(QString::fromUtf8(c.typed));
        relays.clear();
        (c.ok ? dialog->cmdOk() : dialog->cmdCancel()).click();
        EXPECT_EQ(frmEventCaptionViewer::Loaded(), nullptr) << "the dialog closes";
        EXPECT_EQ(Countdown().OrvaneEvent().Caption(), c.caption);
        EXPECT_EQ(Countdown().Template().Dirty(), c.dirty);
        EXPECT_EQ(Relayed("EventCaptionDataChanged"), c.changeEvent);
        if (c.changeEvent) {
            EXPECT_EQ(window->c1eEventCaption().Caption(), c.caption);
        }
    }
}

TEST_F(EditDialogTest, OpeningTheCaptionDialogAgainTakesTheCaptionAnew) {
    Open();
    frmEventCaptionViewer::Open(*window);
    frmEventCaptionViewer::Loaded()->txtEventCaption().setText("half typed");
    frmEventCaptionViewer::Open(*window);
    EXPECT_EQ(frmEventCaptionViewer::Loaded()->txtEventCaption().text().toStdString(),
              Countdown().OrvaneEvent().Caption());
    frmEventCaptionViewer::Loaded()->cmdCancel().click();
}

TEST(TimerCommandForSpan, TheWholeSpanBecomesDaysHoursMinutesAndSeconds) {
    struct Case {
        Date now, event;
        std::string command;
    };
    const std::vector<Case> cases = {
        {Date::FromParts(2026, 6, 1, 12), Date::FromParts(2027, 6, 1, 12), "=365d0h0n0s"},
        {Date::FromParts(2027, 6, 1, 12), Date::FromParts(2028, 6, 1, 12), "=366d0h0n0s"},
        {Date::FromParts(2026, 1, 31, 0), Date::FromParts(2026, 3, 31, 1, 2, 3), "=59d1h2n3s"},
        {Date::FromParts(2026, 6, 1, 12), Date::FromParts(2026, 6, 1, 11, 59, 59), "=0d0h0n0s"},
        {Date::FromParts(2026, 6, 1, 12), Date::FromParts(1999, 1, 1), "=0d0h0n0s"},
        {Date::FromParts(2026, 6, 1, 12), Date::FromParts(2026, 6, 1, 12), "=0d0h0n0s"},
    };
    for (const Case& c : cases) EXPECT_EQ(orv::TimerCommandForSpan(c.now, c.event), c.command);
}

class DateDialogTest : public CommandsTest {
protected:
    void Pick(const Date& d) {
        frmDateTimePickerViewer::Open(*window);
        ASSERT_NE(frmDateTimePickerViewer::Loaded(), nullptr);
        frmDateTimePickerViewer::Loaded()->setPickers(d);
    }
    void Ok() { frmDateTimePickerViewer::Loaded()->cmdOk().click(); }
};

TEST_F(DateDialogTest, OkSetsThePickedMomentRunsATickAndMarksTheTemplate) {
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2030, 1, 1);
    Open(spec);
    frmDateTimePickerViewer::Open(*window);
    frmDateTimePickerViewer* dialog = frmDateTimePickerViewer::Loaded();
    ASSERT_NE(dialog, nullptr);
    // The pickers start at the countdown's event date.
    EXPECT_EQ(dialog->PickedDate(), Date::FromParts(2030, 1, 1));
    dialog->dteEventDate().setDate(QDate(2026, 6, 2));
    dialog->dteEventTime().setTime(QTime(13, 30, 15));
    const std::string timerBefore = Countdown().Timer().SetString();
    relays.clear();
    Ok();
    EXPECT_EQ(frmDateTimePickerViewer::Loaded(), nullptr);
    EXPECT_EQ(Countdown().Counter().EventDate(), Date::FromParts(2026, 6, 2, 13, 30, 15));
    EXPECT_TRUE(Relayed("EventDateChange"));
    EXPECT_TRUE(Countdown().Template().Dirty());
    EXPECT_EQ(Countdown().Timer().SetString(), timerBefore) << "outside timer mode the timer stays";
    // The tick ran: the numbers show the new span (1 day, 1 hour, 30 minutes, 15 seconds) at once.
    EXPECT_EQ(window->C1EIntervalsLeft(4).Caption(), "1");
    EXPECT_EQ(window->C1EIntervalsLeft(5).Caption(), "30");
    EXPECT_EQ(window->C1EIntervalsLeft(6).Caption(), "15");
}

// Times typed into the time field, as the keys come, under a locale with a 12-hour clock; Enter
// is OK. The first letter of a half of the day is that half: the field shows "02:05:09 P", and
// that is the afternoon, never the morning the field held before. A letter that two halves begin
// with is no half yet: Enter does nothing until the half is whole.
TEST_F(DateDialogTest, ATypedTimeIsTakenAsTheFieldShowsIt) {
    struct Case {
        const char* name;
        QLocale locale;
        int presetHour;                  // the event's hour before the dialog opens
        std::vector<QString> typed;      // typed, each followed by Enter
        std::vector<bool> closes;        // whether that Enter closed the dialog
        const char* saved;               // the event's time of day afterwards
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const std::vector<Case> cases = {
        {"p after a morning", us, 0, {"020509p"}, {true}, "14:05:09"},
        {"P after a morning", us, 0, {"020509P"}, {true}, "14:05:09"},
        {"pm after a morning", us, 0, {"020509pm"}, {true}, "14:05:09"},
        {"a after an afternoon", us, 15, {"020509a"}, {true}, "02:05:09"},
        {"a half begun, then whole", japanese, 0, {QString::fromUtf8("020509\u5348"), QString::fromUtf8("\u5f8c")},
         {false, true}, "14:05:09"},
    };
    const QLocale saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        templatebuilder::TemplateSpec spec;
        spec.eventDate = Date::FromParts(2030, 1, 1, c.presetHour);
        Open(spec);
        frmDateTimePickerViewer::Open(*window);
        ASSERT_NE(frmDateTimePickerViewer::Loaded(), nullptr);
        QTimeEdit& field = frmDateTimePickerViewer::Loaded()->dteEventTime();
        field.setSelectedSection(QDateTimeEdit::HourSection);
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            // As a keyboard types them: one key event for each character, with its text.
            for (const QChar ch : c.typed[i]) QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(ch), {});
            QTest::keyClick(&field, Qt::Key_Return);
            EXPECT_EQ(frmDateTimePickerViewer::Loaded() == nullptr, c.closes[i]) << "after " << c.typed[i].toStdString();
        }
        const Date event = Countdown().Counter().EventDate();
        EXPECT_EQ(QTime(event.Hour(), event.Minute(), event.Second()).toString("HH:mm:ss").toStdString(), c.saved);
        if (frmDateTimePickerViewer::Loaded()) frmDateTimePickerViewer::Loaded()->cmdCancel().click();
    }
    QLocale::setDefault(saved);
}

TEST_F(DateDialogTest, OkWithThePresetMomentStillCountsAsAChange) {
    Open();
    const Date before = Countdown().Counter().EventDate();
    frmDateTimePickerViewer::Open(*window);
    relays.clear();
    Ok();
    EXPECT_EQ(Countdown().Counter().EventDate(), before);
    EXPECT_TRUE(Relayed("EventDateChange"));
    EXPECT_TRUE(Countdown().Template().Dirty());
}

TEST_F(DateDialogTest, CancelAndLosingTheFocusChangeNothing) {
    Open();
    const Date before = Countdown().Counter().EventDate();
    for (int round = 0; round < 2; ++round) {
        Pick(Date::FromParts(2040, 5, 5, 5, 5, 5));
        if (round == 0) {
            frmDateTimePickerViewer::Loaded()->cmdCancel().click();
        } else {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(frmDateTimePickerViewer::Loaded(), &out);
        }
        EXPECT_EQ(frmDateTimePickerViewer::Loaded(), nullptr) << round;
        EXPECT_EQ(Countdown().Counter().EventDate(), before);
        EXPECT_FALSE(Countdown().Template().Dirty());
    }
}

TEST_F(DateDialogTest, DoubleClicksPickTodayAndMidnight) {
    Open();
    Pick(Date::FromParts(2040, 5, 5, 17, 45, 30));
    frmDateTimePickerViewer::Loaded()->dteEventTime_DblClick();
    EXPECT_EQ(frmDateTimePickerViewer::Loaded()->PickedDate(), Date::FromParts(2040, 5, 5));
    frmDateTimePickerViewer::Loaded()->setPickers(Date::FromParts(2040, 5, 5, 17, 45, 30));
    frmDateTimePickerViewer::Loaded()->dteEventDate_DblClick();
    Ok();
    EXPECT_EQ(Countdown().Counter().EventDate(), Date::FromParts(2026, 6, 1, 17, 45, 30)) << "today, the time kept";
}

// Days of a countdown to dates set through the dialog, in Berlin across the end of summer time
// and a month end, each alarm answered by Enter 3 s after it opened: every event rings once, on
// time, and the ring at midnight on the first of the month changes nothing that follows. The
// event set after it counts from now (not from when the program started), rings when reached,
// and the status bar's clock goes on.
TEST_F(DateDialogTest, DaysOfEventsSetThroughTheDialogAcrossAMonthEndRingEachOnTime) {
    clock.Set(Date::FromParts(2027, 10, 29, 20, 0, 0));
    clock.SetUtcOffset(2 * 3600);
    templatebuilder::TemplateSpec spec;
    spec.eventDate = Date::FromParts(2027, 10, 30, 6, 0, 0);
    spec.sound = SourceAssets() / "Alarm.wav";
    spec.customize = [](orv::clsCountdown& c) { c.StatusBar().setCurrentTimeVisible(true); };
    Open(spec);
    std::vector<Date> rings;
    Countdown().events.RingAlarm.connect([&] { rings.push_back(platform::Now()); });
    const auto tick = [&](std::int64_t seconds) {
        clock.Advance(seconds);
        window->Timer1_Timer();
        orv::RefreshStatusBar(window->StatusBar1());
        // An alarm that opened is answered by Enter 3 s later, the ticks going on meanwhile.
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) {
            // Its three seconds start once it has the keyboard, as a reader's would.
            ORV_ASSERT_WITHIN(std::chrono::seconds(30), alarm->isActiveWindow());
            for (int i = 0; i < 3; ++i) {
                clock.Advance(1);
                window->Timer1_Timer();
            }
            QTest::keyClick(alarm, Qt::Key_Return);
            ASSERT_EQ(orv::frmAlarm::Loaded(), nullptr);
        }
    };
    // Time passes, a tick a minute, until the clock shows `until` (a tick at that very second).
    const auto runTo = [&](const Date& until) {
        while (platform::Now() < until) tick(std::min<std::int64_t>(60, until.Seconds() - platform::Now().Seconds()));
    };
    const auto set = [&](const Date& event) {
        Pick(event);
        Ok();
        EXPECT_EQ(Countdown().Counter().EventDate(), event);
        tick(0);  // an alarm that rang at once is answered
    };
    runTo(Date::FromParts(2027, 10, 30, 7, 28, 0));
    set(Date::FromParts(2027, 10, 30, 7, 0, 0));  // already past: it rings at once
    runTo(Date::FromParts(2027, 10, 30, 8, 2, 0));
    set(Date::FromParts(2027, 10, 31, 2, 30, 0));
    // Summer time ends at 03:00: the clock shows 02:00 again, and 02:30 comes twice.
    runTo(Date::FromParts(2027, 10, 31, 2, 59, 0));
    clock.ChangeZone(-3600);
    tick(60);
    EXPECT_EQ(platform::Now(), Date::FromParts(2027, 10, 31, 2, 0, 0));
    runTo(Date::FromParts(2027, 10, 31, 4, 0, 0));
    set(Date::FromParts(2027, 11, 1, 0, 0, 0));
    runTo(Date::FromParts(2027, 11, 1, 1, 0, 0));
    set(Date::FromParts(2027, 11, 1, 23, 0, 0));
    // 22 hours to go, counted from now.
    EXPECT_EQ(window->C1EIntervalsLeft(3).Caption(), "0");
    EXPECT_EQ(window->C1EIntervalsLeft(4).Caption(), "22");
    EXPECT_EQ(window->C1EIntervalsLeft(5).Caption(), "0");
    EXPECT_EQ(window->C1EIntervalsLeft(6).Caption(), "0");
    EXPECT_EQ(orv::StatusBarPanelAt(window->StatusBar1(), 5).Text(), platform::locale().LongTime(platform::Now()));
    EXPECT_EQ(orv::StatusBarPanelAt(window->StatusBar1(), 5).Text(), "1:00:00 AM");
    runTo(Date::FromParts(2027, 11, 1, 23, 0, 0));
    tick(60);
    const std::vector<Date> expected = {
        Date::FromParts(2027, 10, 30, 6, 0, 0),  Date::FromParts(2027, 10, 30, 7, 28, 0),
        Date::FromParts(2027, 10, 31, 2, 30, 0), Date::FromParts(2027, 11, 1, 0, 0, 0),
        Date::FromParts(2027, 11, 1, 23, 0, 0),
    };
    ASSERT_EQ(rings.size(), expected.size());
    for (std::size_t i = 0; i < rings.size(); ++i) EXPECT_EQ(platform::ToIsoText(rings[i]), platform::ToIsoText(expected[i]));
}

TEST_F(DateDialogTest, InTimerModeTheSpanBecomesTheTimerAmount) {
    struct Case {
        Date picked;
        std::string timer;
        std::optional<std::int64_t> endAfterNow;  // the timer's own end, where the dialog sets it
    };
    const std::vector<Case> cases = {
        {Date::FromParts(2027, 6, 1, 12), "=365d0h0n0s", 365 * 86400LL},
        {Date::FromParts(2026, 6, 3, 14, 5, 6), "=2d2h5n6s", 2 * 86400 + 2 * 3600 + 5 * 60 + 6},
        {Date::FromParts(2026, 5, 1), "=0d0h0n0s", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        window.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        templatebuilder::TemplateSpec spec;
        spec.mode = 2;
        Open(spec);
        Pick(c.picked);
        Ok();
        EXPECT_EQ(Countdown().Timer().SetString(), c.timer);
        if (c.endAfterNow) {
            EXPECT_EQ(Countdown().Counter().EventDate().Seconds() - clock.Now().Seconds(), *c.endAfterNow);
        }
        EXPECT_TRUE(Countdown().Template().Dirty());
    }
}

// The timer's change sets the end anew (the display engine's timer applier, through the
// window's relay): a zero amount ends the timer now.
TEST_F(DateDialogTest, InTimerModeAMomentInThePastEndsTheTimerNow) {
    templatebuilder::TemplateSpec spec;
    spec.mode = 2;
    Open(spec);
    Pick(Date::FromParts(2026, 5, 1));
    Ok();
    EXPECT_EQ(Countdown().Counter().EventDate(), clock.Now());
}

}  // namespace
