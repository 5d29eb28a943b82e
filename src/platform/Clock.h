#pragma once
// "Now", injectable: every tick, alarm, pause and timer-mode test runs on a fake clock.
#include <cstdint>

#include "platform/Date.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // The local wall-clock time in whole seconds and the milliseconds past that second (0..999),
    // from one reading of one precise clock. Every look at the time of day goes through here, so
    // the second a tick shows is the second its timing was worked out from: a coarser clock turns
    // over a few milliseconds late and would give a tick due just after the second the one before.
    // The same reading gives the offset of that local time from UTC (local minus UTC, in
    // seconds): it tells a local time that went back because the zone's offset fell (the end of
    // daylight saving time, a zone further west) from a clock that was set back.
    struct WallTime {
        Date date;
        int millisecond = 0;
        std::int32_t utcOffsetSeconds = 0;
    };
    virtual WallTime ReadWallClock() const = 0;

    // The offset from UTC (local minus UTC, in seconds) that the zone gives to a moment, the
    // moment counted in seconds of UTC from the zero date (a reading's date less its offset).
    // What tells, in the hour the clock repeats as daylight saving time ends, whether a local
    // time came before the fall or comes after it.
    virtual std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const = 0;

    Date Now() const { return ReadWallClock().date; }  // local wall-clock time, whole seconds
    // The local wall-clock time as Now() gives it and the milliseconds past that whole second,
    // both read at one instant.
    Date Now(int& millisecond) const {
        const WallTime t = ReadWallClock();
        millisecond = t.millisecond;
        return t.date;
    }
    // The milliseconds past the wall clock's current whole second (0..999): when the next second
    // begins.
    int MillisecondsPastSecond() const { return ReadWallClock().millisecond; }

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
inline Clock::WallTime ReadWallClock() { return clock().ReadWallClock(); }

}  // namespace platform
