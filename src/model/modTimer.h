#pragma once
// Reading one unit's number out of a timer text such as "=1d2h3n4s".
#include <cstdint>
#include <string_view>

namespace orv::modTimer {

// The number the timer text holds for the unit "d", "h", "n" or "s" (letters matched exactly, so
// "D" is not a "d"); 0 for any other unit. The first character of the text (the operator) is
// skipped. "d", "h" and "n" must fit 16 bits, "s" 32 bits.
// RunTimeError 5 when the sought letter is missing, 13 when the characters before it are empty
// or not a number, 6 when the number does not fit.
std::int32_t GetTimerPart(std::string_view sTimerString, std::string_view sPart);

}  // namespace orv::modTimer
