/*
 * Hands out the installed waiter, or a built-in one that blocks the calling thread by sleeping.
 */
#include "platform/Waiter.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SleepingWaiter : public Waiter {
public:
    void Wait(std::int32_t milliseconds) override {
        // Zero or negative waits return at once.
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SleepingWaiter gSleeping;
Waiter* gWaiter = nullptr;

}  // namespace

Waiter& waiter() { return gWaiter ? *gWaiter : gSleeping; }
void setWaiter(Waiter* w) { gWaiter = w; }

}  // namespace platform
