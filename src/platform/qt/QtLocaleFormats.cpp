#include "platform/qt/QtLocaleFormats.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <algorithm>

#include "platform/qt/QtText.h"

namespace platform {
namespace {

QLocale EffectiveLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The position just past the quoted text that starts at `start` (a quote) in a Qt pattern: past
// its closing quote, or the pattern's end when it has none.
qsizetype QuotedTextEnd(const QString& pattern, qsizetype start) {
    qsizetype j = start + 1;
    while (j < pattern.size() && pattern[j] != u'\'') ++j;
    return std::min(j + 1, pattern.size());
}

// Splits a Qt pattern into runs of one letter and quoted or other text, to rewrite runs safely.
template <typename F>
QString RewriteRuns(const QString& pattern, F rewrite) {
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype end = QuotedTextEnd(pattern, i);
            out += pattern.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype j = i;
        while (j < pattern.size() && pattern[j] == c) ++j;
        out += c.isLetter() ? rewrite(c, j - i) : pattern.mid(i, j - i);
        i = j;
    }
    return out;
}

// Numeric fields that also read with one digit ("M" reads 1 and 12).
QString Lenient(const QString& pattern) {
    return RewriteRuns(pattern, [](QChar c, qsizetype n) {
        if (n == 2 && QStringLiteral("dMhHms").contains(c)) return QString(1, c);
        return QString(n, c);
    });
}

Date ToDate(const QDate& date, const QTime& time) {
    return Date::FromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QDate ToQDate(Date d) { return QDate(d.Year(), d.Month(), d.Day()); }
QTime ToQTime(Date d) { return QTime(d.Hour(), d.Minute(), d.Second()); }

char DecimalSeparatorOf(const QString& s) {
    if (s.size() == 1 && s[0].unicode() < 0x80) return static_cast<char>(s[0].unicode());
    return '.';
}

}  // namespace

namespace {

// What stands around a time zone in a time format and goes with it: blanks, a separating comma,
// and the brackets the zone stands in ("H:mm:ss (t)", "APh:mm:ss [t]", "h:mm:ss AP, t").
bool GoesBeforeZone(QChar c) { return c.isSpace() || QStringLiteral(",([\uFF08\u060C").contains(c); }
bool GoesAfterZone(QChar c) { return c.isSpace() || QStringLiteral(",)]\uFF09\u060C").contains(c); }

}  // namespace

QString TimePatternWithoutZone(const QString& pattern) {
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype end = QuotedTextEnd(pattern, i);
            out += pattern.mid(i, end - i);
            i = end;
            continue;
        }
        if (c != u't') {
            out += c;
            ++i;
            continue;
        }
        // The zone goes with what surrounds it, up to the fields or quoted texts next to it; a
        // zone between two fields leaves one blank between them when blanks stood there.
        qsizetype end = i;
        while (end < pattern.size() && pattern[end] == u't') ++end;
        qsizetype before = out.size();
        while (before > 0 && GoesBeforeZone(out[before - 1])) --before;
        while (end < pattern.size() && GoesAfterZone(pattern[end])) ++end;
        const QString removed = out.mid(before) + pattern.mid(i, end - i);
        out.truncate(before);
        const bool between = !out.isEmpty() && end < pattern.size();
        if (between && std::any_of(removed.begin(), removed.end(), [](QChar r) { return r.isSpace(); })) out += u' ';
        i = end;
    }
    return out.simplified();
}

QtLocaleFormats::QtLocaleFormats() : QtLocaleFormats(QLocale::system()) {}

QtLocaleFormats::QtLocaleFormats(const QLocale& locale) : locale_(EffectiveLocale(locale)) {
    // The desktop's short date shows the year with four digits.
    shortDatePattern_ = RewriteRuns(locale_.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        if (c == u'y' && n == 2) return QString(4, c);
        return QString(n, c);
    });
    longTimePattern_ = TimePatternWithoutZone(locale_.timeFormat(QLocale::LongFormat));
}

QString QtLocaleFormats::ShortDatePattern() const { return shortDatePattern_; }

QString QtLocaleFormats::LongTimePattern() const { return longTimePattern_; }

std::string QtLocaleFormats::ShortDate(Date d) { return FromQ(locale_.toString(ToQDate(d), shortDatePattern_)); }

std::string QtLocaleFormats::LongTime(Date d) { return FromQ(locale_.toString(ToQTime(d), longTimePattern_)); }

std::string QtLocaleFormats::MonthName(int month, bool abbreviated) {
    if (month < 1 || month > 12) return {};
    return FromQ(locale_.monthName(month, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat));
}

std::string QtLocaleFormats::DayName(int weekday, bool abbreviated) {
    if (weekday < 1 || weekday > 7) return {};
    const int qtDay = weekday == 1 ? 7 : weekday - 1;  // Qt counts from Monday
    return FromQ(locale_.dayName(qtDay, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat));
}

char QtLocaleFormats::DecimalSeparator() { return DecimalSeparatorOf(locale_.decimalPoint()); }

std::optional<Date> QtLocaleFormats::ParseDate(const std::string& text) {
    const QString input = ToQ(text).simplified();
    if (input.isEmpty()) return std::nullopt;

    const QString shortDate = ShortDatePattern();
    QStringList dates{shortDate, Lenient(shortDate), locale_.dateFormat(QLocale::LongFormat),
                      locale_.dateFormat(QLocale::ShortFormat), Lenient(locale_.dateFormat(QLocale::ShortFormat))};
    dates.removeDuplicates();
    QStringList times{QString(), LongTimePattern(), TimePatternWithoutZone(locale_.timeFormat(QLocale::ShortFormat)),
                      QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("h:mm:ss AP"),
                      QStringLiteral("h:mm AP")};
    times.removeDuplicates();

    for (const QString& datePattern : dates) {
        for (const QString& timePattern : times) {
            const QString pattern = timePattern.isEmpty() ? datePattern : datePattern + u' ' + Lenient(timePattern);
            const QDateTime parsed = locale_.toDateTime(input, pattern);
            if (!parsed.isValid()) continue;
            QDate date = parsed.date();
            // A two-digit year reads as the desktop does: 00-29 this century, 30-99 the last.
            const bool twoDigitYear = !pattern.contains(QStringLiteral("yyyy")) && pattern.contains(QStringLiteral("yy"));
            if (twoDigitYear && date.year() < 1930) date = date.addYears(100);
            if (!Date::IsValidParts(date.year(), date.month(), date.day())) return std::nullopt;
            return ToDate(date, parsed.time());
        }
    }
    return std::nullopt;
}

}  // namespace platform
