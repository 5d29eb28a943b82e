#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/TestSupport.h"
#include "model/clsCounter.h"
#include "model/clsTimer.h"
#include "platform/RunTimeError.h"

namespace {

using orv::clsCounter;
using platform::Date;

Date D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return Date::FromParts(y, mo, d, h, mi, s); }

using Results = std::array<std::int64_t, 6>;

Results ResultsOf(const clsCounter& c) {
    return {c.YearsLeft(), c.MonthsLeft(), c.DaysLeft(), c.HoursLeft(), c.MinutesLeft(), c.SecondsLeft()};
}

using fakes::ErrorOf;

enum Unit : unsigned { Y = 1, MO = 2, DY = 4, H = 8, MI = 16, S = 32, WD = 64, ALL6 = 63 };

void SetFlags(clsCounter& c, unsigned flags) {
    c.setIntervalYears(flags & Y);
    c.setIntervalMonths(flags & MO);
    c.setIntervalDays(flags & DY);
    c.setIntervalHours(flags & H);
    c.setIntervalMinutes(flags & MI);
    c.setIntervalSeconds(flags & S);
    c.setIntervalWorkDays(flags & WD);
}

// Records the counter's events in the order they are raised.
struct EventLog {
    explicit EventLog(clsCounter& c) {
        c.events.RingAlarm.connect([this] { names.push_back("RingAlarm"); });
        c.events.EventDateChange.connect([this] { names.push_back("EventDateChange"); });
        c.events.PauseChanged.connect([this] { names.push_back("PauseChanged"); });
    }
    std::vector<std::string> take() {
        auto out = names;
        names.clear();
        return out;
    }
    std::vector<std::string> names;
};

using Names = std::vector<std::string>;

TEST(Counter, NewCounter) {
    clsCounter c;
    EXPECT_EQ(c.CurrentDate(), Date());
    EXPECT_EQ(c.EventDate(), Date());
    EXPECT_EQ(c.PausedDateTime(), Date());
    EXPECT_TRUE(c.IntervalYears() && c.IntervalMonths() && c.IntervalDays() && c.IntervalHours() &&
                c.IntervalMinutes() && c.IntervalSeconds());
    EXPECT_FALSE(c.IntervalWorkDays());
    EXPECT_EQ(c.CountDirection(), 0);
    EXPECT_FALSE(c.AlarmSound());
    EXPECT_FALSE(c.AlarmSet());
    EXPECT_FALSE(c.IsPaused());
    EXPECT_FALSE(c.Loading());
    EXPECT_EQ(ResultsOf(c), (Results{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.Mode(), 1);
    EXPECT_EQ(c.ViewFormat(), 1);
    EXPECT_EQ(c.ViewPlacement(), 0);
    EXPECT_EQ(c.AlarmFileName(), "");
    EXPECT_EQ(c.SaveFormat(), "");
}

// Current date, event date, flags -> the six results after Refresh.
TEST(Counter, WorkedExamples) {
    struct Row {
        Date current;
        Date event;
        unsigned flags;
        Results results;
    };
    const Row rows[] = {
        {D(2006, 1, 30, 10), D(2006, 3, 1, 9), ALL6, {0, 1, 0, 23, 0, 0}},
        {D(2006, 1, 30, 10), D(2006, 3, 1, 9), DY | H | MI | S, {0, 0, 29, 23, 0, 0}},
        {D(2006, 1, 30, 10), D(2006, 3, 1, 9), H, {0, 0, 0, 719, 0, 0}},
        {D(2006, 1, 30, 10), D(2006, 3, 1, 9), ALL6 | WD, {0, 0, 21, 23, 0, 0}},
        {D(2006, 3, 1, 9), D(2006, 1, 30, 10), ALL6, {0, 1, 0, 23, 0, 0}},  // event passed: time since
        {D(2006, 1, 31, 10), D(2006, 4, 30, 9), ALL6, {0, 2, 30, 23, 0, 0}},
        {D(2006, 2, 4, 10), D(2006, 2, 5, 10), ALL6 | WD, {0, 0, -1, 0, 0, 0}},  // Saturday to Sunday
        {D(2006, 1, 1, 10, 30), D(2006, 1, 1, 11, 20), ALL6, {0, 0, 0, 0, 50, 0}},
        // Years off: months carry the whole span.
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), ALL6 & ~Y, {0, 14, 5, 12, 30, 15}},
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), ALL6, {1, 2, 5, 12, 30, 15}},
        // Years and months off: days carry them.
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), DY | H | MI | S, {0, 0, 429, 12, 30, 15}},
        // February 29 plus a year is February 28.
        {D(2004, 2, 29, 12), D(2005, 2, 28, 11), ALL6, {0, 11, 30, 23, 0, 0}},
        {D(2006, 1, 1), D(2007, 1, 1), ALL6 & ~WD, {1, 0, 0, 0, 0, 0}},
        {D(2006, 1, 1), D(2006, 1, 1), ALL6, {0, 0, 0, 0, 0, 0}},
        {D(2006, 1, 1), D(2036, 5, 7, 8, 9, 10), 0, {0, 0, 0, 0, 0, 0}},  // every flag off
        {D(2006, 1, 1, 0, 0, 0), D(2006, 1, 1, 0, 2, 5), S, {0, 0, 0, 0, 0, 125}},
    };
    for (const auto& row : rows) {
        clsCounter c;
        SetFlags(c, row.flags);
        c.setCurrentDate(row.current);
        c.setEventDate(row.event);
        EXPECT_EQ(ResultsOf(c), row.results) << platform::ToIsoText(row.current) << " -> "
                                             << platform::ToIsoText(row.event) << " flags " << row.flags;
        c.Refresh();  // a second refresh without a new current date gives the same
        EXPECT_EQ(ResultsOf(c), row.results) << "refreshed again";
    }
}

