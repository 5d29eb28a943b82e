#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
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
        // 2 months reach 31 March; 29 days and 23 hours reach the event.
        {D(2006, 1, 31, 10), D(2006, 4, 30, 9), ALL6, {0, 2, 29, 23, 0, 0}},
        {D(2006, 2, 4, 10), D(2006, 2, 5, 10), ALL6 | WD, {0, 0, 0, 0, 0, 0}},  // Saturday to Sunday
        {D(2006, 1, 1, 10, 30), D(2006, 1, 1, 11, 20), ALL6, {0, 0, 0, 0, 50, 0}},
        // Years off: months carry the whole span.
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), ALL6 & ~Y, {0, 14, 5, 12, 30, 15}},
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), ALL6, {1, 2, 5, 12, 30, 15}},
        // Years and months off: days carry them.
        {D(2005, 1, 15), D(2006, 3, 20, 12, 30, 15), DY | H | MI | S, {0, 0, 429, 12, 30, 15}},
        // February 29 plus a year is February 28 (12:00 there is past the event); 11 months from
        // February 29 reach 29 January.
        {D(2004, 2, 29, 12), D(2005, 2, 28, 11), ALL6, {0, 11, 29, 23, 0, 0}},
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

// Month ends, leap days and their anniversaries. Years and months count together from the
// earlier date, its day cut to a shorter month's end once, so the units shown, added to the
// earlier date (years and months at once, then days, hours, minutes and seconds), reach the later
// one. Stepping back a month from a date already cut would lose a day (31 March plus a month is
// 30 April, a month before that 30 March) and show a day too many.
TEST(Counter, MonthEndsAndLeapDays) {
    struct Row {
        Date current;
        Date event;
        unsigned flags;
        Results results;
    };
    const unsigned NO_MONTHS = ALL6 & ~MO;
    const unsigned NO_YEARS = ALL6 & ~Y;
    const Row rows[] = {
        // A countdown on the 31st to early next month.
        {D(2027, 3, 31, 12, 0, 2), D(2027, 4, 1, 12), ALL6, {0, 0, 0, 23, 59, 58}},
        {D(2027, 1, 31, 10), D(2027, 2, 1, 9), ALL6, {0, 0, 0, 23, 0, 0}},
        {D(2027, 1, 31), D(2027, 2, 1, 23, 59, 59), ALL6, {0, 0, 1, 23, 59, 59}},
        {D(2027, 5, 31), D(2027, 6, 15), ALL6, {0, 0, 15, 0, 0, 0}},
        {D(2028, 1, 31, 12), D(2028, 2, 29, 11), ALL6, {0, 0, 28, 23, 0, 0}},
        // A unit that is off hands its time on: with days off, hours carry them.
        {D(2027, 1, 31, 10), D(2027, 2, 1, 9), MO | H, {0, 0, 0, 23, 0, 0}},
        // Counting up after an event on the 31st, through the next month (the dates are swapped).
        {D(2027, 4, 15, 12), D(2027, 3, 31), ALL6, {0, 0, 15, 12, 0, 0}},
        {D(2027, 4, 29, 12), D(2027, 3, 31), ALL6, {0, 0, 29, 12, 0, 0}},
        {D(2027, 4, 30, 23, 59, 59), D(2027, 3, 31), ALL6, {0, 1, 0, 23, 59, 59}},
        // Month ends where the months land on a shorter month's end, or exactly on the event.
        {D(2027, 8, 31, 8), D(2027, 10, 1, 7), ALL6, {0, 1, 0, 23, 0, 0}},
        {D(2027, 10, 31), D(2027, 12, 1), ALL6, {0, 1, 1, 0, 0, 0}},
        {D(2028, 1, 30), D(2028, 3, 1), ALL6, {0, 1, 1, 0, 0, 0}},
        {D(2027, 1, 31), D(2027, 4, 30), ALL6, {0, 3, 0, 0, 0, 0}},
        {D(2027, 12, 31, 12), D(2028, 1, 1), ALL6, {0, 0, 0, 12, 0, 0}},
        // A leap day and its anniversaries.
        {D(2024, 2, 29), D(2025, 2, 28), ALL6, {1, 0, 0, 0, 0, 0}},
        {D(2024, 2, 29), D(2025, 3, 1), ALL6, {1, 0, 1, 0, 0, 0}},
        {D(2024, 2, 29), D(2025, 3, 29), ALL6, {1, 1, 0, 0, 0, 0}},  // 13 months from 29 February
        {D(2024, 2, 29), D(2025, 3, 29), NO_YEARS, {0, 13, 0, 0, 0, 0}},
        {D(2024, 2, 29), D(2025, 3, 29), NO_MONTHS, {1, 0, 29, 0, 0, 0}},  // a year reaches 28 February
        {D(2024, 2, 29, 12), D(2025, 2, 28, 11), NO_MONTHS, {0, 0, 364, 23, 0, 0}},
        {D(2024, 2, 29, 12), D(2025, 2, 28, 11), NO_YEARS, {0, 11, 29, 23, 0, 0}},
        {D(2024, 2, 29, 12), D(2028, 2, 29, 12), ALL6, {4, 0, 0, 0, 0, 0}},
        {D(2024, 2, 29, 12), D(2028, 2, 29, 11), ALL6, {3, 11, 30, 23, 0, 0}},
        {D(2024, 2, 29, 12), D(2028, 2, 29, 11), NO_MONTHS, {3, 0, 365, 23, 0, 0}},
        {D(2023, 2, 28, 12), D(2024, 2, 29, 11), ALL6, {1, 0, 0, 23, 0, 0}},
        {D(2027, 1, 31), D(2028, 2, 29, 10), ALL6, {1, 1, 0, 10, 0, 0}},
        {D(2027, 1, 31), D(2028, 2, 29, 10), NO_YEARS, {0, 13, 0, 10, 0, 0}},
        // Days off as well: hours carry the days.
        {D(2024, 2, 29, 12), D(2025, 2, 28, 11), Y | MO | H, {0, 11, 0, 719, 0, 0}},
        // Work days: four Sundays move the earlier date from Tuesday 23 March to Wednesday 31
        // March, and the count goes on from the 31st (both ways).
        {D(2027, 3, 23, 12), D(2027, 4, 20, 11), ALL6 | WD, {0, 0, 19, 23, 0, 0}},
        {D(2027, 4, 20, 11), D(2027, 3, 23, 12), ALL6 | WD, {0, 0, 19, 23, 0, 0}},
    };
    for (const auto& row : rows) {
        clsCounter c;
        SetFlags(c, row.flags);
        c.setCurrentDate(row.current);
        c.setEventDate(row.event);
        EXPECT_EQ(ResultsOf(c), row.results) << platform::ToIsoText(row.current) << " -> "
                                             << platform::ToIsoText(row.event) << " flags " << row.flags;
    }
}

