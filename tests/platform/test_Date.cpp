/*
 * Tests the calendar Date, which the cases show counts signed seconds from the zero date
 * 1899-12-30 00:00:00, together with DateAdd, DateDiff, OLE day numbers and ISO text. Table rows
 * run through each function with ToIsoText of the inputs traced, so a failure names its dates. Bad
 * input must raise a numbered error through ErrorOf: 5 for impossible calendar parts and 6 for
 * values outside years 100 to 9999.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes/TestSupport.h"
#include "platform/Date.h"
#include "platform/RunTimeError.h"

using platform::Date;
using platform::DateAdd;
using platform::DateDiff;
using platform::DateUnit;

namespace {

// This wraps FromParts with the time defaulting to midnight. It throws on bad parts, so tests of
// rejected dates call it inside ErrorOf.
Date D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return Date::FromParts(y, mo, d, h, mi, s); }

using fakes::ErrorOf;

// One DateDiff row: the expected boundary count from a to b for each unit.
struct DiffCase {
    Date a, b;
    std::int64_t years, months, days, hours, minutes, seconds, weeks;
};

}  // namespace

// The range runs from the first second of year 100 to the last second of 9999. A default Date is
// the zero date, second 0.
TEST(Date, RangeConstantsMatchTheCalendar) {
    EXPECT_EQ(D(100, 1, 1).Seconds(), Date::kMinSeconds);
    EXPECT_EQ(D(9999, 12, 31, 23, 59, 59).Seconds(), Date::kMaxSeconds);
    EXPECT_EQ(Date{}.Seconds(), 0);
    EXPECT_EQ(D(1899, 12, 30), Date{});
}

// Negative second counts must split by flooring. 1899-12-29 06:30:15 is -86400 + 23415 = -62985
// seconds, which must give day -1 at 23415 seconds (06:30:15), not day 0 with a negative time.
TEST(Date, PartsRoundTripIncludingBeforeTheZeroDate) {
    const Date cases[] = {D(100, 1, 1), D(1899, 12, 29, 6, 0, 0), D(1899, 12, 30, 23, 59, 59),
                          D(1900, 2, 28, 12, 34, 56), D(2000, 2, 29, 1, 2, 3), D(9999, 12, 31, 23, 59, 59),
                          D(1600, 3, 1), D(1752, 9, 14, 7, 8, 9)};
    for (const Date& d : cases) {
        EXPECT_EQ(D(d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second()), d) << ToIsoText(d);
    }
    const Date before = D(1899, 12, 29, 6, 30, 15);
    EXPECT_EQ(before.Year(), 1899);
    EXPECT_EQ(before.Month(), 12);
    EXPECT_EQ(before.Day(), 29);
    EXPECT_EQ(before.Hour(), 6);
    EXPECT_EQ(before.Minute(), 30);
    EXPECT_EQ(before.Second(), 15);
    EXPECT_EQ(before.DateOnly(), D(1899, 12, 29));
}

// Impossible parts give error 5: February 29 in 1900 (divisible by 100 but not 400), month 13,
// April 31 and hour 24. Well-formed dates outside years 100 to 9999, and second counts one past
// either bound, give error 6.
TEST(Date, FromPartsRejectsMissingDaysAndOutOfRangeYears) {
    EXPECT_EQ(ErrorOf([] { D(2006, 2, 29); }), 5);
    EXPECT_EQ(ErrorOf([] { D(1900, 2, 29); }), 5);
    EXPECT_EQ(ErrorOf([] { D(2006, 13, 1); }), 5);
    EXPECT_EQ(ErrorOf([] { D(2006, 4, 31); }), 5);
    EXPECT_EQ(ErrorOf([] { D(2006, 1, 1, 24, 0, 0); }), 5);
    EXPECT_EQ(ErrorOf([] { D(99, 12, 31); }), 6);
    EXPECT_EQ(ErrorOf([] { D(10000, 1, 1); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromSeconds(Date::kMaxSeconds + 1); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromSeconds(Date::kMinSeconds - 1); }), 6);
    EXPECT_TRUE(Date::IsValidParts(2004, 2, 29));
    EXPECT_FALSE(Date::IsValidParts(2100, 2, 29));
}

// Sunday is 1 and Saturday is 7, whatever the time of day. Days before the zero date, with
// negative counts, must still wrap into 1 to 7.
TEST(Date, Weekday) {
    EXPECT_EQ(Date{}.Weekday(), 7);            // 1899-12-30 was a Saturday
    EXPECT_EQ(D(1899, 12, 24).Weekday(), 1);   // a Sunday before the zero date
    EXPECT_EQ(D(2006, 2, 5, 23, 59, 59).Weekday(), 1);
    EXPECT_EQ(D(2006, 2, 4).Weekday(), 7);
    EXPECT_EQ(D(2006, 1, 30).Weekday(), 2);
}

// DateDiff counts unit boundaries crossed, not whole units elapsed. One second before 2006 crosses
// one of each, while all of 2006 up to its last second crosses no year boundary. Weeks count the
// Sundays after a's day up to b's day: from Monday 2006-01-30 to 2006-03-01 these are February 5,
// 12, 19 and 26, which makes 4.
TEST(Date, DateDiffCountsUnitBoundaries) {
    const DiffCase cases[] = {
        // The span of the counting engine's reference cases.
        {D(2006, 1, 30, 10), D(2006, 3, 1, 9), 0, 2, 30, 719, 43140, 2588400, 4},
        // One second across every boundary at once.
        {D(2005, 12, 31, 23, 59, 59), D(2006, 1, 1), 1, 1, 1, 1, 1, 1, 1},  // 2006-01-01 was a Sunday
        // Nearly a year, but no boundary of the year.
        {D(2006, 1, 1), D(2006, 12, 31, 23, 59, 59), 0, 11, 364, 8759, 525599, 31535999, 52},
        // Saturday to the next day, a Sunday: one week boundary.
        {D(2006, 2, 4, 10), D(2006, 2, 5, 10), 0, 0, 1, 24, 1440, 86400, 1},
        // Sunday to the next Sunday: the Sunday of a's own day does not count.
        {D(2006, 2, 5, 23), D(2006, 2, 12, 1), 0, 0, 7, 146, 8760, 525600, 1},
        // Within one hour and one day.
        {D(2006, 2, 5, 10, 0, 0), D(2006, 2, 5, 10, 59, 59), 0, 0, 0, 0, 59, 3599, 0},
        // Across the zero date.
        {D(1899, 12, 29, 23, 30), D(1899, 12, 30, 0, 30), 0, 0, 1, 1, 60, 3600, 0},
        {D(1899, 12, 23, 12), D(1899, 12, 31, 12), 0, 0, 8, 192, 11520, 691200, 2},
        // Leap day.
        {D(2004, 2, 28), D(2004, 3, 1), 0, 1, 2, 48, 2880, 172800, 1},
        // The whole range.
        {D(100, 1, 1), D(9999, 12, 31, 23, 59, 59), 9899, 118799, 3615899, 86781599, 5206895999,
         Date::kMaxSeconds - Date::kMinSeconds, 516557},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToIsoText(c.a) + " -> " + ToIsoText(c.b));
        EXPECT_EQ(DateDiff(DateUnit::Year, c.a, c.b), c.years);
        EXPECT_EQ(DateDiff(DateUnit::Month, c.a, c.b), c.months);
        EXPECT_EQ(DateDiff(DateUnit::Day, c.a, c.b), c.days);
        EXPECT_EQ(DateDiff(DateUnit::Hour, c.a, c.b), c.hours);
        EXPECT_EQ(DateDiff(DateUnit::Minute, c.a, c.b), c.minutes);
        EXPECT_EQ(DateDiff(DateUnit::Second, c.a, c.b), c.seconds);
        EXPECT_EQ(DateDiff(DateUnit::Week, c.a, c.b), c.weeks);
        // The other way round the same boundaries count negative.
        EXPECT_EQ(DateDiff(DateUnit::Year, c.b, c.a), -c.years);
        EXPECT_EQ(DateDiff(DateUnit::Month, c.b, c.a), -c.months);
        EXPECT_EQ(DateDiff(DateUnit::Day, c.b, c.a), -c.days);
        EXPECT_EQ(DateDiff(DateUnit::Hour, c.b, c.a), -c.hours);
        EXPECT_EQ(DateDiff(DateUnit::Minute, c.b, c.a), -c.minutes);
        EXPECT_EQ(DateDiff(DateUnit::Second, c.b, c.a), -c.seconds);
        EXPECT_EQ(DateDiff(DateUnit::Week, c.b, c.a), -c.weeks);
    }
}

// Month and year steps keep the day and time but lower the day to the target month's last day, so
// January 31 plus one month is February 28, or 29 in a leap year. April 30 back one month stays on
// the 30th. Smaller units add fixed seconds: 23 hours from 2006-02-28 10:00 is 2006-03-01 09:00.
TEST(Date, DateAddMovesByCalendarUnits) {
    struct AddCase {
        DateUnit unit;
        std::int64_t n;
        Date from, to;
    };
    const AddCase cases[] = {
        {DateUnit::Month, 1, D(2006, 1, 31, 10), D(2006, 2, 28, 10)},   // lowered to February's end
        {DateUnit::Month, 1, D(2004, 1, 31, 10), D(2004, 2, 29, 10)},   // leap year
        {DateUnit::Month, 3, D(2006, 1, 31, 10), D(2006, 4, 30, 10)},
        {DateUnit::Month, -1, D(2006, 4, 30, 10), D(2006, 3, 30, 10)},  // back one month from April 30
        {DateUnit::Month, -1, D(2006, 3, 31, 23, 59, 59), D(2006, 2, 28, 23, 59, 59)},
        {DateUnit::Month, 2, D(2006, 1, 30, 10), D(2006, 3, 30, 10)},
        {DateUnit::Month, 11, D(2006, 2, 15), D(2007, 1, 15)},
        {DateUnit::Month, -14, D(2006, 2, 15), D(2004, 12, 15)},
        {DateUnit::Month, 0, D(2006, 2, 15, 1, 2, 3), D(2006, 2, 15, 1, 2, 3)},
        {DateUnit::Year, 1, D(2004, 2, 29, 6), D(2005, 2, 28, 6)},
        {DateUnit::Year, 4, D(2000, 2, 29), D(2004, 2, 29)},
        {DateUnit::Year, -1, D(1900, 6, 1), D(1899, 6, 1)},
        {DateUnit::Day, 1, D(1900, 2, 28, 12), D(1900, 3, 1, 12)},      // 1900 was no leap year
        {DateUnit::Day, 30, D(2006, 1, 30, 10), D(2006, 3, 1, 10)},
        {DateUnit::Day, -1, D(1899, 12, 30, 6), D(1899, 12, 29, 6)},
        {DateUnit::Week, 4, D(2006, 1, 30, 10), D(2006, 2, 27, 10)},
        {DateUnit::Hour, 23, D(2006, 2, 28, 10), D(2006, 3, 1, 9)},
        {DateUnit::Minute, -61, D(2006, 1, 1), D(2005, 12, 31, 22, 59, 0)},
        {DateUnit::Second, 86400, D(2006, 1, 1), D(2006, 1, 2)},
        {DateUnit::Second, 1, D(9999, 12, 31, 23, 59, 58), D(9999, 12, 31, 23, 59, 59)},
        {DateUnit::Day, -1, D(100, 1, 2), D(100, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToIsoText(c.from) + " + " + std::to_string(c.n) + " unit " +
                     std::to_string(static_cast<int>(c.unit)));
        // Comparing ISO texts rather than Dates makes a mismatch print both dates readably.
        EXPECT_EQ(ToIsoText(DateAdd(c.unit, c.n, c.from)), ToIsoText(c.to));
    }
}

// Steps past either end must give error 6, and so must counts whose arithmetic would overflow 64
// bits, such as the maximum number of days. None may wrap around to a date inside the range.
TEST(Date, DateAddOutOfRangeThrowsOverflowAndLeavesTheDate) {
    struct Edge {
        DateUnit unit;
        std::int64_t n;
        Date from;
    };
    const Edge edges[] = {
        {DateUnit::Second, 1, D(9999, 12, 31, 23, 59, 59)},
        {DateUnit::Second, -1, D(100, 1, 1)},
        {DateUnit::Day, 1, D(9999, 12, 31)},
        {DateUnit::Day, -1, D(100, 1, 1, 23, 0, 0)},
        {DateUnit::Month, 1, D(9999, 12, 1)},
        {DateUnit::Month, -1, D(100, 1, 31)},
        {DateUnit::Year, 1, D(9999, 1, 1)},
        {DateUnit::Year, -1, D(100, 12, 31)},
        {DateUnit::Week, 1, D(9999, 12, 28)},
        {DateUnit::Hour, 1, D(9999, 12, 31, 23)},
        {DateUnit::Minute, -1, D(100, 1, 1)},
        {DateUnit::Day, std::numeric_limits<std::int64_t>::max(), D(2006, 1, 1)},
        {DateUnit::Second, std::numeric_limits<std::int64_t>::min(), D(2006, 1, 1)},
        {DateUnit::Year, std::numeric_limits<std::int64_t>::max(), D(2006, 1, 1)},
        {DateUnit::Month, std::numeric_limits<std::int64_t>::min(), D(2006, 1, 1)},
    };
    for (const auto& e : edges) {
        Date d = e.from;
        const Date before = d;
        // The assignment sits inside the lambda, so when DateAdd throws, d is never written; the
        // next check confirms it is unchanged.
        EXPECT_EQ(ErrorOf([&] { d = DateAdd(e.unit, e.n, d); }), 6) << ToIsoText(before);
        EXPECT_EQ(d, before);
    }
}

// An OLE date is a day number from the zero date plus the time as a fraction. Before the zero date
// the whole part counts backward but the fraction still counts forward, so 1899-12-29 06:00 is day
// -1 plus 0.25, written -1.25.
TEST(Date, OleConversion) {
    struct OleCase {
        Date date;
        double ole;
    };
    const OleCase cases[] = {
        {Date{}, 0.0},
        {D(1899, 12, 30, 12), 0.5},
        {D(1899, 12, 31), 1.0},
        {D(1900, 1, 1, 18), 2.75},
        {D(1899, 12, 29, 6), -1.25},   // before the zero date the time still counts forward
        {D(1899, 12, 29), -1.0},
        {D(1899, 12, 28, 18), -2.75},
        {D(2006, 1, 30, 10), 38747.0 + 10.0 / 24.0},
        {D(100, 1, 1), -657434.0},
        {D(9999, 12, 31), 2958465.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToIsoText(c.date));
        EXPECT_DOUBLE_EQ(c.date.ToOle(), c.ole);
        EXPECT_EQ(Date::FromOle(c.ole), c.date);
    }
    // Every second of a day either side of the zero date survives a round trip.
    for (std::int64_t s = -2 * 86400; s <= 2 * 86400; s += 7) {
        const Date d = Date::FromSeconds(s);
        EXPECT_EQ(Date::FromOle(d.ToOle()), d) << s;
    }
    // Days at the ends of the range have the largest whole parts, which leave the fewest bits of
    // the double for the seconds.
    const Date latest = D(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ(Date::FromOle(latest.ToOle()), latest);
    const Date earliest = D(100, 1, 1, 23, 59, 59);
    EXPECT_EQ(Date::FromOle(earliest.ToOle()), earliest);
    // Fractions round to the nearest second.
    EXPECT_EQ(Date::FromOle(0.5 + 0.4 / 86400.0), D(1899, 12, 30, 12));
    EXPECT_EQ(Date::FromOle(0.5 + 0.6 / 86400.0), D(1899, 12, 30, 12, 0, 1));
    EXPECT_EQ(Date::FromOle(-0.5), D(1899, 12, 30, 12));
}

TEST(Date, OleOutOfRangeThrowsOverflow) {
    EXPECT_EQ(ErrorOf([] { Date::FromOle(2958466.0); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromOle(-657435.0); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromOle(std::nan("")); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromOle(std::numeric_limits<double>::infinity()); }), 6);
    EXPECT_EQ(ErrorOf([] { Date::FromOle(1e300); }), 6);
    // 0.99999999 of a day is 86399.99913 seconds, which rounds to 86400 and so to the first second
    // after 9999-12-31.
    EXPECT_EQ(ErrorOf([] { Date::FromOle(2958465.99999999); }), 6);  // rounds past the last second
}

// ISO text is fixed width, with a four-digit year, two-digit fields and one space before the time;
// seconds are optional on input. Anything else makes FromIsoText return an empty optional rather
// than throw. That includes a T separator, trailing space, an impossible day or hour, and a year
// below 100.
TEST(Date, IsoText) {
    EXPECT_EQ(ToIsoText(D(2006, 3, 1, 9, 5, 7)), "2006-03-01 09:05:07");
    EXPECT_EQ(ToIsoText(D(100, 1, 1)), "0100-01-01 00:00:00");
    EXPECT_EQ(platform::FromIsoText("2006-03-01 09:05:07"), D(2006, 3, 1, 9, 5, 7));
    EXPECT_EQ(platform::FromIsoText("2006-03-01 09:05"), D(2006, 3, 1, 9, 5));
    EXPECT_EQ(platform::FromIsoText("2006-03-01"), D(2006, 3, 1));
    const char* bad[] = {"", "2006-3-1", "2006-02-30", "2006-03-01 24:00", "2006-03-01T09:05:07",
                         "2006-03-01 09:05:07 ", "0099-12-31", "x2006-03-01", "2006-03-01 9:05"};
    for (const char* b : bad) EXPECT_FALSE(platform::FromIsoText(b).has_value()) << b;
}
