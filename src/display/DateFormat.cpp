/*
 * Writes a date by a named format or by a pattern of tokens. A named format (case aside; an empty
 * pattern means the general date) is written whole. Otherwise the pattern is read left to right:
 * backslashes and double quotes give literal text, the clock markers write AM/PM forms, and a run
 * of one letter (case aside) is one token, cut to its longest form, with the rest of the run read
 * again as a new token.
 */
#include "display/DateFormat.h"

#include <cctype>

#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace orv {
namespace {

using platform::Date;

std::string Two(int v) {
    std::string s = std::to_string(v);
    // Only 0 to 9 get a leading zero: 7 gives "07", while 123 or -3 stay as they are.
    if (v >= 0 && v < 10) s.insert(s.begin(), '0');
    return s;
}

// A number as a token of n letters writes it: two digits for two letters, else as it is.
std::string Digits(int v, std::size_t letters) { return letters == 2 ? Two(v) : std::to_string(v); }

int DayOfYear(Date d) {
    // The days since 1 January, plus one: 1 January is 1 and 1 February is 32.
    return static_cast<int>(platform::DateDiff(platform::DateUnit::Day, Date::FromParts(d.Year(), 1, 1), d)) + 1;
}

// Weeks begin on Sunday; week 1 is the one that holds 1 January.
int WeekOfYear(Date d) {
    return static_cast<int>(platform::DateDiff(platform::DateUnit::Week, Date::FromParts(d.Year(), 1, 1), d)) + 1;
}

std::string LongDate(Date d) {
    auto& loc = platform::locale();
    return loc.DayName(d.Weekday(), false) + ", " + loc.MonthName(d.Month(), false) + " " + std::to_string(d.Day()) +
           ", " + std::to_string(d.Year());
}

std::string MediumDate(Date d) {
    // Two-digit day, the locale's short month name, two-digit year.
    return Two(d.Day()) + "-" + platform::locale().MonthName(d.Month(), true) + "-" + Two(d.Year() % 100);
}


// 0 and 12 give 12, and 13 gives 1.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    // Every caller passes `at` below the text's size, so the remaining length cannot wrap below
    // zero.
    if (text.size() - at < word.size()) return false;
    return platform::EqualsIgnoreCase(text.substr(at, word.size()), word);
}

// The marker tokens of the twelve-hour clock, longest first.
constexpr std::string_view kMarkers[] = {"am/pm", "ampm", "a/p"};

bool HasMarker(std::string_view pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '"') quoted = !quoted;
        if (quoted) continue;
        // The escaped character is skipped, so "\a/p" holds no marker.
        if (pattern[i] == '\\') {
            ++i;
            continue;
        }
        for (auto m : kMarkers)
            if (StartsWithIgnoringCase(pattern, i, m)) return true;
    }
    return false;
}

std::string Named(Date d, std::string_view pattern, bool& found) {
    found = true;
    auto& loc = platform::locale();
    const std::string p = platform::ToLowerAscii(pattern);
    if (p.empty() || p == "general date") return platform::DateToText(d);
    if (p == "long date") return LongDate(d);
    if (p == "medium date") return MediumDate(d);
    if (p == "short date") return loc.ShortDate(d);
    if (p == "long time") return loc.LongTime(d);
    // 13:05 gives "01:05 PM"; the hour is padded, unlike the locale's forms.
    if (p == "medium time") return Two(Hour12(d.Hour())) + ":" + Two(d.Minute()) +
                                   (d.Hour() < 12 ? " AM" : " PM");
    if (p == "short time") return Two(d.Hour()) + ":" + Two(d.Minute());
    found = false;
    return {};
}

}  // namespace

