/*
 * Tests check how the US English locale writes and reads dates and times, what the default
 * services return when nothing else is set up, and how a fake clock takes over Now(). The locale
 * cases pair fixed texts with dates and also check that written dates read back. A FakeClock
 * answers Now() only while it is in scope.
 */
#include <gtest/gtest.h>

#include "fakes/FakeClock.h"
#include "platform/Clock.h"
#include "platform/LocaleUsEnglish.h"
#include "platform/Services.h"

using namespace platform;

// Midnight and noon both read as 12, with AM for hour 0 and PM for hour 12. Month and day numbers
// start at 1, and Sunday is day 1.
TEST(UsEnglishLocale, FormatsDatesAndTimes) {
    UsEnglishLocale us;
    EXPECT_EQ(us.ShortDate(Date::FromParts(2026, 12, 14, 7, 35, 46)), "12/14/2026");
    EXPECT_EQ(us.ShortDate(Date::FromParts(2006, 3, 1)), "3/1/2006");
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 7, 35, 46)), "7:35:46 AM");
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 0, 5, 6)), "12:05:06 AM");
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 12, 0, 0)), "12:00:00 PM");
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 23, 59, 59)), "11:59:59 PM");
    EXPECT_EQ(us.MonthName(1, false), "January");
    EXPECT_EQ(us.MonthName(9, true), "Sep");
    EXPECT_EQ(us.DayName(1, false), "Sunday");
    EXPECT_EQ(us.DayName(7, true), "Sat");
    EXPECT_EQ(us.DecimalSeparator(), '.');
}

// The short date and long time the locale writes read back as the same date, early years too.
TEST(UsEnglishLocale, WrittenDatesReadBack) {
    UsEnglishLocale us;
    // Years below 1000 are padded to four digits. This matters because "3/1/06" is refused as a
    // two-digit year.
    EXPECT_EQ(us.ShortDate(Date::FromParts(224, 5, 6)), "5/6/0224");
    for (const Date d : {Date::FromParts(100, 1, 1), Date::FromParts(224, 5, 6, 9, 7, 42), Date::FromParts(999, 12, 31, 23, 59, 59),
                         Date::FromParts(2026, 12, 14, 12, 0, 1), Date::FromParts(9999, 12, 31, 0, 0, 0)}) {
        SCOPED_TRACE(ToIsoText(d));
        // Each date is written as short date plus long time, then parsed back, so seconds and
        // AM/PM must survive the trip.
        EXPECT_EQ(us.ParseDate(us.ShortDate(d) + " " + us.LongTime(d)), d);
    }
}

TEST(UsEnglishLocale, ParsesItsDateForms) {
    UsEnglishLocale us;
    const struct {
        const char* text;
        Date date;
    } good[] = {
        {"12/14/2026", Date::FromParts(2026, 12, 14)},
        {"3/1/2006 9:05:07 PM", Date::FromParts(2006, 3, 1, 21, 5, 7)},
        {"3/1/2006 12:00:00 AM", Date::FromParts(2006, 3, 1, 0, 0, 0)},
        {"03/01/2006 13:05:07", Date::FromParts(2006, 3, 1, 13, 5, 7)},
        {"Mar 01, 2006 09:00:00 AM", Date::FromParts(2006, 3, 1, 9)},
        {"March 1, 2006", Date::FromParts(2006, 3, 1)},
        {"september 30, 2006 12:30:00 PM", Date::FromParts(2006, 9, 30, 12, 30)},
        {"2006-03-01", Date::FromParts(2006, 3, 1)},
        {"2006-03-01 09:05", Date::FromParts(2006, 3, 1, 9, 5)},
        {" 2006-03-01 09:05:07 ", Date::FromParts(2006, 3, 1, 9, 5, 7)},
    };
    // Accepted forms include month-first slashes, full or three-letter month names in any case,
    // 24-hour times, ISO dates with a space, and blanks at either end.
    for (const auto& g : good) {
        const auto parsed = us.ParseDate(g.text);
        ASSERT_TRUE(parsed.has_value()) << g.text;
        EXPECT_EQ(*parsed, g.date) << g.text;
    }
    // Refused inputs include impossible days or months, hour 25, 13 PM, two-digit years, year
    // 10000, trailing text and the T separator.
    const char* bad[] = {"",           "2/30/2006",       "13/1/2006",        "3/1/06",     "Marc 1, 2006",
                         "3/1/2006 25:00:00", "3/1/2006 13:00:00 PM", "3/1/2006 x", "1/1/10000", "tomorrow",
                         "2006-03-01T09:05"};
    for (const char* b : bad) EXPECT_FALSE(us.ParseDate(b).has_value()) << b;
}

TEST(Services, SilentDefaults) {
    EXPECT_FALSE(sound().Play("alarm", "/nowhere/a.wav"));
    EXPECT_FALSE(urls().Open("https://example.org"));
    EXPECT_FALSE(launcher().Start("prog", {}));
    EXPECT_EQ(userSettings().Get("App", "Sec", "Key", "dflt"), "dflt");
    EXPECT_TRUE(fonts().IsInstalled("Any Font"));
    EXPECT_EQ(locale().ShortDate(Date::FromParts(2006, 3, 1)), "3/1/2006");
    EXPECT_EQ(screen().WidthPixels(), 1920);
    // At 15 twips per pixel, the 1920-pixel default screen is 28800 twips wide.
    EXPECT_EQ(screen().TwipsPerPixelX(), 15);
}

TEST(Clock, FakeClockIsInstalledAndRemoved) {
    {
        fakes::FakeClock fake(Date::FromParts(2006, 1, 30, 10));
        EXPECT_EQ(Now(), Date::FromParts(2006, 1, 30, 10));
        // Advance takes seconds, so 61 moves 10:00:00 to 10:01:01.
        fake.Advance(61);
        EXPECT_EQ(Now(), Date::FromParts(2006, 1, 30, 10, 1, 1));
    }
    // With the fake out of scope, Now() reads the real clock, which is only checked to be past
    // 2000.
    const Date now = Now();
    EXPECT_GT(now.Year(), 2000);
}
