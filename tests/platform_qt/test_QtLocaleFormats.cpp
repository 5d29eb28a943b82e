#include <gtest/gtest.h>

#include "platform/Date.h"
#include "platform/qt/QtLocaleFormats.h"

using platform::Date;
using platform::QtLocaleFormats;

namespace {

// Each call builds a new formatter around a fixed locale, so tests share no state.
QtLocaleFormats Us() { return QtLocaleFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }
QtLocaleFormats German() { return QtLocaleFormats(QLocale(QLocale::German, QLocale::Germany)); }

TEST(QtLocaleFormats, ShortDateHasAFourDigitYear) {
    auto us = Us();
    // Only the date is shown; the time parts are dropped. The year keeps four digits (2026), and
    // the month and day have no leading zeros (1/5/2006).
    EXPECT_EQ(us.ShortDate(Date::FromParts(2026, 12, 14, 7, 35, 46)), "12/14/2026");
    EXPECT_EQ(us.ShortDate(Date::FromParts(2006, 1, 5)), "1/5/2006");
    EXPECT_EQ(German().ShortDate(Date::FromParts(2026, 12, 14)), "14.12.2026");
}

TEST(QtLocaleFormats, LongTimeHasSecondsAndNoTimeZone) {
    auto us = Us();
    // 19:05:00 in US English reads 7:05:00 PM: the hour is not padded but the minutes and seconds
    // are, and no zone name follows.
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 7, 35, 46)), "7:35:46 AM");
    EXPECT_EQ(us.LongTime(Date::FromParts(2026, 12, 14, 19, 5, 0)), "7:05:00 PM");
    EXPECT_EQ(German().LongTime(Date::FromParts(2026, 12, 14, 19, 5, 0)), "19:05:00");
}

// The time zone goes with the brackets it stands in and with the blanks or comma that part it
// from the time; what belongs to the time stays (a quoted text, the dot after one).
TEST(QtLocaleFormats, TakingOutTheZoneTakesWhatSurroundsIt) {
    // Raw Qt time patterns paired with what must remain; t is the zone field, and the comments
    // name locales whose long time format has that shape.
    const struct {
        const char* pattern;
        const char* cleaned;
    } cases[] = {
        {"H:mm:ss (t)", "H:mm:ss"},                                      // fa_IR, ca_ES
        {"'Klock' H.mm:ss (t)", "'Klock' H.mm:ss"},                      // nds_DE
        {"APh:mm:ss [t]", "APh:mm:ss"},                                  // yue_HK
        {"h:mm:ss AP, t", "h:mm:ss AP"},                                 // sq_AL
        {"HH:mm:ss, t", "HH:mm:ss"},                                     // be_BY
        {"t APh:mm:ss", "APh:mm:ss"},                                    // zh_HK
        {"h:mm:ss AP t", "h:mm:ss AP"},                                  // en_US
        {"H:mm:ss 'ч'. t", "H:mm:ss 'ч'."},                              // bg_BG
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"},          // fr_CA
        {"h:mm:ss (t) AP", "h:mm:ss AP"},                                // a zone between two fields
        {"HH:mm:ss 'at' (t)", "HH:mm:ss 'at'"},                          // a quoted t is text
        {"HH:mm:ss", "HH:mm:ss"},
    };
    // fromUtf8 is needed because the bg_BG pattern holds non-ASCII quoted text.
    for (const auto& c : cases)
        EXPECT_EQ(platform::TimePatternWithoutZone(QString::fromUtf8(c.pattern)).toStdString(), c.cleaned) << c.pattern;
}