// Count direction against the position of the current date, with the alarm switched on by
// AlarmSound, by AlarmSet alone, or not at all.
TEST(Counter, DirectionAlarmMatrix) {
    const Date event = D(2006, 6, 1, 12);
    struct Position {
        const char* name;
        Date current;
    };
    const Position positions[] = {
        {"before", D(2006, 6, 1, 10, 59, 30)},
        {"equal", event},
        {"after", D(2006, 6, 1, 13, 0, 30)},
    };
    const Results before{0, 0, 0, 1, 0, 30};
    const Results after{0, 0, 0, 1, 0, 30};
    const Results zero{};
    enum Alarm { Sound, TimerMode, Off };
    for (const std::int16_t dir : std::array<std::int16_t, 5>{0, 1, 2, 3, -1}) {
        for (const auto& pos : positions) {
            for (Alarm alarm : {Sound, TimerMode, Off}) {
                SCOPED_TRACE(std::string("direction ") + std::to_string(dir) + ", " + pos.name + ", alarm " +
                             std::to_string(alarm));
                clsCounter c;
                c.setCountDirection(dir);
                c.setAlarmSound(alarm == Sound);
                c.setAlarmSet(alarm == TimerMode);
                c.setEventDate(event);
                EventLog log(c);
                c.setCurrentDate(pos.current);
                c.Refresh();

                const bool counts = dir == 0 || (dir == 1 && pos.current <= event) || (dir == 2 && pos.current >= event);
                const bool reached = pos.current >= event;
                Results expected = zero;
                if (counts && pos.current < event) expected = before;
                if (counts && pos.current > event) expected = after;
                EXPECT_EQ(ResultsOf(c), expected);

                const bool rings = (dir == 0 || dir == 1) && reached && alarm != Off;
                EXPECT_EQ(log.take(), rings ? Names{"RingAlarm"} : Names{});

                // Later ticks never ring again.
                c.setCurrentDate(D(2006, 6, 2));
                c.setCurrentDate(D(2006, 6, 3));
                const bool ringsLater = (dir == 0 || dir == 1) && !reached && alarm != Off;
                EXPECT_EQ(log.take(), ringsLater ? Names{"RingAlarm"} : Names{});
            }
        }
    }
}

