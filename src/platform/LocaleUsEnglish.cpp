/*
 * Formats and reads dates and times the US English way for the LocaleFormats interface. ShortDate
 * and LongTime produce forms that ParseDate reads back. ParseDate walks the text with a Reader and
 * picks the date form from its first character and the separator after the first number. It then
 * hands the rest to ReadTime and makes the Date only through Build, which checks the parts first.
 */
#include "platform/LocaleUsEnglish.h"

#include <algorithm>
#include <array>

#include "platform/Text.h"

namespace platform {

namespace {

// Indexed by month - 1. ParseDate matches a name against both the full entry and its first three
// letters.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
// Indexed by weekday - 1, so weekday 1 is Sunday.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A small reader over the text being parsed.
struct Reader {
    std::string_view s;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= s.size(); }
    void SkipBlanks() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
    bool Take(char c) {
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // 1..maxDigits digits.
    bool Number(int& value, std::size_t minDigits, std::size_t maxDigits) {
        std::size_t count = 0;
        value = 0;
        while (pos < s.size() && IsDigit(s[pos]) && count < maxDigits) {
            value = value * 10 + (s[pos] - '0');
            ++pos;
            ++count;
        }
        // Fails when fewer than minDigits were read or when another digit follows, so a number too
        // long is rejected rather than split: with maxDigits 2, "123" fails.
        return count >= minDigits && (pos >= s.size() || !IsDigit(s[pos]));
    }
    std::string_view Word() {
        const std::size_t start = pos;
        while (pos < s.size() && ((s[pos] >= 'A' && s[pos] <= 'Z') || (s[pos] >= 'a' && s[pos] <= 'z'))) ++pos;
        return s.substr(start, pos - start);
    }
};

// "h:nn[:ss]" optionally followed by "AM"/"PM", then the end of the text.
bool ReadTime(Reader& r, int& hour, int& minute, int& second) {
    hour = minute = second = 0;
    r.SkipBlanks();
    // Text that ends right after the date reads as midnight: all three parts stay 0.
    if (r.AtEnd()) return true;
    if (!r.Number(hour, 1, 2) || !r.Take(':') || !r.Number(minute, 2, 2)) return false;
    if (r.Take(':') && !r.Number(second, 2, 2)) return false;
    r.SkipBlanks();
    const std::string_view marker = r.Word();
    if (!marker.empty()) {
        const bool am = EqualsIgnoreCase(marker, "AM");
        const bool pm = EqualsIgnoreCase(marker, "PM");
        // With a marker the hour must be 1..12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15. Without a marker the hour is read as 24-hour, and Build checks its range.
        if ((!am && !pm) || hour < 1 || hour > 12) return false;
        if (am && hour == 12) hour = 0;
        if (pm && hour != 12) hour += 12;
    }
    r.SkipBlanks();
    // Anything left after the time, such as a second word, makes the whole text fail.
    return r.AtEnd();
}

std::optional<Date> Build(int year, int month, int day, int hour, int minute, int second) {
    // Parts out of range, like month 13 or hour 25, give nullopt instead of reaching FromParts.
    if (!Date::IsValidParts(year, month, day, hour, minute, second)) return std::nullopt;
    return Date::FromParts(year, month, day, hour, minute, second);
}

}  // namespace

std::string UsEnglishLocale::ShortDate(Date d) {
    // M/d/yyyy: the year always in four digits (0224), as ParseDate reads it.
    std::string year = std::to_string(d.Year());
    // Pads to four digits: year 224 becomes "0224", and a longer year is left as it is.
    year.insert(0, 4 - std::min<std::size_t>(year.size(), 4), '0');
    return std::to_string(d.Month()) + "/" + std::to_string(d.Day()) + "/" + year;
}

std::string UsEnglishLocale::LongTime(Date d) {
    const int hour = d.Hour();
    int shown = hour % 12;
    // Hour 0 shows as 12, so 00:05:09 gives "12:05:09 AM" and 13:05:09 gives "1:05:09 PM".
    if (shown == 0) shown = 12;
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "literal" + std::string.
    std::string text = std::to_string(shown);
    text.reserve(11);
    const auto appendTwo = [&text](int v) {
        text += ':';
        if (v < 10) text += '0';
        text.append(std::to_string(v));
    };
    appendTwo(d.Minute());
    appendTwo(d.Second());
    text.append(hour < 12 ? " AM" : " PM");
    return text;
}

std::string UsEnglishLocale::MonthName(int month, bool abbreviated) {
    // A month outside 1..12 gives the empty text; the abbreviated form is the first three letters.
    if (month < 1 || month > 12) return {};
    const std::string name = kMonths[static_cast<std::size_t>(month - 1)];
    return abbreviated ? name.substr(0, 3) : name;
}

std::string UsEnglishLocale::DayName(int weekday, bool abbreviated) {
    if (weekday < 1 || weekday > 7) return {};
    const std::string name = kDays[static_cast<std::size_t>(weekday - 1)];
    return abbreviated ? name.substr(0, 3) : name;
}

std::optional<Date> UsEnglishLocale::ParseDate(const std::string& text) {
    Reader r{TrimBlanks(text)};
    r.SkipBlanks();
    if (r.AtEnd()) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // A digit starts a numeric date; anything else must be a month name.
    if (IsDigit(r.s[r.pos])) {
        int first = 0;
        const std::size_t start = r.pos;
        if (!r.Number(first, 1, 4)) return std::nullopt;
        // Four digits followed by '-' read as yyyy-mm-dd, and one or two digits followed by '/'
        // read as m/d/yyyy. Anything else fails, so "2024/1/2" and "123-4-5" are rejected.
        if (r.pos - start == 4 && r.Take('-')) {
            // yyyy-mm-dd
            year = first;
            if (!r.Number(month, 1, 2) || !r.Take('-') || !r.Number(day, 1, 2)) return std::nullopt;
        } else if (r.pos - start <= 2 && r.Take('/')) {
            // m/d/yyyy
            month = first;
            // The year needs exactly four digits, so "1/2/24" fails.
            if (!r.Number(day, 1, 2) || !r.Take('/') || !r.Number(year, 4, 4)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    } else {
        // mmm d, yyyy  or  mmmm d, yyyy
        const std::string_view name = r.Word();
        // Stops at the first month whose full name or first three letters match, ignoring case:
        // "sep" and "September" both give 9, while "Sept" fails.
        for (int m = 1; m <= 12 && month == 0; ++m) {
            const std::string full = kMonths[static_cast<std::size_t>(m - 1)];
            if (EqualsIgnoreCase(name, full) || EqualsIgnoreCase(name, full.substr(0, 3))) month = m;
        }
        if (month == 0) return std::nullopt;
        r.SkipBlanks();
        if (!r.Number(day, 1, 2)) return std::nullopt;
        r.SkipBlanks();
        if (!r.Take(',')) return std::nullopt;
        r.SkipBlanks();
        if (!r.Number(year, 4, 4)) return std::nullopt;
    }
    // The date must end at a blank or at the end of the text, so "1/2/2024x" fails before ReadTime
    // sees it.
    if (!r.AtEnd() && r.s[r.pos] != ' ' && r.s[r.pos] != '\t') return std::nullopt;
    if (!ReadTime(r, hour, minute, second)) return std::nullopt;
    return Build(year, month, day, hour, minute, second);
}

}  // namespace platform
