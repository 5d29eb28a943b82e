#pragma once
// Local wall-clock date and time in whole seconds from the zero date 1899-12-30 00:00:00.
// Valid range: 0100-01-01 00:00:00 to 9999-12-31 23:59:59. Calendar arithmetic as the counting
// engine needs it: unit boundaries between two dates, and moving a date by n units.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateUnit { Year, Month, Day, Hour, Minute, Second, Week /* weeks beginning on Sunday */ };

class Date {
public:
    constexpr Date() = default;  // the zero date

    // Throws RunTimeError 6 outside the valid range.
    static Date FromSeconds(std::int64_t secondsFromZero);
    // Throws RunTimeError 5 for a date that does not exist (month 13, February 30) or 6 outside the range.
    static Date FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // OLE Automation date (days from the zero date; before it the fraction still counts forward
    // from midnight). Rounded to the nearest second. Throws 6 outside the range or for NaN.
    static Date FromOle(double ole);
    static bool IsValidParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    double ToOle() const;
    std::int64_t Seconds() const { return secs_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Weekday() const;  // 1 Sunday .. 7 Saturday
    Date DateOnly() const;  // midnight of the same day

    friend constexpr auto operator<=>(const Date&, const Date&) = default;

    static constexpr std::int64_t kMinSeconds = -56802297600LL;  // 0100-01-01 00:00:00
    static constexpr std::int64_t kMaxSeconds = 255611462399LL;  // 9999-12-31 23:59:59

private:
    explicit constexpr Date(std::int64_t s) : secs_(s) {}
    std::int64_t secs_ = 0;
};

// Number of unit boundaries from a to b (negative when b is earlier): years and months by
// calendar number, days by midnights, hours/minutes/seconds by truncated clock values, weeks by
// the Sundays after a's day up to and including b's day.
std::int64_t DateDiff(DateUnit unit, Date a, Date b);

// Moves d by n units; years and months keep day and time and lower the day to the end of a
// shorter month. Throws RunTimeError 6 (and changes nothing) when the result is out of range.
Date DateAdd(DateUnit unit, std::int64_t n, Date d);

// "yyyy-mm-dd hh:nn:ss"
std::string ToIsoText(Date d);
// Reads "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd hh:nn" or "yyyy-mm-dd"; nullopt otherwise.
std::optional<Date> FromIsoText(std::string_view text);

}  // namespace platform