std::string FormatDate(Date d, std::string_view pattern) {
    bool named = false;
    std::string out = Named(d, pattern, named);
    if (named) return out;

    auto& loc = platform::locale();
    // Decided over the whole pattern before the scan, so in "h:nn am/pm" the hour comes out
    // twelve-hour even though the marker follows it.
    const bool twelveHour = HasMarker(pattern);
    bool afterHour = false;  // the last token was an hour: m and mm are minutes
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\') {
            // A trailing backslash writes nothing.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == '"') {
            const std::size_t end = pattern.find('"', i + 1);
            // An unclosed quote copies the rest of the pattern.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        // Markers of the twelve-hour clock.
        bool marker = false;
        for (auto m : kMarkers) {
            if (!StartsWithIgnoringCase(pattern, i, m)) continue;
            const bool pm = d.Hour() >= 12;
            const std::string_view written = pattern.substr(i, m.size());
            if (m == "a/p") {
                // a/p takes its case from its first letter: "A/p" writes "A" or "P".
                const bool small = written[0] == 'a';
                out += small ? (pm ? "p" : "a") : (pm ? "P" : "A");
            } else {
                // Only "am/pm" written all lower case gives lower case; "ampm" in any case writes
                // "AM" or "PM".
                const bool small = m == "am/pm" && written == "am/pm";
                out += small ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
            }
            i += m.size();
            marker = true;
            break;
        }
        if (marker) continue;

        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t run = 1;
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == static_cast<unsigned char>(lower))
            ++run;

        switch (lower) {
            case 'd': {
                const std::size_t n = std::min<std::size_t>(run, 6);
                // One or two d give the day, three or four the short or full day name, five the
                // short date, six the long date. Seven d clamp to six, and the seventh is read
                // again as a day.
                if (n <= 2) out += Digits(d.Day(), n);
                else if (n == 3) out += loc.DayName(d.Weekday(), true);
                else if (n == 4) out += loc.DayName(d.Weekday(), false);
                else if (n == 5) out += loc.ShortDate(d);
                else out += LongDate(d);
                i += n;
                afterHour = false;
                continue;
            }
            case 'w': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                // w gives the weekday number and ww the week of the year; "www" reads as ww then
                // w.
                out += std::to_string(n == 1 ? d.Weekday() : WeekOfYear(d));
                i += n;
                afterHour = false;
                continue;
            }
            case 'm': {
                const std::size_t n = std::min<std::size_t>(run, 4);
                // Literal characters leave afterHour as it was, so in "hh:mm" the colon keeps it
                // set and mm writes minutes. mmm and mmmm always write a month name.
                if (afterHour && n <= 2)
                    out += Digits(d.Minute(), n);
                else if (n <= 2)
                    out += Digits(d.Month(), n);
                else
                    out += loc.MonthName(d.Month(), n == 3);
                i += n;
                afterHour = false;
                continue;
            }
            case 'q':
                // May gives (5 - 1) / 3 + 1 = 2.
                out += std::to_string((d.Month() - 1) / 3 + 1);
                i += 1;
                afterHour = false;
                continue;
            case 'y': {
                // yyyy, then yy, then y (the day of the year)
                if (run >= 4) {
                    out += std::to_string(d.Year());
                    i += 4;
                } else if (run >= 2) {
                    out += Two(d.Year() % 100);
                    i += 2;
                } else {
                    out += std::to_string(DayOfYear(d));
                    i += 1;
                }
                afterHour = false;
                continue;
            }
            case 'h': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                out += Digits(twelveHour ? Hour12(d.Hour()) : d.Hour(), n);
                i += n;
                afterHour = true;
                continue;
            }
            case 'n':
            case 's': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                // n always writes minutes, with no need of a preceding hour.
                out += Digits(lower == 'n' ? d.Minute() : d.Second(), n);
                i += n;
                afterHour = false;
                continue;
            }
            case 't':
                if (run >= 5) {
                    out += loc.LongTime(d);
                    i += 5;
                    afterHour = false;
                    continue;
                }
                // Fewer than five t are copied one character at a time.
                break;
            case 'c':
                out += platform::DateToText(d);
                i += 1;
                afterHour = false;
                continue;
            default: break;
        }
        // The afterHour flag is kept, as the m case relies on.
        out += c;  // any other character stands for itself
        ++i;
    }
    return out;
}

}  // namespace orv