TEST(Counter, AlarmRingsOnceUntilTheEventDateIsAssignedAgain) {
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2006, 6, 1, 12));
    EventLog log(c);
    c.setCurrentDate(D(2006, 6, 1, 11, 59, 59));
    EXPECT_EQ(log.take(), Names{});
    c.setCurrentDate(D(2006, 6, 1, 12));
    EXPECT_EQ(log.take(), Names{"RingAlarm"});
    c.setCurrentDate(D(2006, 6, 1, 12, 0, 1));
    EXPECT_EQ(log.take(), Names{});

    // Assigning the same date again re-arms, recounts and raises.
    c.setEventDate(c.EventDate());
    EXPECT_EQ(log.take(), Names{"EventDateChange"});
    EXPECT_EQ(ResultsOf(c), (Results{0, 0, 0, 0, 0, 1}));
    c.setCurrentDate(D(2006, 6, 1, 12, 0, 2));
    EXPECT_EQ(log.take(), Names{"RingAlarm"});
}

// The tick: the counter takes the clock's reading, its local time and offset from UTC.
void Tick(clsCounter& c, fakes::FakeClock& clock, int seconds = 1) {
    for (int i = 0; i < seconds; ++i) {
        clock.Advance(1);
        c.setCurrentDateFromClock(clock.ReadWallClock());
    }
}

// Summer time ends: the zone's offset falls an hour, and the local time with it.
void EndSummerTime(fakes::FakeClock& clock) {
    clock.ChangeZone(-3600);
    clock.FollowZoneChange();
}

