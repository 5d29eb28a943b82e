#pragma once
// The built-in US English locale: the default when no other is installed, and a fixed locale
// for tests.
#include "platform/Services.h"

namespace platform {

class UsEnglishLocale : public LocaleFormats {
public:
    std::string ShortDate(Date d) override;   // "m/d/yyyy"
    std::string LongTime(Date d) override;    // "h:nn:ss AM/PM"
    std::string MonthName(int month, bool abbreviated) override;
    std::string DayName(int weekday, bool abbreviated) override;
    char DecimalSeparator() override { return '.'; }
    // Reads "m/d/yyyy", "mmm d, yyyy", "mmmm d, yyyy" and "yyyy-mm-dd", each optionally followed by
    // a time "h:nn[:ss]" with or without "AM"/"PM".
    std::optional<Date> ParseDate(const std::string& text) override;
};

}  // namespace platform
