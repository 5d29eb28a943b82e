#pragma once
// "Now", injectable: every tick, alarm, pause and timer-mode test runs on a fake clock.
#include "platform/Date.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Now() const = 0;  // local wall-clock time, whole seconds
};

// The process-wide clock; the system clock until another is installed.
Clock& clock();
void setClock(Clock* c);  // not owned; nullptr restores the system clock

inline Date Now() { return clock().Now(); }

}  // namespace platform
