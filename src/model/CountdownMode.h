#pragma once
// The countdown's modes, as its record stores them (the "Mode" tag) and its windows read them.
#include <cstdint>

namespace orv {

// Counts to the event date. Any value but kTimerMode counts so; this is the one the program sets.
inline constexpr std::int16_t kDateMode = 1;
// Runs the timer: the event date is now plus the timer's amounts, set by the timer's Start.
inline constexpr std::int16_t kTimerMode = 2;

}  // namespace orv
