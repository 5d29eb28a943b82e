#pragma once
#include "platform/Clock.h"

namespace fakes {

// A clock that stands still until told to move. Installs itself for its lifetime.
class FakeClock : public platform::Clock {
public:
    explicit FakeClock(platform::Date start = platform::Date::FromParts(2006, 1, 1)) : now_(start) {
        platform::setClock(this);
    }
    ~FakeClock() override { platform::setClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    platform::Date Now() const override { return now_; }
    void Set(platform::Date d) { now_ = d; }
    void Advance(std::int64_t seconds) { now_ = platform::Date::FromSeconds(now_.Seconds() + seconds); }

private:
    platform::Date now_;
};

}  // namespace fakes
