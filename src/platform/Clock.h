#pragma once
// "Now", injectable: every tick, alarm, pause and timer-mode test runs on a fake clock.
#include <cstdint>

#include "platform/Date.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Now() const = 0;  // local wall-clock time, whole seconds
    // The local wall-clock time as Now() gives it and the milliseconds past that whole second
    // (0..999), both read at one instant.
    virtual Date Now(int& millisecond) const = 0;
    // The milliseconds past the wall clock's current whole second (0..999): when the next second
    // begins.
    virtual int MillisecondsPastSecond() const = 0;
    // Milliseconds on a clock that goes on at the pace of real time, also while the machine
    // sleeps, and is never set: a step of the wall clock, a change of time zone or of daylight
    // saving time leaves it alone. Only differences between two readings mean something.
    virtual std::int64_t ElapsedMilliseconds() const = 0;
    // Looks at the time zone again: a zone file replaced since the last look (the one TZ names,
    // or the system's) is followed by the local times read after this call.
    virtual void FollowZoneChange() = 0;
};

// The process-wide clock; the system clock until another is installed.
Clock& clock();
void setClock(Clock* c);  // not owned; nullptr restores the system clock

inline Date Now() { return clock().Now(); }

}  // namespace platform