// The local clock falls back an hour at the end of summer time (03:00 becomes 02:00 again): an
// event in the repeated hour, taken as past before the fall without ringing (the countdown was
// opened after it: it was reached while the record loaded), lies ahead again and rings when the
// clock reaches it; one before the repeated hour stays behind and does not ring. The reading
// after the fall may come within the same second of UTC as the one before it.
TEST(Counter, AnEventAheadAgainAfterTheClockFellBackRingsWhenReached) {
    const struct {
        const char* name;
        Date event;
        int secondsToTheFall;  // from the last reading in summer time
        bool ringsAgain;
    } cases[] = {
        {"in the repeated hour", D(2027, 10, 31, 2, 9, 30), 1, true},
        {"at the first repeated second", D(2027, 10, 31, 2, 0, 0), 1, true},
        {"before the repeated hour", D(2027, 10, 31, 1, 59, 59), 1, false},
        {"in the repeated hour, read again within the same second", D(2027, 10, 31, 2, 9, 30), 0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fakes::FakeClock clock(D(2027, 10, 31, 2, 59, 0));
        clock.SetUtcOffset(7200);  // summer time, two hours east of UTC
        clsCounter c;
        c.setAlarmSound(true);
        c.setEventDate(k.event);
        std::vector<Date> rangAt;
        c.events.RingAlarm.connect([&] { rangAt.push_back(c.CurrentDate()); });
        // Opened after the event, in summer time: it is past, and its alarm is taken as rung.
        c.setLoading(true);
        c.setCurrentDateFromClock(clock.ReadWallClock());
        c.setLoading(false);
        Tick(c, clock, 59);
        ASSERT_EQ(rangAt.size(), 1u);
        rangAt.clear();
        // The clock falls back to 02:00:00 and goes on through the repeated hour.
        clock.Advance(k.secondsToTheFall);
        EndSummerTime(clock);
        ASSERT_EQ(clock.Now(), Date::FromSeconds(D(2027, 10, 31, 2, 0, 0).Seconds() - 1 + k.secondsToTheFall));
        c.setCurrentDateFromClock(clock.ReadWallClock());
        Tick(c, clock, 3599);
        EXPECT_EQ(rangAt, k.ringsAgain ? std::vector<Date>{k.event} : std::vector<Date>{});
    }
}

// An alarm rings once for an event. A clock that goes back after the alarm rang never rings it
// again: stepped back 2 s (a time sync after resume), set back a year and put right, or the hour
// that repeats when summer time ends. An event whose alarm was taken as rung without ringing (the
// countdown opened after it) rings when the local time goes back before it only with the zone's
// offset, never when the clock itself was set back.
TEST(Counter, AnAlarmRingsOncePerEventWhateverTheClockDoes) {
    using Move = std::function<void(fakes::FakeClock&, clsCounter&, const std::function<void(int)>& tick)>;
    const Move twoSecondsBack = [](fakes::FakeClock& clock, clsCounter&, const auto& tick) {
        clock.Step(-2);
        tick(10);
    };
    const Move aYearBackAndRight = [](fakes::FakeClock& clock, clsCounter&, const auto& tick) {
        clock.Step(-365 * 86400);
        tick(10);
        clock.Step(365 * 86400);
        tick(10);
    };
    const Move autumn = [](fakes::FakeClock& clock, clsCounter&, const auto& tick) {
        tick(50 * 60 + 26);  // to 02:59:59 summer time
        clock.Advance(1);
        EndSummerTime(clock);
        tick(3600);
    };
    const Move autumnAndSetBack = [](fakes::FakeClock& clock, clsCounter&, const auto& tick) {
        tick(50 * 60 + 26);
        clock.Advance(1);
        EndSummerTime(clock);
        clock.Step(-5);  // more than the two seconds that pass before the next tick
        tick(3600);
    };
    // A timer started while the counter waited paused over the fall (its pause restarted at the
    // new end's start, a date without an offset), then the clock set back 20 minutes.
    const Move pausedOverTheFallThenSetBack = [](fakes::FakeClock& clock, clsCounter& c, const auto& tick) {
        c.Pause();
        clock.Advance(1);
        EndSummerTime(clock);
        c.RestartPause(clock.Now());
        c.Pause();
        clock.Step(-20 * 60);
        tick(2 * 3600);
    };
    const struct {
        const char* name;
        bool openedAfter;  // the countdown was opened after the event: no alarm rang
        Move move;
        int ringsAfter;
    } cases[] = {
        {"rang, two seconds back", false, twoSecondsBack, 0},
        {"rang, a year back and put right", false, aYearBackAndRight, 0},
        {"rang, the autumn hour", false, autumn, 0},
        {"opened after, two seconds back", true, twoSecondsBack, 0},
        {"opened after, a year back and put right", true, aYearBackAndRight, 0},
        {"opened after, the autumn hour", true, autumn, 1},
        {"opened after, the autumn hour with the clock set back too", true, autumnAndSetBack, 0},
        {"opened after, paused over the autumn fall, then the clock set back", true, pausedOverTheFallThenSetBack, 0},
    };
    const Date event = D(2027, 10, 31, 2, 9, 30);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Summer time: 02:09:28, two seconds before the event.
        fakes::FakeClock clock(D(2027, 10, 31, 2, 9, 28));
        clock.SetUtcOffset(7200);
        clsCounter c;
        c.setAlarmSound(true);
        c.setEventDate(event);
        int rings = 0;
        c.events.RingAlarm.connect([&] { ++rings; });
        if (k.openedAfter) {
            clock.Advance(3);
            c.setLoading(true);
            c.setCurrentDateFromClock(clock.ReadWallClock());
            c.setLoading(false);
        } else {
            c.setCurrentDateFromClock(clock.ReadWallClock());
            Tick(c, clock, 3);
        }
        ASSERT_EQ(rings, 1);
        ASSERT_EQ(clock.Now(), D(2027, 10, 31, 2, 9, 31));
        rings = 0;
        k.move(clock, c, [&](int seconds) { Tick(c, clock, seconds); });
        EXPECT_EQ(rings, k.ringsAfter);
    }
}

