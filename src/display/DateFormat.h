#pragma once
// Dates as text through a pattern, as the forms run time's Format does it, with the month and
// day names and the short date and long time of the installed locale (platform::locale()).
//
// Tokens (letters in any case): d dd ddd dddd (day, two-digit day, short and full day name),
// ddddd (short date), dddddd (long date), w (day of the week, 1 = Sunday), ww (week of the year:
// weeks begin on Sunday, week 1 holds 1 January), m mm mmm mmmm (month, two-digit month, short
// and full month name; m and mm right after an hour token are minutes), q (quarter), y (day of
// the year), yy yyyy (year), h hh (hour), n nn (minute), s ss (second), ttttt (long time),
// c (the general date), AM/PM am/pm A/P a/p AMPM (twelve-hour clock with that marker; AM/PM and
// A/P in capitals, am/pm and a/p in small letters). "\x" copies x, text in double quotes is
// copied, and every other character is copied as it stands.
// Named formats (any letter case): "General Date" (and the empty pattern), "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace orv {

std::string FormatDate(platform::Date d, std::string_view pattern);

}  // namespace orv
