#pragma once
// A pause that keeps the program alive: the Qt programs install a waiter that goes on handling
// their events (timers, painting) while it waits; the built-in one sleeps.
#include <cstdint>

namespace platform {

class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void Wait(std::int32_t milliseconds) = 0;
};

// The installed waiter; one that sleeps until another is installed.
Waiter& waiter();
void setWaiter(Waiter* w);  // not owned; nullptr restores the sleeping one

}  // namespace platform
