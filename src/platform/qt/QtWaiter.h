#pragma once
// A pause that keeps the program's events flowing (timers fire, windows repaint); input to the
// program's windows waits until the pause is over.
#include "platform/Waiter.h"

namespace platform {

class QtWaiter : public Waiter {
public:
    void Wait(std::int32_t milliseconds) override;
};

}  // namespace platform
