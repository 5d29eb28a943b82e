#pragma once
// The one wait of the tests that run real programs: for an event (a window, a file, a line of a
// log, an exit), never for a fixed time.
#include <chrono>
#include <functional>
#include <thread>

namespace fakes {

// Polls `done` every 50 ms until it answers true or the deadline passes. The deadline only bounds
// a failure: a sanitizer build on a busy machine can take many seconds to show a window.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace fakes
