#pragma once
// Clean-up of values read from a countdown record: stored sizes and window positions that an
// older writer scaled by a million, and font names that may not be installed here.
#include <string>

namespace orv::modRecordSupport {

// d / 1000000 when d is above 100000, else d itself (100000 stays 100000), as a single.
// platform::RunTimeError 6 when the result is beyond the single-precision range.
float NormaliseStoredSize(double d);

// The name itself when a font of that name is installed, else "Arial Narrow". Its own failures
// are reported in a message box and never reach the caller (the name given then stays).
std::string sFontOrFallback(const std::string& sFontName);

// True when a font of that name is installed (the family name matches, letter case aside),
// asked of platform::fonts(). A failure is reported in a message box and gives True.
bool bFontInstalled(const std::string& sFontName);

}  // namespace orv::modRecordSupport
