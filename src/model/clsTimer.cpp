#include "model/clsTimer.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Convert.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"

namespace orv {

namespace {

// One unit's new value for an operator: "+" adds, "-" subtracts, "=" sets; below 0 becomes 0.
// The sum is a 32-bit whole number: beyond that range it is an overflow (error 6).
std::int32_t ApplyOp(std::int32_t value, char op, std::int32_t amount) {
    std::int64_t result = amount;
    if (op == '+') {
        result = static_cast<std::int64_t>(value) + amount;
    } else if (op == '-') {
        result = static_cast<std::int64_t>(value) - amount;
    }
    if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) platform::Raise(platform::err::Overflow);
    if (result < 0) result = 0;
    return static_cast<std::int32_t>(result);
}

std::string NumberText(std::int32_t v) { return std::to_string(v); }

}  // namespace

std::string clsTimer::SetString() const {
    std::string text = "=";
    text.append(NumberText(m_lDays)).append("d").append(NumberText(m_lHours)).append("h");
    text.append(NumberText(m_lMinutes)).append("n").append(NumberText(m_lSeconds)).append("s");
    return text;
}

void clsTimer::setSetString(const std::string& sSetString) { m_sSetString = sSetString; }

std::int32_t clsTimer::ApplyOpYears(char op, std::int32_t amount) const { return ApplyOp(m_lYears, op, amount); }
std::int32_t clsTimer::ApplyOpMonths(char op, std::int32_t amount) const { return ApplyOp(m_lMonths, op, amount); }
std::int32_t clsTimer::ApplyOpDays(char op, std::int32_t amount) const { return ApplyOp(m_lDays, op, amount); }
std::int32_t clsTimer::ApplyOpHours(char op, std::int32_t amount) const { return ApplyOp(m_lHours, op, amount); }
std::int32_t clsTimer::ApplyOpMinutes(char op, std::int32_t amount) const { return ApplyOp(m_lMinutes, op, amount); }
std::int32_t clsTimer::ApplyOpSeconds(char op, std::int32_t amount) const { return ApplyOp(m_lSeconds, op, amount); }

void clsTimer::ApplyString(const std::string& sSetString) {
    // An empty text repeats the command given last.
    if (!sSetString.empty()) m_sSetString = sSetString;
    const std::string command = m_sSetString;

    const char op = command.empty() ? '\0' : command[0];
    if (op != '+' && op != '-' && op != '=') {
        platform::notifier().MsgBox("Invalid SetString " + command, platform::MsgStyle{});
        return;
    }

    // Every unit letter closes a group: the number text gathered since the last group is the
    // amount for that unit, under the command's one operator.
    std::string number;
    const std::size_t length = command.size();
    for (std::size_t i = 1; i < length; ++i) {
        const char c = command[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        switch (lower) {
            case 'y':
            case 'm':
            case 'd':
            case 'h':
            case 'n':
            case 's': {
                const std::int32_t amount = platform::ToInt32(platform::Val(number));
                switch (lower) {
                    case 'y': m_lYears = ApplyOpYears(op, amount); break;
                    case 'm': m_lMonths = ApplyOpMonths(op, amount); break;
                    case 'd': m_lDays = ApplyOpDays(op, amount); break;
                    case 'h': m_lHours = ApplyOpHours(op, amount); break;
                    case 'n': m_lMinutes = ApplyOpMinutes(op, amount); break;
                    default: m_lSeconds = ApplyOpSeconds(op, amount); break;
                }
                number.clear();
                break;
            }
            case '=':
                m_lYears = m_lMonths = m_lDays = m_lHours = m_lMinutes = m_lSeconds = 0;
                number.clear();
                break;
            default:
                number += c;
                break;
        }
    }
    // A number left without a unit letter after it is ignored.
    events.TimerChanged.raise();
}

}  // namespace orv
