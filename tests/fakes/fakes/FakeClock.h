#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Clock.h"

namespace fakes {

// A clock that stands still until told to move. Installs itself for its lifetime.
//
// Time passing (Set, Advance, AdvanceMilliseconds) moves the wall clock and the elapsed time
// together; Step and StepMilliseconds move the wall clock alone, as a correction of the clock
// does; ChangeZone moves the local time and its offset from UTC once the zone is looked at again
// (FollowZoneChange), as a replaced zone file or the end of daylight saving time does. The zone
// remembers the moment of each such change, so UtcOffsetAt tells the offset before and after it.
class FakeClock : public platform::Clock {
public:
    explicit FakeClock(platform::Date start = platform::Date::FromParts(2006, 1, 1)) : now_(start) {
        platform::setClock(this);
    }
    ~FakeClock() override { platform::setClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    WallTime ReadWallClock() const override { return {now_, millisecond_, utcOffset_}; }
    std::int64_t ElapsedMilliseconds() const override { return elapsed_; }
    std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const override {
        std::int32_t offset = zoneStart_;
        for (const auto& [at, from] : zoneChanges_)
            if (utcSeconds >= at) offset = from;
        return offset;
    }
    void FollowZoneChange() override {
        ++zoneLooks_;
        if (pendingZoneShift_ != 0) {
            // The change comes at this moment of UTC; one recorded later (the clock was set back
            // since) gives way to it.
            const std::int64_t at = now_.Seconds() - utcOffset_;
            std::erase_if(zoneChanges_, [at](const auto& change) { return change.first >= at; });
            zoneChanges_.emplace_back(at, utcOffset_ + static_cast<std::int32_t>(pendingZoneShift_));
        }
        now_ = platform::Date::FromSeconds(now_.Seconds() + pendingZoneShift_);
        utcOffset_ += static_cast<std::int32_t>(pendingZoneShift_);
        pendingZoneShift_ = 0;
    }

    // Time passes until the wall clock shows `d` (at the same fraction of a second).
    void Set(platform::Date d) {
        elapsed_ += (d.Seconds() - now_.Seconds()) * 1000;
        now_ = d;
    }
    void Advance(std::int64_t seconds) { AdvanceMilliseconds(seconds * 1000); }
    void AdvanceMilliseconds(std::int64_t ms) {
        elapsed_ += ms;
        MoveWallClock(ms);
    }
    void SetMillisecond(int ms) { millisecond_ = ms; }
    // The wall clock is set `seconds` later (earlier when negative); no time passes.
    void Step(std::int64_t seconds) { now_ = platform::Date::FromSeconds(now_.Seconds() + seconds); }
    // The same by `ms` milliseconds, as a real correction of the clock comes: rarely whole seconds.
    void StepMilliseconds(std::int64_t ms) { MoveWallClock(ms); }
    // The local time shown is in a zone `seconds` east of UTC (the time shown stays).
    // The zone has kept that offset at every moment.
    void SetUtcOffset(std::int32_t seconds) {
        utcOffset_ = seconds;
        zoneStart_ = seconds;
        zoneChanges_.clear();
    }
    // The local time and its offset from UTC move by `seconds` at the next look at the zone.
    void ChangeZone(std::int64_t seconds) { pendingZoneShift_ += seconds; }
    int ZoneLooks() const { return zoneLooks_; }

private:
    void MoveWallClock(std::int64_t ms) {
        const std::int64_t total = millisecond_ + ms;
        std::int64_t seconds = total / 1000;
        std::int64_t rest = total % 1000;
        if (rest < 0) {
            rest += 1000;
            --seconds;
        }
        millisecond_ = static_cast<int>(rest);
        now_ = platform::Date::FromSeconds(now_.Seconds() + seconds);
    }

    platform::Date now_;
    int millisecond_ = 0;
    std::int32_t utcOffset_ = 0;
    std::int64_t elapsed_ = 1000000;
    std::int64_t pendingZoneShift_ = 0;
    // The offset before the first change, and each change: from which moment of UTC, to what.
    std::int32_t zoneStart_ = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> zoneChanges_;
    int zoneLooks_ = 0;
};

}  // namespace fakes
