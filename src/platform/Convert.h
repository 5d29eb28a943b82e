#pragma once
// Conversions of the forms run time between texts and numbers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace platform {

// Rounds to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);

// Whole numbers from doubles: rounded half to even; RunTimeError 6 when the result does not fit.
std::int16_t ToInt16(double v);
std::int32_t ToInt32(double v);
std::int64_t ToInt64(double v);
// Single from double: 6 when beyond the single-precision range.
float ToSingle(double v);

// Whether the text reads as a number: optional blanks, sign, digits with an optional decimal
// point (".", or decSep when given), optional exponent, optional blanks.
bool IsNumeric(std::string_view text, char decSep = '.');
// Text to number as the run time's CDbl does; RunTimeError 13 when it is not numeric.
double TextToDouble(std::string_view text, char decSep = '.');
// Text to whole number (CInt/CLng): numeric text rounded half to even; 13 when not numeric,
// 6 when out of range. "True"/"False" are not numbers here.
std::int16_t TextToInt16(std::string_view text, char decSep = '.');
std::int32_t TextToInt32(std::string_view text, char decSep = '.');

// The run time's Val: the leading number of a text. Blanks, tabs and line feeds anywhere are
// skipped; reading stops at the first character that cannot continue a number; 0 when none.
double Val(std::string_view text);

// Single as text with at most 7 significant digits ("12", "0.5", "1.234568E+08").
std::string SingleToText(float v);
// Double as text with at most 15 significant digits.
std::string DoubleToText(double v);
// Whole number as text.
std::string IntToText(std::int64_t v);
// A date as text the way the run time converts it (CStr), in the installed locale: the short date,
// a blank and the long time; the date alone at midnight, the time alone on the zero date.
std::string DateToText(Date d);
// "True" / "False".
std::string BoolToText(bool v);
// "True"/"False" in any case, or a number (non-zero is true); 13 otherwise.
bool TextToBool(std::string_view text);

}  // namespace platform