// Work days across weekends, counted down to the later date and up from the earlier one (the
// same span either way). Two days come off for every Sunday the span reaches after its first day;
// where that would pass the later date (a span that begins or ends inside a weekend), the count
// is held at nothing, so it never passes the event and never jumps back up before it.
TEST(Counter, WorkDaysAcrossWeekends) {
    struct Row {
        const char* name;
        Date earlier;
        Date later;
        unsigned flags;
        Results results;
    };
    // 2006-02-03 is a Friday, 02-04 a Saturday, 02-05 a Sunday, 02-06 a Monday.
    const Row rows[] = {
        // Two days a Sunday pass the later date: nothing is left to count.
        {"Saturday to Sunday", D(2006, 2, 4, 10), D(2006, 2, 5, 10), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday to Monday morning", D(2006, 2, 4, 10), D(2006, 2, 6, 9), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday to Monday, a second short", D(2006, 2, 4, 10), D(2006, 2, 6, 9, 59, 59), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Friday noon to Sunday midnight", D(2006, 2, 3, 12), D(2006, 2, 5), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Friday to Sunday morning, in hours", D(2006, 2, 3, 12, 30, 15), D(2006, 2, 5, 10), H | MI | S | WD, {0, 0, 0, 0, 0, 0}},
        {"Friday, a second after, to Sunday evening", D(2006, 2, 3, 20, 0, 1), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday midnight to Sunday evening", D(2006, 2, 4), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday's last second to Sunday evening", D(2006, 2, 4, 23, 59, 59), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday to Monday, two seconds", D(2006, 2, 4, 23, 59, 59), D(2006, 2, 6, 0, 0, 1), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"a month end's Saturday to Sunday, months on", D(2027, 7, 31, 10), D(2027, 8, 1, 10), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        // Two days a Sunday land on or before the later date: counted from there.
        {"Friday, a second before, to Sunday evening", D(2006, 2, 3, 19, 59, 59), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 0, 0, 1}},
        {"Friday to Sunday evening, landing on it", D(2006, 2, 3, 20), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday to Monday, a second past", D(2006, 2, 4, 10), D(2006, 2, 6, 10, 0, 1), ALL6 | WD, {0, 0, 0, 0, 0, 1}},
        {"Friday to Monday morning", D(2006, 2, 3, 12), D(2006, 2, 6, 9), ALL6 | WD, {0, 0, 0, 21, 0, 0}},
        {"Friday noon to Sunday noon", D(2006, 2, 3, 12), D(2006, 2, 5, 12), ALL6 | WD, {0, 0, 0, 0, 0, 0}},
        {"Saturday to Monday noon", D(2006, 2, 4, 10), D(2006, 2, 6, 12), ALL6 | WD, {0, 0, 0, 2, 0, 0}},
        {"Wednesday to Wednesday", D(2006, 2, 1, 10), D(2006, 2, 8, 9), ALL6 | WD, {0, 0, 4, 23, 0, 0}},
        {"Saturday to the next Sunday", D(2006, 2, 4, 10), D(2006, 2, 12, 10), ALL6 | WD, {0, 0, 4, 0, 0, 0}},
        {"Friday to Sunday evening, in hours", D(2006, 2, 3, 12, 30, 15), D(2006, 2, 5, 20), H | MI | S | WD, {0, 0, 0, 7, 29, 45}},
        // A span that reaches no Sunday after its first day takes nothing off, weekend or not: from
        // Sunday's midnight on, the whole Sunday counts (the count's jump at that midnight).
        {"within Saturday", D(2006, 2, 4, 1), D(2006, 2, 4, 23), ALL6 | WD, {0, 0, 0, 22, 0, 0}},
        {"Sunday midnight to Sunday evening", D(2006, 2, 5), D(2006, 2, 5, 20), ALL6 | WD, {0, 0, 0, 20, 0, 0}},
        {"Sunday into Monday", D(2006, 2, 5, 1), D(2006, 2, 6, 8, 30), ALL6 | WD, {0, 0, 1, 7, 30, 0}},
        {"a month, four Sundays", D(2006, 1, 30, 10), D(2006, 3, 1, 9), ALL6 | WD, {0, 0, 21, 23, 0, 0}},
        {"a year and a day", D(2006, 2, 4, 10), D(2007, 2, 5, 10), ALL6 | WD, {0, 8, 15, 0, 0, 0}},
        // Without work days the weekend counts.
        {"Saturday to Sunday, every day", D(2006, 2, 4, 10), D(2006, 2, 5, 10), ALL6, {0, 0, 1, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        for (const bool up : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (up ? ", counted up" : ", counted down"));
            clsCounter c;
            SetFlags(c, row.flags);
            c.setCurrentDate(up ? row.later : row.earlier);
            c.setEventDate(up ? row.earlier : row.later);
            EXPECT_EQ(ResultsOf(c), row.results);
        }
    }
}

// Sundays after the calendar day of `earlier` up to and including that of `later`, found by
// walking the days.
std::int64_t SundaysReached(Date earlier, Date later) {
    std::int64_t sundays = 0;
    for (std::int64_t day = earlier.DateOnly().Seconds() + 86400; day <= later.Seconds(); day += 86400)
        if (Date::FromSeconds(day).Weekday() == 1) ++sundays;
    return sundays;
}

// Work days over a sweep of spans from a second to a few days or weeks (and some over a year), starting
// and ending at any time of any day of the week, with years, months and days on or off: the count
// is the one from the earlier date moved on by two days for each Sunday reached, when that does
// not pass the later date, and nothing otherwise.
TEST(Counter, WorkDaysNeverPassTheLaterDate) {
    std::mt19937_64 random(20060204);
    const auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    const Date low = D(2006, 1, 1);
    int held = 0;
    for (int i = 0; i < 20000; ++i) {
        const Date a = Date::FromSeconds(low.Seconds() + pick(0, 20 * 365 * 86400LL));
        const std::int64_t days = i % 4 == 0 ? 400 : i % 4 == 1 ? 3 : 21;
        const Date b = Date::FromSeconds(a.Seconds() + pick(0, days * 86400LL));
        const unsigned flags = static_cast<unsigned>(pick(0, 7)) | H | MI | S;  // years, months, days on or off
        const bool down = pick(0, 1) == 0;
        clsCounter c;
        SetFlags(c, flags | WD);
        c.setCurrentDate(down ? a : b);
        c.setEventDate(down ? b : a);
        const std::string where = platform::ToIsoText(a) + " -> " + platform::ToIsoText(b) + " flags " +
                                  std::to_string(flags);
        const Date moved = Date::FromSeconds(a.Seconds() + 2 * 86400 * SundaysReached(a, b));
        Results expected{};
        if (moved <= b) {
            clsCounter plain;  // the same units, counted from the moved date without work days
            SetFlags(plain, flags);
            plain.setCurrentDate(moved);
            plain.setEventDate(b);
            expected = ResultsOf(plain);
        } else {
            ++held;
        }
        ASSERT_EQ(ResultsOf(c), expected) << where;
    }
    EXPECT_GT(held, 300) << "the sweep seldom reaches a count held at nothing";
}

// Counting down to an event on a Saturday, Sunday or Monday, second by second through the two
// days before it, the work-day count never rises but at a midnight that begins a Sunday (a
// Sunday is no longer ahead, so two days fewer come off); counting up from an event on a Friday,
// Saturday or Sunday through the two days after it, it never falls but at such a midnight. A
// count is compared as its units in order (years first), as the panels show it: every unit is
// whole, each below one of the unit before it, so that order is the order of the spans, and it
// needs no length for a month. (Within two days years and months are 0, and comparing total
// seconds would agree.)
TEST(Counter, WorkDaysMoveOneWayButAtSundayMidnight) {
    struct Sweep {
        const char* name;
        Date event;
        bool up;
    };
    // 2006-02-03 is a Friday; 2027-07-30 a Friday before a month end on Saturday.
    std::vector<Sweep> sweeps;
    for (const int hour : {0, 9, 20}) {
        for (const int day : {4, 5, 6}) sweeps.push_back({"down", D(2006, 2, day, hour, 0, hour == 0 ? 1 : 0), false});
        for (const int day : {3, 4, 5}) sweeps.push_back({"up", D(2006, 2, day, hour, 0, hour == 0 ? 1 : 0), true});
    }
    sweeps.push_back({"down, over a month end", D(2027, 8, 1, 23, 59, 59), false});
    sweeps.push_back({"up, over a month end", D(2027, 7, 30, 10, 30, 30), true});
    constexpr std::int64_t kTwoDays = 2 * 86400;
    for (const Sweep& sweep : sweeps) {
        for (const unsigned flags : {ALL6 | WD, H | MI | S | WD}) {
            SCOPED_TRACE(std::string(sweep.name) + " " + platform::ToIsoText(sweep.event) + " flags " +
                         std::to_string(flags));
            clsCounter c;
            SetFlags(c, flags);
            c.setEventDate(sweep.event);
            const std::int64_t first = sweep.event.Seconds() + (sweep.up ? 0 : -kTwoDays);
            Results before{};
            int jumps = 0;
            for (std::int64_t t = first; t <= first + kTwoDays; ++t) {
                const Date now = Date::FromSeconds(t);
                c.setCurrentDate(now);
                c.Refresh();
                const Results count = ResultsOf(c);
                if (t > first && (sweep.up ? count < before : count > before)) {
                    const bool sundayMidnight = now.Weekday() == 1 && now == now.DateOnly();
                    ASSERT_TRUE(sundayMidnight) << platform::ToIsoText(now) << (sweep.up ? " fell" : " rose");
                    ++jumps;
                }
                before = count;
            }
            EXPECT_LE(jumps, 1);
        }
    }
}

// The results, added to the earlier date in order (years and months together, as a calendar
// difference is added), land exactly on the later date, and each is whole: one unit more would
// pass it. A fixed-seed sweep over pairs of dates, many of them near month ends and leap days,
// with every combination of years, months and days on or off.
TEST(Counter, UnitsAddedInOrderLandOnTheLaterDate) {
    using platform::DateAdd;
    using platform::DateUnit;
    std::mt19937_64 random(20270331);
    const auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    const std::int64_t kDay = 86400;
    const Date low = D(1995, 1, 1);
    for (int i = 0; i < 20000; ++i) {
        Date a;
        if (i % 2 == 0) {
            // Anywhere in four decades.
            a = Date::FromSeconds(low.Seconds() + pick(0, 40 * 365 * kDay));
        } else {
            // One of the last three days of a month (or the leap day) at any time of day.
            const int year = static_cast<int>(pick(1995, 2034));
            const int month = static_cast<int>(pick(1, 12));
            const Date last = DateAdd(DateUnit::Day, -1, DateAdd(DateUnit::Month, 1, D(year, month, 1)));
            a = Date::FromSeconds(last.Seconds() - pick(0, 2) * kDay + pick(0, kDay - 1));
        }
        // The other date from a second to a few years away, mostly within a few months.
        const std::int64_t span = i % 3 == 0 ? pick(0, 5 * 366 * kDay) : pick(0, 100 * kDay);
        const Date b = Date::FromSeconds(a.Seconds() + span);
        const unsigned flags = (static_cast<unsigned>(i) % 8) | H | MI | S;  // years, months, days on or off
        clsCounter c;
        SetFlags(c, flags);
        if (i % 2 == 0) {
            c.setCurrentDate(a);
            c.setEventDate(b);
        } else {
            c.setCurrentDate(b);  // the event has passed: the time since is counted
            c.setEventDate(a);
        }
        const Results r = ResultsOf(c);
        const std::string where = platform::ToIsoText(a) + " -> " + platform::ToIsoText(b) + " flags " +
                                  std::to_string(flags);
        for (const std::int64_t n : r) ASSERT_GE(n, 0) << where;
        const std::int64_t months = 12 * r[0] + r[1];
        Date reached = DateAdd(DateUnit::Month, months, a);
        if (flags & Y) {
            ASSERT_GT(DateAdd(DateUnit::Month, months + 12, a), b) << where << ": a year more fits";
        }
        if (flags & MO) {
            ASSERT_GT(DateAdd(DateUnit::Month, months + 1, a), b) << where << ": a month more fits";
        }
        // Days (when on), hours and minutes: one more would pass the later date.
        const std::int64_t steps[] = {kDay, 3600, 60, 1};
        for (std::size_t u = 0; u < 4; ++u) {
            reached = Date::FromSeconds(reached.Seconds() + r[u + 2] * steps[u]);
            if (u < 3 && (u > 0 || (flags & DY))) {
                ASSERT_GT(Date::FromSeconds(reached.Seconds() + steps[u]), b) << where << ": unit " << u;
            }
        }
        ASSERT_EQ(reached, b) << where;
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

// Asleep across the end of summer time: no reading between a few seconds after the start (in
// summer time) and 02:01:35 winter time, the clock having fallen from 03:00 to 02:00 at 01:00 UTC
// meanwhile. An event whose moment in true time passed during the sleep rings at waking, once,
// and counts as passed, also where the local time now lies before it again: one that came in the
// repeated hour before the fall; one taken as passed when opened after its first coming, come
// again after the fall. One after the repeated hour is still ahead. An event that rang before the
// sleep counts from its moment too.
TEST(Counter, AnEventPassedWhileAsleepAcrossTheAutumnFallRingsAtWakingAndCountsAsPassed) {
    const struct {
        const char* name;
        Date event;
        Date start;        // summer time
        bool openedAfter;  // loaded at the start, after the event's first coming
        std::int16_t direction;
        int ringsBefore;   // in the two seconds before the sleep
        int ringsAtWaking;
        Results atWaking;
    } cases[] = {
        {"in the repeated hour, before the fall", D(2027, 10, 31, 2, 59, 50), D(2027, 10, 31, 1, 59, 0), false, 0, 0,
         1, {0, 0, 0, 0, 1, 45}},
        {"in the repeated hour, counting down only", D(2027, 10, 31, 2, 59, 50), D(2027, 10, 31, 1, 59, 0), false, 1, 0,
         1, {0, 0, 0, 0, 0, 0}},
        {"opened after its first coming, come again", D(2027, 10, 31, 2, 0, 10), D(2027, 10, 31, 2, 30, 0), true, 0, 0,
         1, {0, 0, 0, 0, 1, 25}},
        {"rang before the sleep", D(2027, 10, 31, 2, 30, 0), D(2027, 10, 31, 2, 29, 58), false, 0, 1, 0,
         {0, 0, 0, 0, 31, 35}},
        {"before the repeated hour", D(2027, 10, 31, 1, 59, 30), D(2027, 10, 31, 1, 59, 0), false, 0, 0, 1,
         {0, 0, 0, 0, 2, 5}},
        {"after the repeated hour", D(2027, 10, 31, 3, 0, 30), D(2027, 10, 31, 1, 59, 0), false, 0, 0, 0,
         {0, 0, 0, 0, 58, 55}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fakes::FakeClock clock(k.start);
        clock.SetUtcOffset(7200);
        clsCounter c;
        c.setAlarmSound(true);
        c.setCountDirection(k.direction);
        c.setEventDate(k.event);
        int rings = 0;
        c.events.RingAlarm.connect([&] { ++rings; });
        c.setLoading(k.openedAfter);
        c.setCurrentDateFromClock(clock.ReadWallClock());
        c.setLoading(false);
        rings = 0;  // raised while loading, which nobody hears
        Tick(c, clock, 2);
        ASSERT_EQ(rings, k.ringsBefore);
        // Asleep: true time runs on to the fall and past it.
        clock.Set(D(2027, 10, 31, 3, 0, 0));
        EndSummerTime(clock);
        clock.Advance(95);
        ASSERT_EQ(clock.Now(), D(2027, 10, 31, 2, 1, 35));
        c.setCurrentDateFromClock(clock.ReadWallClock());
        c.Refresh();
        EXPECT_EQ(rings - k.ringsBefore, k.ringsAtWaking);
        EXPECT_EQ(ResultsOf(c), k.atWaking);
        // Through the rest of the repeated hour and past it: an event rings once.
        Tick(c, clock, 3600);
        EXPECT_EQ(rings, 1);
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
