#include "model/modTimer.h"

#include "platform/Convert.h"
#include "platform/RunTimeError.h"

namespace orv::modTimer {

namespace {

// The characters of text before the first `letter`; error 5 when the letter is missing.
std::string_view Before(std::string_view text, char letter) {
    const auto pos = text.find(letter);
    if (pos == std::string_view::npos) platform::Raise(platform::err::InvalidArgument);
    return text.substr(0, pos);
}

// What follows the first `letter` in text; all of text when it has none.
std::string_view After(std::string_view text, char letter) {
    const auto pos = text.find(letter);
    return pos == std::string_view::npos ? text : text.substr(pos + 1);
}

}  // namespace

std::int32_t GetTimerPart(std::string_view sTimerString, std::string_view sPart) {
    // The first character is the operator, whatever it is.
    const std::string_view rest = sTimerString.empty() ? sTimerString : sTimerString.substr(1);
    if (sPart == "d") return platform::TextToInt16(Before(rest, 'd'));
    if (sPart == "h") return platform::TextToInt16(Before(After(rest, 'd'), 'h'));
    if (sPart == "n") return platform::TextToInt16(Before(After(rest, 'h'), 'n'));
    if (sPart == "s") return platform::TextToInt32(Before(After(rest, 'n'), 's'));
    return 0;
}

}  // namespace orv::modTimer