// This runs the whole LongTime path in real locales, not just the helper, and fails on leftover
// empty brackets, a trailing comma, or blanks at either end.
TEST(QtLocaleFormats, ALongTimeShowsNoEmptyBracketsInAnyLocale) {
    const Date d = Date::FromParts(2026, 12, 14, 6, 42, 18);
    for (const char* name : {"fa_IR", "ca_ES", "eu_ES", "yue_HK", "sq_AL", "be_BY", "zh_HK", "nds_DE"}) {
        const QString shown = QString::fromStdString(QtLocaleFormats(QLocale(QString::fromLatin1(name))).LongTime(d));
        EXPECT_FALSE(shown.contains(QStringLiteral("()")) || shown.contains(QStringLiteral("[]")) ||
                     shown.endsWith(u',') || shown != shown.trimmed())
            << name << ": " << shown.toStdString();
    }
}

// Months run 1 to 12 and days 1 (Sunday) to 7 (Saturday); 0 or 8 gives an empty string. The bool
// asks for the short form.
TEST(QtLocaleFormats, MonthAndDayNames) {
    auto us = Us();
    EXPECT_EQ(us.MonthName(12, true), "Dec");
    EXPECT_EQ(us.MonthName(12, false), "December");
    EXPECT_EQ(us.MonthName(1, false), "January");
    EXPECT_EQ(us.MonthName(0, false), "");
    EXPECT_EQ(us.DayName(1, true), "Sun");   // 1 is Sunday
    EXPECT_EQ(us.DayName(7, false), "Saturday");
    EXPECT_EQ(us.DayName(2, false), "Monday");
    EXPECT_EQ(us.DayName(8, false), "");
    EXPECT_EQ(German().MonthName(3, false), "März");
}

// The separator comes back as a single char.
TEST(QtLocaleFormats, DecimalSeparator) {
    EXPECT_EQ(Us().DecimalSeparator(), '.');
    EXPECT_EQ(German().DecimalSeparator(), ',');
}

// QLocale::c() formats dates as month/day/year with a dot for decimals, the same as US English.
TEST(QtLocaleFormats, TheCLocaleStandsForUsEnglish) {
    QtLocaleFormats c{QLocale::c()};
    EXPECT_EQ(c.ShortDate(Date::FromParts(2026, 12, 14)), "12/14/2026");
    EXPECT_EQ(c.DecimalSeparator(), '.');
}

// An expected value of nullopt means the text must be rejected.
struct ParseCase {
    const char* text;
    std::optional<Date> expected;
};

// Covered: blanks around the text are ignored, leading zeros are optional, and a time may follow
// with or without seconds, as AM/PM or 24-hour. Two-digit years split: 06 is 2006 but 45 is 1945.
// February 30, month 13, words and empty text are rejected.
TEST(QtLocaleFormats, ParsesDatesInTheLocaleForms) {
    auto us = Us();
    const ParseCase cases[] = {
        {"12/25/2006", Date::FromParts(2006, 12, 25)},
        {"  12/25/2006  ", Date::FromParts(2006, 12, 25)},
        {"1/5/2006", Date::FromParts(2006, 1, 5)},
        {"01/05/2006", Date::FromParts(2006, 1, 5)},
        {"12/25/2006 7:30:15 PM", Date::FromParts(2006, 12, 25, 19, 30, 15)},
        {"12/25/2006 7:30 AM", Date::FromParts(2006, 12, 25, 7, 30, 0)},
        {"12/25/2006 19:30:15", Date::FromParts(2006, 12, 25, 19, 30, 15)},
        {"1/5/06", Date::FromParts(2006, 1, 5)},
        {"1/5/45", Date::FromParts(1945, 1, 5)},
        {"2/30/2006", std::nullopt},
        {"13/1/2006", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(us.ParseDate(c.text), c.expected) << c.text;
}

TEST(QtLocaleFormats, ParsesGermanDates) {
    auto de = German();
    // German dates are day.month.year, and the US slash form fails, so parsing follows only the
    // formatter's own locale.
    EXPECT_EQ(de.ParseDate("25.12.2006"), Date::FromParts(2006, 12, 25));
    EXPECT_EQ(de.ParseDate("25.12.2006 19:30:00"), Date::FromParts(2006, 12, 25, 19, 30, 0));
    EXPECT_EQ(de.ParseDate("12/25/2006"), std::nullopt);
}

}  // namespace
