/*
 * Converts between texts and numbers for the run time's conversion functions. Text to number goes
 * through Normalise, which checks the grammar with a caller-chosen decimal separator and rewrites
 * the text into a plain form that from_chars reads; ParseNormalised then turns a range error into
 * RunTimeError 6 and any other failure into 13. Val builds the same plain form with its own looser
 * scan, which stops where the number ends instead of failing. Whole-number conversions round
 * through RoundHalfEven before their range check, and FormatGeneral writes doubles back with a
 * capital exponent letter.
 */
#include "platform/Convert.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/RunTimeError.h"
#include "platform/Services.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the number grammar of IsNumeric into a plain "[-]digits[.digits][e[-]digits]" text that
// from_chars understands. False when the text is not a number.
bool Normalise(std::string_view text, char decSep, std::string& out) {
    // Leading blanks are skipped and a plus sign is dropped. Example with decSep ',': " +1,5d3 "
    // skips the blank, drops '+', copies "1", turns ',' into '.', copies "5", turns 'd' into 'e',
    // copies "3", skips the trailing blank and returns true with "1.5e3".
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    out.clear();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out += '-';
        ++i;
    }
    // Counts digits on both sides of the separator, so ".5" and "5." pass while a lone "-" or "."
    // is rejected below.
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        out += text[i++];
        ++digits;
    }
    if (i < n && text[i] == decSep) {
        out += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            out += text[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    // 'd' and 'D' mark an exponent just as 'e' does; a marker with no digits after it ("1e",
    // "1e-") makes the whole text not numeric, whereas Val then ignores the exponent.
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') out += '-';
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            out += text[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    while (i < n && IsBlank(text[i])) ++i;
    // Anything left besides blanks, as in "12abc", means the text is not a number.
    return i == n;
}

// from_chars over a normalised text; RunTimeError 6 when the value is beyond a double.
double ParseNormalised(const std::string& s) {
    double value = 0;
    const char* first = s.data();
    const auto result = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is the run time's error 6.
        const auto e = s.find('e');
        // A minus right after the 'e' is taken as underflow: "1e-400" reads as 0, while "1e400"
        // throws 6.
        if (e != std::string::npos && s.size() > e + 1 && s[e + 1] == '-') return 0.0;
        throw RunTimeError(err::Overflow);
    }
    if (result.ec != std::errc{}) throw RunTimeError(err::TypeMismatch);
    return value;
}

// Formats with at most `precision` significant digits in the run time's style: plain digits
// where the exponent allows, otherwise "1.234568E+08" with a signed exponent of two or more digits.
std::string FormatGeneral(double v, int precision) {
    // Negative zero compares equal to 0.0, so it prints as "0" and never as "-0".
    if (v == 0.0) return "0";  // no negative zero
    char buf[64];
    // General format keeps at most `precision` significant digits and drops trailing zeros,
    // switching to an exponent when it is large or small: 123456789 at precision 7 becomes
    // "1.234568e+08", and the loop below makes it "1.234568E+08".
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    std::string s(buf, result.ptr);
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

}  // namespace

// nearbyint rounds in the current floating-point rounding mode; under the default round-to-nearest
// mode halves go to even.
double RoundHalfEven(double v) { return std::nearbyint(v); }

std::int16_t ToInt16(double v) {
    const double r = RoundHalfEven(v);
    // The negated test also rejects NaN, since every comparison with NaN is false. 32767.4 rounds
    // to 32767 and fits; 32767.5 rounds to the even 32768 and throws 6.
    if (!(r >= -32768.0 && r <= 32767.0)) throw RunTimeError(err::Overflow);
    return static_cast<std::int16_t>(r);
}

std::int32_t ToInt32(double v) {
    const double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RunTimeError(err::Overflow);
    return static_cast<std::int32_t>(r);
}

std::int64_t ToInt64(double v) {
    const double r = RoundHalfEven(v);
    // The upper bound is strict because 2^63 is exactly representable as a double but not as an
    // int64.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw RunTimeError(err::Overflow);
    return static_cast<std::int64_t>(r);
}

float ToSingle(double v) {
    // NaN is tested on its own because fabs(NaN) > FLT_MAX is false; infinities exceed FLT_MAX and
    // throw.
    if (std::isnan(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) throw RunTimeError(err::Overflow);
    return static_cast<float>(v);
}

bool IsNumeric(std::string_view text, char decSep) {
    std::string normal;
    return Normalise(text, decSep, normal);
}

double TextToDouble(std::string_view text, char decSep) {
    std::string normal;
    if (!Normalise(text, decSep, normal)) throw RunTimeError(err::TypeMismatch);
    return ParseNormalised(normal);
}

// "2.5" gives 2.0 and then 2; "abc" throws 13 from TextToDouble; "1e10" throws 6 from ToInt16.
std::int16_t TextToInt16(std::string_view text, char decSep) { return ToInt16(TextToDouble(text, decSep)); }

std::int32_t TextToInt32(std::string_view text, char decSep) { return ToInt32(TextToDouble(text, decSep)); }

// Unlike Normalise, only '.' is a decimal point and any text may follow the number. Example: "  -1
// 2.5x" loses its blanks to "-12.5x", the scan stops at 'x' and the result is -12.5.
double Val(std::string_view text) {
    // Blanks, tabs and line feeds are skipped wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s += c;
    }
    std::string normal;
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') normal += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && IsDigit(s[i])) {
        normal += s[i++];
        ++digits;
    }
    if (i < n && s[i] == '.') {
        normal += '.';
        ++i;
        while (i < n && IsDigit(s[i])) {
            normal += s[i++];
            ++digits;
        }
    }
    // No digit before anything else, as in "abc" or "-.", gives 0 rather than an error.
    if (digits == 0) return 0.0;
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            if (s[j] == '-') exponent += '-';
            ++j;
        }
        std::size_t expDigits = 0;
        while (j < n && IsDigit(s[j])) {
            exponent += s[j++];
            ++expDigits;
        }
        // The exponent is kept only when it has digits, so "3e" and "3e+" read as 3 while "2d3"
        // reads as 2000.
        if (expDigits > 0) normal += exponent;
    }
    // Val still throws 6 for a number beyond a double, such as "1e400".
    return ParseNormalised(normal);
}

std::string SingleToText(float v) { return FormatGeneral(static_cast<double>(v), 7); }

std::string DoubleToText(double v) { return FormatGeneral(v, 15); }

std::string IntToText(std::int64_t v) { return std::to_string(v); }

std::string BoolToText(bool v) { return v ? "True" : "False"; }

bool TextToBool(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    const auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    };
    if (equalsIgnoreCase(t, "true")) return true;
    if (equalsIgnoreCase(t, "false")) return false;
    // Any other text goes to TextToDouble, which skips the blanks itself: "  2 " is true, "0" is
    // false, and non-numeric text throws 13.
    return TextToDouble(text) != 0.0;
}

std::string DateToText(Date d) {
    LocaleFormats& loc = locale();
    // A time on the zero date shows as the time alone, and so does the zero date itself at
    // midnight; midnight of any other day shows as the date alone.
    if (d.DateOnly() == Date()) return loc.LongTime(d);
    if (d == d.DateOnly()) return loc.ShortDate(d);
    return loc.ShortDate(d) + " " + loc.LongTime(d);
}

}  // namespace platform
