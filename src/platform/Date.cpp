/*
 * Keeps a Date as a signed count of seconds from 1899-12-30 00:00:00 and hands the calendar work
 * to std::chrono's civil-date types through DayNumber and Civil. Every field getter splits the
 * count with FloorDiv, so a moment before the zero date still has a time of day from 0 to 86399
 * seconds. Constructors check the range and throw RunTimeError 6, or 5 for a day that does not
 * exist. DateAdd checks each move with CheckedMove, or with FromParts for years and months, so an
 * overflow throws before any Date is built. The ISO pair writes and reads the fixed "yyyy-mm-dd
 * hh:nn:ss" layout.
 */
#include "platform/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/RunTimeError.h"

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// kMinSeconds divides evenly by 86400 (day -657434), so truncating division is exact. kMaxSeconds
// is one second before a midnight, so adding 1 and taking away a day gives 2958465, the number of
// the last day.
constexpr std::int64_t kMinDay = Date::kMinSeconds / kSecondsPerDay;        // 0100-01-01
constexpr std::int64_t kMaxDay = (Date::kMaxSeconds + 1) / kSecondsPerDay - 1;  // 9999-12-31

// Division rounding towards minus infinity, so times before the zero date fall in their own day.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Example: FloorDiv(-1, 86400) truncates to 0, then the non-zero remainder and the differing
    // signs lower it to -1, so one second before the zero date falls on day -1 at 23:59:59.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

constexpr std::chrono::sys_days kZeroDay =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30};

// Day number (days from the zero date) of a calendar date.
std::int64_t DayNumber(int year, int month, int day) {
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // Example: 1899-12-31 is day 1 and 1900-01-01 is day 2.
    return static_cast<std::int64_t>((std::chrono::sys_days{ymd} - kZeroDay).count());
}

std::chrono::year_month_day Civil(std::int64_t dayNumber) {
    return std::chrono::year_month_day{kZeroDay + std::chrono::days{dayNumber}};
}

int DaysInMonth(int year, int month) {
    const std::chrono::year_month_day_last last{
        std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last};
    // year_month_day_last works out the last day, so February gives 29 in leap years.
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool InRange(std::int64_t secs) { return secs >= Date::kMinSeconds && secs <= Date::kMaxSeconds; }

// a * b + c, or false when it leaves the date range (or would overflow on the way).
bool CheckedMove(std::int64_t base, std::int64_t n, std::int64_t unitSeconds, std::int64_t& out) {
    const std::int64_t span = Date::kMaxSeconds - Date::kMinSeconds;
    // Any n beyond the whole range's span in units fails here, which also keeps n * unitSeconds
    // from overflowing; InRange then checks the sum itself.
    if (n > span / unitSeconds || n < -(span / unitSeconds)) return false;
    out = base + n * unitSeconds;
    return InRange(out);
}

int Digits(std::string_view s, std::size_t& pos, std::size_t minCount, std::size_t maxCount, bool& ok) {
    int value = 0;
    std::size_t count = 0;
    // Reads at most maxCount digits. ok is only ever cleared, never set, so the caller tests it
    // after each call.
    while (pos < s.size() && count < maxCount && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < minCount) ok = false;
    return value;
}

}  // namespace

Date Date::FromSeconds(std::int64_t secondsFromZero) {
    if (!InRange(secondsFromZero)) throw RunTimeError(err::Overflow);
    return Date(secondsFromZero);
}

bool Date::IsValidParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999) return false;
    if (month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    return true;
}

