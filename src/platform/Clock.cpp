#include "platform/Clock.h"

#include <ctime>

namespace platform {

namespace {

// The machine's local wall-clock time in whole seconds.
class SystemClock : public Clock {
public:
    Date Now() const override {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&t, &local) == nullptr) return Date{};
        int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
        return Date::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, second);
    }
};

SystemClock gSystemClock;
Clock* gInstalled = nullptr;

}  // namespace

Clock& clock() { return gInstalled ? *gInstalled : gSystemClock; }

void setClock(Clock* c) { gInstalled = c; }

}  // namespace platform
