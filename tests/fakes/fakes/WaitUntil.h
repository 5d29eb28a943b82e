#pragma once
// The wait of the tests that look at Qt objects of their own process: the test's thread runs the
// event loop while it waits, so that timers fire, players report and deferred deletes happen. A
// wait that runs out fails the test that waited, with the condition it waited for; its result
// cannot be dropped unread (nodiscard, and the build treats warnings as errors).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace fakes {

// Runs the event loop until `done` holds (success) or `limit` has passed without it (a failure
// naming `what`). The limit only bounds a failure: a sanitizer build on a busy machine is slow.
[[nodiscard]] inline ::testing::AssertionResult WaitUntil(const std::function<bool()>& done,
                                                          std::chrono::milliseconds limit,
                                                          const std::string& what = "the condition") {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            // One look more: the last events handled may have brought it about.
            if (done()) break;
            return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what << " in vain";
        }
        // Sleeps until an event comes or 20 ms pass, handling what comes, deferred deletes too.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace fakes

// Fails the running test (and returns from it, as ASSERT_ does) when `condition` does not hold
// within `limit` (a std::chrono duration), naming the condition.
#define ORV_ASSERT_WITHIN(limit, condition) \
    ASSERT_TRUE(::fakes::WaitUntil([&] { return static_cast<bool>(condition); }, (limit), #condition))