// A date set as such carries no offset from UTC: going back from it, or to it, is a clock that
// was set, and arms no alarm again.
TEST(Counter, ADateWithoutItsOffsetArmsNoAlarmAgain) {
    fakes::FakeClock clock(D(2027, 10, 31, 2, 9, 31));
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2027, 10, 31, 2, 9, 30));
    int rings = 0;
    c.events.RingAlarm.connect([&] { ++rings; });
    c.setLoading(true);
    c.setCurrentDateFromClock(clock.ReadWallClock());
    c.setLoading(false);
    c.setCurrentDate(D(2027, 10, 31, 2, 0, 0));
    c.setCurrentDate(D(2027, 10, 31, 2, 9, 30));
    EXPECT_EQ(rings, 1) << "only the one while loading";
}

TEST(Counter, CurrentDateSetterDoesNotRecount) {
    clsCounter c;
    c.setCurrentDate(D(2006, 1, 1));
    c.setEventDate(D(2006, 1, 2));
    EXPECT_EQ(c.DaysLeft(), 1);
    c.setCurrentDate(D(2006, 1, 1, 12));
    EXPECT_EQ(ResultsOf(c), (Results{0, 0, 1, 0, 0, 0}));
    c.Refresh();
    EXPECT_EQ(ResultsOf(c), (Results{0, 0, 0, 12, 0, 0}));
}

// The alarm's handler pauses the counter from inside the CurrentDate setter.
TEST(Counter, AlarmHandlerMayPauseTheCounter) {
    fakes::FakeClock clock(D(2006, 6, 1, 12));
    clsCounter c;
    c.setAlarmSet(true);
    c.setEventDate(D(2006, 6, 1, 12));
    EventLog log(c);
    c.events.RingAlarm.connect([&] {
        EXPECT_EQ(c.CurrentDate(), D(2006, 6, 1, 12));  // stored before the event is raised
        c.Pause();
    });
    c.setCurrentDate(D(2006, 6, 1, 12));
    EXPECT_EQ(log.take(), (Names{"RingAlarm", "PauseChanged"}));
    EXPECT_TRUE(c.IsPaused());
    EXPECT_EQ(c.PausedDateTime(), D(2006, 6, 1, 12));
}

TEST(Counter, PauseMovesTheEventDateByThePausedSeconds) {
    fakes::FakeClock clock(D(2006, 6, 1, 10));
    clsCounter c;
    c.setCurrentDate(D(2006, 6, 1, 10));
    c.setEventDate(D(2006, 6, 1, 12));
    const Results counted = ResultsOf(c);
    EventLog log(c);

    c.Pause();
    EXPECT_TRUE(c.IsPaused());
    EXPECT_EQ(c.PausedDateTime(), D(2006, 6, 1, 10));
    EXPECT_EQ(log.take(), Names{"PauseChanged"});

    clock.Advance(95);
    c.Pause();
    EXPECT_FALSE(c.IsPaused());
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 12, 1, 35));
    EXPECT_EQ(log.take(), (Names{"EventDateChange", "PauseChanged"}));
    EXPECT_EQ(ResultsOf(c), counted);  // the event date was moved without a recount
}

TEST(Counter, PauseEndedInTheSameSecondStillRaises) {
    fakes::FakeClock clock(D(2006, 6, 1, 10));
    clsCounter c;
    c.setEventDate(D(2006, 6, 1, 12));
    EventLog log(c);
    c.Pause();
    c.Pause();
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 12));
    EXPECT_EQ(log.take(), (Names{"PauseChanged", "EventDateChange", "PauseChanged"}));
}

