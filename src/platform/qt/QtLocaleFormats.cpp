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

// One run of a Qt pattern: a quoted text with its quotes ("'at'"; to the pattern's end when it
// has no closing quote), or a run of one character repeated: a field when the character is a
// letter ("yyyy"), else text (":", " ").
struct Run {
    QString text;
    bool quoted = false;

    bool IsField() const { return !quoted && text[0].isLetter(); }
    bool Is(QChar c) const { return !quoted && text[0] == c; }
};

// The pattern's runs, in order; joined they give the pattern back.
QList<Run> Runs(const QString& pattern) {
    QList<Run> runs;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const bool quoted = c == u'\'';
        qsizetype end = i + 1;
        if (quoted) {
            while (end < pattern.size() && pattern[end] != u'\'') ++end;
            end = std::min(end + 1, pattern.size());
        } else {
            while (end < pattern.size() && pattern[end] == c) ++end;
        }
        runs.append(Run{pattern.mid(i, end - i), quoted});
        i = end;
    }
    return runs;
}

// The pattern with each field replaced by rewrite(letter, length); quoted and other text stay.
template <typename F>
QString RewriteFields(const QString& pattern, F rewrite) {
    QString out;
    for (const Run& run : Runs(pattern)) out += run.IsField() ? rewrite(run.text[0], run.text.size()) : run.text;
    return out;
}

// Numeric fields that also read with one digit ("M" reads 1 and 12).
QString Lenient(const QString& pattern) {
    return RewriteFields(pattern, [](QChar c, qsizetype n) {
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

// What stands around a time zone in a time format and goes with it: blanks, a separating comma,
// and the brackets the zone stands in, the round and square ones of Qt's locales ("H:mm:ss (t)",
// "APh:mm:ss [t]", "h:mm:ss AP, t").
bool GoesBeforeZone(QChar c) { return c.isSpace() || c == u',' || c == u'(' || c == u'['; }
bool GoesAfterZone(QChar c) { return c.isSpace() || c == u',' || c == u')' || c == u']'; }

}  // namespace

QString TimePatternWithoutZone(const QString& pattern) {
    const QList<Run> runs = Runs(pattern);
    QString out;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (!runs[r].Is(u't')) {
            out += runs[r].text;
            continue;
        }
        // The zone goes with what surrounds it, up to the fields or quoted texts next to it; a
        // zone between two fields leaves one blank between them when blanks stood there.
        qsizetype before = out.size();
        while (before > 0 && GoesBeforeZone(out[before - 1])) --before;
        QString removed = out.mid(before);
        out.truncate(before);
        while (r + 1 < runs.size() && !runs[r + 1].quoted && GoesAfterZone(runs[r + 1].text[0])) removed += runs[++r].text;
        const bool between = !out.isEmpty() && r + 1 < runs.size();
        if (between && std::any_of(removed.begin(), removed.end(), [](QChar c) { return c.isSpace(); })) out += u' ';
    }
    return out.simplified();
}

QtLocaleFormats::QtLocaleFormats() : QtLocaleFormats(QLocale::system()) {}

QtLocaleFormats::QtLocaleFormats(const QLocale& locale) : locale_(EffectiveLocale(locale)) {
    // The desktop's short date shows the year with four digits.
    shortDatePattern_ = RewriteFields(locale_.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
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
