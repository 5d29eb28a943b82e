#pragma once
// The duration that timer mode counts down: years, months, days, hours, minutes and seconds,
// each kept on its own with no carry from one unit to the next (90 minutes stay 90 minutes).
// Changed by short command texts ("+1D", "-1H", "=0d0h0n0s") and written out in one canonical
// form ("=1d2h3n4s") that the countdown record stores.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsTimer {
public:
    clsTimer() = default;

    std::int32_t Years() const { return m_lYears; }
    void setYears(std::int32_t v) { m_lYears = v; }
    std::int32_t Months() const { return m_lMonths; }
    void setMonths(std::int32_t v) { m_lMonths = v; }
    std::int32_t Days() const { return m_lDays; }
    void setDays(std::int32_t v) { m_lDays = v; }
    std::int32_t Hours() const { return m_lHours; }
    void setHours(std::int32_t v) { m_lHours = v; }
    std::int32_t Minutes() const { return m_lMinutes; }
    void setMinutes(std::int32_t v) { m_lMinutes = v; }
    std::int32_t Seconds() const { return m_lSeconds; }
    void setSeconds(std::int32_t v) { m_lSeconds = v; }

    // "=" then days "d", hours "h", minutes "n", seconds "s" (years and months are not written).
    std::string SetString() const;
    // Keeps the text as the stored command without applying it.
    void setSetString(const std::string& sSetString);

    // Applies a command: an operator "+", "-" or "=" followed by number-and-unit groups. An empty
    // text applies the stored command again. Raises TimerChanged once when the command was
    // accepted; a command without an operator shows "Invalid SetString ..." and changes nothing.
    // RunTimeError 6 when an amount or a sum leaves the 32-bit range (earlier groups stay applied).
    void ApplyString(const std::string& sSetString);

    struct Events {
        platform::Event<> TimerChanged;  // a command has been applied
    } events;

private:
    std::int32_t ApplyOpYears(char op, std::int32_t amount) const;
    std::int32_t ApplyOpMonths(char op, std::int32_t amount) const;
    std::int32_t ApplyOpDays(char op, std::int32_t amount) const;
    std::int32_t ApplyOpHours(char op, std::int32_t amount) const;
    std::int32_t ApplyOpMinutes(char op, std::int32_t amount) const;
    std::int32_t ApplyOpSeconds(char op, std::int32_t amount) const;

    std::int32_t m_lYears = 0;
    std::int32_t m_lMonths = 0;
    std::int32_t m_lDays = 0;
    std::int32_t m_lHours = 0;
    std::int32_t m_lMinutes = 0;
    std::int32_t m_lSeconds = 0;
    std::string m_sSetString;  // the last non-empty command given
};

}  // namespace orv