TEST(Counter, PauseEndedWhileLoadingLeavesTheEventDate) {
    fakes::FakeClock clock(D(2006, 6, 1, 10));
    clsCounter c;
    c.setEventDate(D(2006, 6, 1, 12));
    c.Pause();
    EventLog log(c);
    clock.Advance(600);
    c.setLoading(true);
    c.Pause();
    EXPECT_FALSE(c.IsPaused());
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 12));
    EXPECT_EQ(log.take(), Names{"PauseChanged"});
}

TEST(Counter, PauseAcrossTheEventDefersTheAlarm) {
    fakes::FakeClock clock(D(2006, 6, 1, 11, 59));
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2006, 6, 1, 12));
    c.setCurrentDate(clock.Now());
    EventLog log(c);
    c.Pause();
    clock.Advance(120);  // 12:01, past the event; no tick meanwhile
    c.Pause();
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 12, 2));
    EXPECT_EQ(log.take(), (Names{"PauseChanged", "EventDateChange", "PauseChanged"}));
    c.setCurrentDate(D(2006, 6, 1, 12, 1, 59));
    EXPECT_EQ(log.take(), Names{});
    c.setCurrentDate(D(2006, 6, 1, 12, 2));
    EXPECT_EQ(log.take(), Names{"RingAlarm"});
}

TEST(Counter, PauseDoesNotReArmARungAlarm) {
    fakes::FakeClock clock(D(2006, 6, 1, 12));
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2006, 6, 1, 12));
    EventLog log(c);
    c.setCurrentDate(clock.Now());
    EXPECT_EQ(log.take(), Names{"RingAlarm"});
    c.Pause();
    clock.Advance(60);
    c.Pause();
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 12, 1));
    c.setCurrentDate(D(2006, 6, 1, 12, 1));
    c.setCurrentDate(D(2006, 6, 1, 12, 5));
    EXPECT_EQ(log.take(), (Names{"PauseChanged", "EventDateChange", "PauseChanged"}));
}

// Counts are 64-bit: a small unit over a long span is counted, not an overflow.
TEST(Counter, SecondsOnlyOverACentury) {
    clsCounter c;
    SetFlags(c, S);
    c.setCurrentDate(D(2000, 1, 1));
    c.setEventDate(D(2100, 1, 1));
    EXPECT_EQ(c.SecondsLeft(), 36525LL * 86400);  // 25 leap years among 2000..2099
    SetFlags(c, MI);
    c.Refresh();
    EXPECT_EQ(c.MinutesLeft(), 36525LL * 1440);
}

// While a record is read the host has not given a current date yet: the recount inside the
// EventDate setter counts from the zero date.
TEST(Counter, RecountFromTheZeroDateWhileLoading) {
    clsCounter c;
    SetFlags(c, S);
    c.setLoading(true);
    EXPECT_NO_THROW(c.setEventDate(D(2026, 1, 1)));
    EXPECT_EQ(c.SecondsLeft(), 46023LL * 86400);  // 2026-01-01 is day 46023 of the zero date
    SetFlags(c, ALL6);
    c.Refresh();
    EXPECT_EQ(ResultsOf(c), (Results{126, 0, 2, 0, 0, 0}));
}

TEST(Counter, TimerAmountIsSixteenBits) {
    clsCounter c;
    c.setTimerAmount(32767);
    EXPECT_EQ(c.TimerAmount(), 32767);
    c.setTimerAmount(-32768);
    EXPECT_EQ(c.TimerAmount(), -32768);
    EXPECT_EQ(ErrorOf([&] { c.setTimerAmount(32768); }), platform::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { c.setTimerAmount(-32769); }), platform::err::Overflow);
    EXPECT_EQ(c.TimerAmount(), -32768);
}