Date Date::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The year is tested first, so an out-of-range year throws 6 while a bad month or day throws
    // 5: FromParts(10000, 1, 1) gives 6 and FromParts(2023, 2, 30) gives 5.
    if (year < 100 || year > 9999) throw RunTimeError(err::Overflow);
    if (!IsValidParts(year, month, day, hour, minute, second)) throw RunTimeError(err::InvalidArgument);
    return Date(DayNumber(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

Date Date::FromOle(double ole) {
    if (!std::isfinite(ole)) throw RunTimeError(err::Overflow);
    // Whole days towards zero; the fraction is the time of day whatever the sign.
    const double whole = std::trunc(ole);
    // Whole days are checked before any conversion to an integer, so a huge finite double never
    // reaches the int64 cast.
    if (whole < static_cast<double>(kMinDay) || whole > static_cast<double>(kMaxDay))
        throw RunTimeError(err::Overflow);
    const double fraction = std::fabs(ole - whole);
    const auto timeSecs = static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(kSecondsPerDay)));
    const std::int64_t secs = static_cast<std::int64_t>(whole) * kSecondsPerDay + timeSecs;
    // A fraction that rounds up to 86400 seconds rolls into the next day; FromSeconds checks the
    // range again, so doing that on the last day throws 6.
    return FromSeconds(secs);
}

double Date::ToOle() const {
    const std::int64_t day = FloorDiv(secs_, kSecondsPerDay);
    const std::int64_t time = secs_ - day * kSecondsPerDay;
    const double fraction = static_cast<double>(time) / static_cast<double>(kSecondsPerDay);
    // The reverse of FromOle: -64800 seconds gives day -1 and time 21600, and -1 - 0.25 = -1.25.
    // Day 0 takes the other branch, so a time on the zero date stays positive.
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

int Date::Year() const { return static_cast<int>(Civil(FloorDiv(secs_, kSecondsPerDay)).year()); }
int Date::Month() const {
    return static_cast<int>(static_cast<unsigned>(Civil(FloorDiv(secs_, kSecondsPerDay)).month()));
}
int Date::Day() const {
    return static_cast<int>(static_cast<unsigned>(Civil(FloorDiv(secs_, kSecondsPerDay)).day()));
}
int Date::Hour() const { return static_cast<int>((secs_ - FloorDiv(secs_, kSecondsPerDay) * kSecondsPerDay) / 3600); }
int Date::Minute() const {
    return static_cast<int>(((secs_ - FloorDiv(secs_, kSecondsPerDay) * kSecondsPerDay) % 3600) / 60);
}
int Date::Second() const {
    return static_cast<int>((secs_ - FloorDiv(secs_, kSecondsPerDay) * kSecondsPerDay) % 60);
}
int Date::Weekday() const {
    // The zero date was a Saturday.
    const std::int64_t day = FloorDiv(secs_, kSecondsPerDay);
    // Shifting by 6 puts the zero date, a Saturday, at 6 so it gives 7; day 1 gives 1 (Sunday) and
    // day -1 gives 6 (Friday).
    return static_cast<int>(day + 6 - FloorDiv(day + 6, 7) * 7) + 1;
}
Date Date::DateOnly() const { return Date(FloorDiv(secs_, kSecondsPerDay) * kSecondsPerDay); }

std::int64_t DateDiff(DateUnit unit, Date a, Date b) {
    const std::int64_t sa = a.Seconds();
    const std::int64_t sb = b.Seconds();
    switch (unit) {
        // Months and days are ignored: from 2023-12-31 to 2024-01-01 is 1 year.
        case DateUnit::Year: return b.Year() - a.Year();
        case DateUnit::Month:
            return (12LL * b.Year() + b.Month()) - (12LL * a.Year() + a.Month());
        // Counts midnights crossed: from 23:59 to 00:01 the next day is 1 day.
        case DateUnit::Day: return FloorDiv(sb, kSecondsPerDay) - FloorDiv(sa, kSecondsPerDay);
        case DateUnit::Hour: return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
        case DateUnit::Minute: return FloorDiv(sb, 60) - FloorDiv(sa, 60);
        case DateUnit::Second: return sb - sa;
        case DateUnit::Week: {
            // Sundays up to and including a day, counted from the Sunday after the zero date (day 1).
            const auto sundays = [](std::int64_t day) { return FloorDiv(day - 1, 7); };
            return sundays(FloorDiv(sb, kSecondsPerDay)) - sundays(FloorDiv(sa, kSecondsPerDay));
        }
    }
    // Reached only by a value that is none of the enum's named units.
    return 0;
}

Date DateAdd(DateUnit unit, std::int64_t n, Date d) {
    std::int64_t secs = 0;
    switch (unit) {
        case DateUnit::Year:
        case DateUnit::Month: {
            // Years are checked before n * 12 so that product cannot overflow. Example: 2024-01-31
            // plus 1 month gives total 24289, which is year 2024 and month 2, and day 31 is
            // lowered to 29.
            const std::int64_t limit = 12LL * 10000;
            std::int64_t months = n;
            if (unit == DateUnit::Year) {
                if (n > limit || n < -limit) throw RunTimeError(err::Overflow);
                months = n * 12;
            }
            if (months > limit || months < -limit) throw RunTimeError(err::Overflow);
            const std::int64_t total = 12LL * d.Year() + (d.Month() - 1) + months;
            const std::int64_t year = FloorDiv(total, 12);
            if (year < 100 || year > 9999) throw RunTimeError(err::Overflow);
            const int y = static_cast<int>(year);
            const int m = static_cast<int>(total - year * 12) + 1;
            int day = d.Day();
            const int last = DaysInMonth(y, m);
            if (day > last) day = last;
            return Date::FromParts(y, m, day, d.Hour(), d.Minute(), d.Second());
        }
        case DateUnit::Week:
            if (!CheckedMove(d.Seconds(), n, 7 * kSecondsPerDay, secs)) throw RunTimeError(err::Overflow);
            break;
        case DateUnit::Day:
            if (!CheckedMove(d.Seconds(), n, kSecondsPerDay, secs)) throw RunTimeError(err::Overflow);
            break;
        case DateUnit::Hour:
            if (!CheckedMove(d.Seconds(), n, 3600, secs)) throw RunTimeError(err::Overflow);
            break;
        case DateUnit::Minute:
            if (!CheckedMove(d.Seconds(), n, 60, secs)) throw RunTimeError(err::Overflow);
            break;
        case DateUnit::Second:
            if (!CheckedMove(d.Seconds(), n, 1, secs)) throw RunTimeError(err::Overflow);
            break;
    }
    // Only week, day, hour, minute and second reach here, with secs already checked by
    // CheckedMove.
    return Date::FromSeconds(secs);
}

std::string ToIsoText(Date d) {
    char buf[32];
    // %04d pads the year, so the earliest year prints as "0100".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(), d.Hour(),
                  d.Minute(), d.Second());
    return buf;
}

