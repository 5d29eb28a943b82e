#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "display/DateFormat.h"

using orv::FormatDate;
using platform::Date;

namespace {

// The tests run on the built-in US English locale.
const Date kChristmasEvening = Date::FromParts(2006, 12, 25, 19, 5, 3);

struct Case {
    const char* pattern;
    const char* expected;
};

TEST(FormatDate, TheTokensOfTheRecordsPatterns) {
    const Case cases[] = {
        {"MMM dd, yyyy", "Dec 25, 2006"},
        {"mmmm d, yyyy", "December 25, 2006"},
        {"dddd, mmmm dd, yyyy", "Monday, December 25, 2006"},
        {"ddd d mmm yy", "Mon 25 Dec 06"},
        {"m/d/yy", "12/25/06"},
        {"DD/MM/YYYY", "25/12/2006"},
        {"yyyy-mm-dd hh:nn:ss", "2006-12-25 19:05:03"},
        {"hh:mm:ss", "19:05:03"},     // mm after an hour is minutes
        {"h:m:s", "19:5:3"},
        {"mm", "12"},                 // alone it is the month
        {"h:mm AM/PM", "7:05 PM"},
        {"h:nn am/pm", "7:05 pm"},
        {"hh:nn a/p", "07:05 p"},
        {"hh:nn A/P", "07:05 P"},
        {"hh:nn AMPM", "07:05 PM"},
        {"w ww q y", "2 52 4 359"},
        {"ddddd", "12/25/2006"},
        {"dddddd", "Monday, December 25, 2006"},
        {"ttttt", "7:05:03 PM"},
        {"c", "12/25/2006 7:05:03 PM"},
        {"\\d\\a\\y d", "day 25"},
        {"\"Day\" d", "Day 25"},
        {"[yyyy] #1!", "[2006] #1!"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDate(kChristmasEvening, c.pattern), c.expected) << c.pattern;
}

TEST(FormatDate, TheTwelveHourClockAroundMidnightAndNoon) {
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 12, 25, 0, 30, 0), "h:nn AM/PM"), "12:30 AM");
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 12, 25, 12, 0, 0), "h:nn AM/PM"), "12:00 PM");
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 12, 25, 11, 59, 0), "hh AM/PM"), "11 AM");
}

TEST(FormatDate, NamedFormats) {
    const Case cases[] = {
        {"medium Date", "25-Dec-06"},
        {"Long Time", "7:05:03 PM"},
        {"Short Date", "12/25/2006"},
        {"long date", "Monday, December 25, 2006"},
        {"Medium Time", "07:05 PM"},
        {"Short Time", "19:05"},
        {"General Date", "12/25/2006 7:05:03 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDate(kChristmasEvening, c.pattern), c.expected) << c.pattern;
}

TEST(FormatDate, AnEmptyPatternGivesTheGeneralDate) {
    EXPECT_EQ(FormatDate(kChristmasEvening, ""), "12/25/2006 7:05:03 PM");
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 12, 25), ""), "12/25/2006");  // midnight: no time
    EXPECT_EQ(FormatDate(Date::FromParts(1899, 12, 30, 10, 0, 0), ""), "10:00:00 AM");
}

TEST(FormatDate, WeeksBeginOnSundayAndWeekOneHoldsTheFirstOfJanuary) {
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 1, 1), "ww"), "1");   // a Sunday
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 1, 7), "ww"), "1");   // the Saturday after
    EXPECT_EQ(FormatDate(Date::FromParts(2006, 1, 8), "ww"), "2");
    EXPECT_EQ(FormatDate(Date::FromParts(2005, 1, 1), "ww"), "1");   // a Saturday: week 1 is one day
    EXPECT_EQ(FormatDate(Date::FromParts(2005, 1, 2), "ww"), "2");
    EXPECT_EQ(FormatDate(Date::FromParts(2005, 12, 31), "ww"), "53");
}

TEST(FormatDate, YearsBeforeOneThousandAndFarAhead) {
    EXPECT_EQ(FormatDate(Date::FromParts(100, 1, 2), "d/m/yyyy yy"), "2/1/100 00");
    EXPECT_EQ(FormatDate(Date::FromParts(9999, 12, 31, 23, 59, 59), "yyyy-mm-dd hh:nn:ss"), "9999-12-31 23:59:59");
}

// A record's pattern may be as long as a line it reads (tens of thousands of letters); a run of
// equal letters is taken a token at a time, and the whole pattern must still format at once.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(FormatDate, LongRunsOfOneLetterFormatQuickly) {
    constexpr std::size_t kLetters = 32000;
    struct LongCase {
        char letter;
        std::string expected;
    };
    const auto repeated = [](const std::string& piece, std::size_t times) {
        std::string s;
        for (std::size_t i = 0; i < times; ++i) s += piece;
        return s;
    };
    const LongCase cases[] = {
        {'s', repeated("03", kLetters / 2)},  // seconds, two letters at a time
        {'x', std::string(kLetters, 'x')},     // a letter that is no token, one at a time
        {'q', std::string(kLetters, '4')},     // quarter, one letter at a time
        {'y', repeated("2006", kLetters / 4)},
        {'d', repeated("Monday, December 25, 2006", kLetters / 6) + "25"},  // 32000 = 6 * 5333 + 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const std::string pattern(kLetters, c.letter);
        // Processor time of this thread, so a busy machine does not count against the formatter.
        const double start = ThreadSeconds();
        const std::string text = FormatDate(kChristmasEvening, pattern);
        const double seconds = ThreadSeconds() - start;
        EXPECT_EQ(text, c.expected);
        // Recounting the run to its end at every token took well over a tenth of a second; a
        // sanitizer build runs everything several times slower.
        EXPECT_LT(seconds, kSanitized ? 1.0 : 0.1);
    }
}

}  // namespace