TEST(Counter, ApplyTimerAmountMovesWithoutReArming) {
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2006, 6, 1, 12));
    c.setCurrentDate(D(2006, 6, 1, 12));  // rings
    EventLog log(c);
    c.setTimerInterval("h");
    c.setTimerAmount(2);
    c.ApplyTimerAmount();
    EXPECT_EQ(c.EventDate(), D(2006, 6, 1, 14));
    EXPECT_EQ(ResultsOf(c), (Results{0, 0, 0, 2, 0, 0}));  // recounted
    EXPECT_EQ(log.take(), Names{"EventDateChange"});
    c.setCurrentDate(D(2006, 6, 1, 14));
    EXPECT_EQ(log.take(), Names{});  // still rung

    struct Row {
        const char* interval;
        std::int32_t amount;
        Date after;
    };
    const Row rows[] = {
        {"d", -1, D(2006, 5, 31, 14)},
        {"n", 90, D(2006, 5, 31, 15, 30)},
        {"s", -30, D(2006, 5, 31, 15, 29, 30)},
    };
    for (const auto& row : rows) {
        c.setTimerInterval(row.interval);
        c.setTimerAmount(row.amount);
        c.ApplyTimerAmount();
        EXPECT_EQ(c.EventDate(), row.after) << row.interval;
    }
}

TEST(Counter, MovingBeyondTheDateRangeFailsAndKeepsTheDate) {
    clsCounter c;
    c.setEventDate(D(9999, 12, 31, 12));
    c.setTimerInterval("d");
    c.setTimerAmount(1);
    EXPECT_EQ(ErrorOf([&] { c.ApplyTimerAmount(); }), platform::err::Overflow);
    EXPECT_EQ(c.EventDate(), D(9999, 12, 31, 12));

    fakes::FakeClock clock(D(2006, 1, 1));
    c.Pause();
    clock.Set(D(2006, 1, 2));
    EXPECT_EQ(ErrorOf([&] { c.Pause(); }), platform::err::Overflow);
    EXPECT_EQ(c.EventDate(), D(9999, 12, 31, 12));
}

TEST(Counter, AutoSetCountsTheTimerFromNow) {
    fakes::FakeClock clock(D(2006, 1, 1, 8));
    clsCounter c;
    c.setAlarmSound(true);
    c.setEventDate(D(2005, 1, 1));
    c.setCurrentDate(D(2006, 1, 1, 8));  // rings
    EventLog log(c);
    orv::clsTimer t;
    t.setYears(3);  // years and months are ignored
    t.setMonths(2);
    t.setDays(1);
    t.setHours(2);
    t.setMinutes(0);
    t.setSeconds(30);
    c.AutoSet(t);
    EXPECT_EQ(c.EventDate(), D(2006, 1, 2, 10, 0, 30));
    // One move each for the days, hours and seconds; zero minutes are skipped.
    EXPECT_EQ(log.take(), (Names{"EventDateChange", "EventDateChange", "EventDateChange"}));
    EXPECT_EQ(c.TimerInterval(), "s");
    EXPECT_EQ(c.TimerAmount(), 30);
    c.setCurrentDate(D(2006, 1, 3));
    EXPECT_EQ(log.take(), Names{});  // not re-armed
}

TEST(Counter, PlainStorageMembers) {
    clsCounter c;
    c.setMode(1);
    EXPECT_FALSE(c.AlarmSet());
    c.setMode(2);  // timer mode switches the alarm on
    EXPECT_TRUE(c.AlarmSet());
    c.setMode(1);
    EXPECT_TRUE(c.AlarmSet());

    EXPECT_EQ(ErrorOf([&] { (void)c.clsTimer(); }), 91);
    auto t = std::make_shared<orv::clsTimer>();
    c.setclsTimer(t);
    EXPECT_EQ(&c.clsTimer(), t.get());

    c.setEventDateBackColor(static_cast<std::int32_t>(0x80000005u));
    EXPECT_EQ(c.EventDateBackColor(), static_cast<std::int32_t>(0x80000005u));
    c.setPausedDateTime(D(2006, 1, 1));
    EXPECT_EQ(c.PausedDateTime(), D(2006, 1, 1));
    c.setSecondsLeft(5000000000LL);
    EXPECT_EQ(c.SecondsLeft(), 5000000000LL);
}

}  // namespace
