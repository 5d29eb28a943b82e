/*
 * Checks Event: handlers run in connection order with the raise's arguments, and a handler may
 * connect, disconnect or raise again during a raise. A copy starts with no handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"

using platform::Event;

TEST(Event, RaisesInConnectionOrderWithArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    e.connect([&](int n, const std::string& s) { calls.push_back(std::string("a").append(std::to_string(n)).append(s)); });
    e.connect([&](int n, const std::string& s) { calls.push_back(std::string("b").append(std::to_string(n)).append(s)); });
    e.raise(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(Event, HandlerMayDisconnectItselfAndOthersDuringRaise) {
    Event<> e;
    std::vector<int> calls;
    // The lambdas capture these ids by reference and read them only during the raise, after every
    // connect has returned.
    Event<>::Connection first = 0, third = 0;
    first = e.connect([&] {
        calls.push_back(1);
        e.disconnect(first);
    });
    e.connect([&] {
        calls.push_back(2);
        e.disconnect(third);  // a later handler removed mid-raise is not called
    });
    third = e.connect([&] { calls.push_back(3); });
    e.raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Only the second handler remains: the first removed itself and the second removed the third.
    EXPECT_EQ(e.handlerCount(), 1u);
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(Event, HandlerConnectedDuringRaiseRunsFromTheNextRaise) {
    Event<> e;
    int added = 0;
    bool connected = false;
    e.connect([&] {
        if (!connected) {
            connected = true;
            // The flag limits this to a single added handler. It is not called in the raise that
            // added it, so added is still 0 after the first raise.
            e.connect([&] { ++added; });
        }
    });
    e.raise();
    EXPECT_EQ(added, 0);
    e.raise();
    EXPECT_EQ(added, 1);
}

TEST(Event, HandlerMayRaiseAgainAndDisconnectAll) {
    Event<int> e;
    std::vector<int> calls;
    e.connect([&](int depth) {
        calls.push_back(depth);
        if (depth < 2) e.raise(depth + 1);
    });
    e.connect([&](int depth) {
        calls.push_back(100 + depth);
        if (depth == 0) e.disconnectAll();
    });
    e.raise(0);
    // raise(0) enters the first handler, which raises 1 and then 2 before any second handler runs.
    // The second handler then records 102, 101 and 100 as the raises unwind, and disconnectAll at
    // depth 0 comes last.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 102, 101, 100}));
    EXPECT_EQ(e.handlerCount(), 0u);
}

TEST(Event, CopyDoesNotCopyListeners) {
    Event<> e;
    int n = 0;
    e.connect([&] { ++n; });
    // Copy construction and assignment both yield an event with no handlers, while the original
    // keeps its one.
    Event<> copy(e);
    copy.raise();
    EXPECT_EQ(n, 0);
    Event<> assigned;
    assigned = e;
    assigned.raise();
    EXPECT_EQ(n, 0);
    e.raise();
    EXPECT_EQ(n, 1);
}