// Exactly four year digits and two for every other field; seconds may be left out only when a time
// is present.
std::optional<Date> FromIsoText(std::string_view text) {
    bool ok = true;
    std::size_t pos = 0;
    const int year = Digits(text, pos, 4, 4, ok);
    if (!ok || pos >= text.size() || text[pos] != '-') return std::nullopt;
    ++pos;
    const int month = Digits(text, pos, 2, 2, ok);
    if (!ok || pos >= text.size() || text[pos] != '-') return std::nullopt;
    ++pos;
    const int day = Digits(text, pos, 2, 2, ok);
    if (!ok) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (pos < text.size()) {
        // A date may be followed only by a blank and a time, so "2024-01-05T10:00" is rejected.
        if (text[pos] != ' ') return std::nullopt;
        ++pos;
        hour = Digits(text, pos, 2, 2, ok);
        if (!ok || pos >= text.size() || text[pos] != ':') return std::nullopt;
        ++pos;
        minute = Digits(text, pos, 2, 2, ok);
        if (!ok) return std::nullopt;
        if (pos < text.size()) {
            if (text[pos] != ':') return std::nullopt;
            ++pos;
            second = Digits(text, pos, 2, 2, ok);
            if (!ok) return std::nullopt;
        }
    }
    // Trailing characters, as in "2024-01-05 10:00:00Z", make the text unreadable.
    if (pos != text.size()) return std::nullopt;
    // Checked here so that a well-formed but nonexistent day such as "2024-02-30" gives nullopt
    // and FromParts never throws.
    if (!Date::IsValidParts(year, month, day, hour, minute, second)) return std::nullopt;
    return Date::FromParts(year, month, day, hour, minute, second);
}

}  // namespace platform
