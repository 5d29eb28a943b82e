#pragma once
// The user's locale formats on QLocale: short date, long time, month and day names, the decimal
// separator, and reading dates in the locale's forms.
#include <QLocale>

#include "platform/Services.h"

namespace platform {

class QtLocaleFormats : public LocaleFormats {
public:
    // The system locale; the "C" locale stands for US English, as on a machine without a locale.
    QtLocaleFormats();
    explicit QtLocaleFormats(const QLocale& locale);

    std::string ShortDate(Date d) override;
    std::string LongTime(Date d) override;
    std::string MonthName(int month, bool abbreviated) override;
    std::string DayName(int weekday, bool abbreviated) override;
    char DecimalSeparator() override;
    std::optional<Date> ParseDate(const std::string& text) override;

    // The patterns in use (Qt's pattern language): the short date always with a four-digit year,
    // the long time without a time zone.
    QString ShortDatePattern() const;
    QString LongTimePattern() const;

private:
    QLocale locale_;
    // The patterns, made once: the clock formats its time every second.
    QString shortDatePattern_;
    QString longTimePattern_;
};

// A time format (Qt's pattern language) without its time zone, and without what only stood there
// for the zone: the brackets around it and the blanks or comma that part it from the time.
QString TimePatternWithoutZone(const QString& pattern);

}  // namespace platform
