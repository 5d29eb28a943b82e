/*
 * Tests how clsTimer applies command texts such as "+1D" or "=2d3h" to its six units, how it
 * writes them back through SetString in the "=XdXhXnXs" form, and when it raises TimerChanged or
 * shows a message box. Tests also cover modTimer::GetTimerPart, which reads one unit's amount back
 * out of such a text. A TimerTest fixture counts TimerChanged events, and a RecordingNotifier
 * collects the boxes shown. Rows in a table are applied one after another to a single timer, so
 * each row's expectation depends on every row before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsTimer.h"
#include "model/modTimer.h"
#include "platform/RunTimeError.h"

namespace {

using orv::clsTimer;

// One field per unit in the order years, months, days, hours, minutes, seconds. The letter n
// stands for minutes, matching the timer's command letters.
struct Units {
    std::int32_t y, m, d, h, n, s;
};

// Compares all six getters at once; SCOPED_TRACE tags any failure with the row that caused it.
void ExpectUnits(const clsTimer& t, const Units& u, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(t.Years(), u.y);
    EXPECT_EQ(t.Months(), u.m);
    EXPECT_EQ(t.Days(), u.d);
    EXPECT_EQ(t.Hours(), u.h);
    EXPECT_EQ(t.Minutes(), u.n);
    EXPECT_EQ(t.Seconds(), u.s);
}

using fakes::ErrorOf;

class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        // Counting every TimerChanged lets each test tell accepted commands, which raise it once,
        // from rejected ones and plain setters, which raise nothing.
        timer.events.TimerChanged.connect([this] { ++changed; });
    }
    fakes::RecordingNotifier notifier;
    clsTimer timer;
    int changed = 0;
};

TEST_F(TimerTest, NewTimerIsZero) {
    ExpectUnits(timer, {0, 0, 0, 0, 0, 0}, "new");
    EXPECT_EQ(timer.SetString(), "=0d0h0n0s");
}

// The commands are applied one after the other to the same timer.
TEST_F(TimerTest, CommandSequence) {
    struct Row {
        const char* command;
        Units after;
        const char* setString;
        bool accepted;       // TimerChanged raised
        const char* message; // box shown, or nullptr
    };
    // Worked traces: "+2.5d" on 3 days adds 2, so 2.5 rounds to even; "+1.5d" on 5 adds 2, giving
    // 7. "+1" has no unit letter, so nothing changes although it is accepted. The empty row
    // repeats the "x1d" message because an empty text reapplies the stored command. Years and
    // months are kept by "=1y2m" but never appear in SetString.
    const Row rows[] = {
        {"+1D", {0, 0, 1, 0, 0, 0}, "=1d0h0n0s", true, nullptr},
        {"-1H", {0, 0, 1, 0, 0, 0}, "=1d0h0n0s", true, nullptr},
        {"+90n", {0, 0, 1, 0, 90, 0}, "=1d0h90n0s", true, nullptr},
        {"=2d3h", {0, 0, 2, 3, 90, 0}, "=2d3h90n0s", true, nullptr},
        {"=1y2m", {1, 2, 2, 3, 90, 0}, "=2d3h90n0s", true, nullptr},
        {"=0d0h0n0s", {1, 2, 0, 0, 0, 0}, "=0d0h0n0s", true, nullptr},
        {"+1d=", {0, 0, 0, 0, 0, 0}, "=0d0h0n0s", true, nullptr},
        {"+ 3 d", {0, 0, 3, 0, 0, 0}, "=3d0h0n0s", true, nullptr},
        {"+2.5d", {0, 0, 5, 0, 0, 0}, "=5d0h0n0s", true, nullptr},
        {"+1.5d", {0, 0, 7, 0, 0, 0}, "=7d0h0n0s", true, nullptr},
        {"+1", {0, 0, 7, 0, 0, 0}, "=7d0h0n0s", true, nullptr},
        {"x1d", {0, 0, 7, 0, 0, 0}, "=7d0h0n0s", false, "Invalid SetString x1d"},
        {"", {0, 0, 7, 0, 0, 0}, "=7d0h0n0s", false, "Invalid SetString x1d"},
    };
    for (const auto& row : rows) {
        const std::string where = std::string("command «") + row.command + "»";
        // Resetting the box log and the counter here lets each row check only its own effects,
        // while the timer's units carry over from the rows before.
        notifier.clear();
        changed = 0;
        timer.ApplyString(row.command);
        ExpectUnits(timer, row.after, where);
        EXPECT_EQ(timer.SetString(), row.setString) << where;
        EXPECT_EQ(changed, row.accepted ? 1 : 0) << where;
        if (row.message) {
            ASSERT_EQ(notifier.boxes.size(), 1u) << where;
            EXPECT_EQ(notifier.boxes[0].text, row.message);
            EXPECT_EQ(notifier.boxes[0].style.buttons, platform::MsgButtons::OK);
            EXPECT_EQ(notifier.boxes[0].title, "");  // the program's default title
        } else {
            EXPECT_TRUE(notifier.boxes.empty()) << where;
        }
    }
}

TEST_F(TimerTest, EmptyCommandWithNothingStored) {
    timer.ApplyString("");
    // With no command stored, the message ends right after "SetString ".
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{"Invalid SetString "});
    EXPECT_EQ(changed, 0);
}

TEST_F(TimerTest, NumberTextsThatAreNotNumbers) {
    struct Row {
        const char* command;
        std::int32_t daysBefore;
        std::int32_t daysAfter;
    };
    const Row rows[] = {
        {"=xd", 4, 0},   // no number: amount 0
        {"+xd", 4, 4},   // adds 0
        {"=-5d", 4, 0},  // own sign, clamped at 0
        {"+-2d", 4, 2},  // takes 2 off
        {"+-9d", 4, 0},  // not below 0
        {"-\t2\n d", 4, 2},  // tabs, line feeds and blanks are skipped
        {"=7d3", 0, 7},  // a number after the last unit letter is ignored
        {"=3.5d", 0, 4}, // halves to even
    };
    for (const auto& row : rows) {
        // Setters raise nothing, so setting the starting days here does not disturb the event
        // count.
        timer.setDays(row.daysBefore);
        timer.ApplyString(row.command);
        EXPECT_EQ(timer.Days(), row.daysAfter) << row.command;
    }
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(TimerTest, OverflowKeepsEarlierGroupsAndRaisesNothing) {
    // Years are already 5 when the day amount overflows, so groups before the failing one stay
    // applied. Hours stay 0, and no event is raised.
    EXPECT_EQ(ErrorOf([&] { timer.ApplyString("=5y3000000000d7h"); }), platform::err::Overflow);
    ExpectUnits(timer, {5, 0, 0, 0, 0, 0}, "amount beyond 32 bits");
    EXPECT_EQ(changed, 0);

    timer.setDays(std::numeric_limits<std::int32_t>::max());
    // Hours get their 1 first; then adding 1 to the maximum day count overflows, and the minutes
    // group is never reached.
    EXPECT_EQ(ErrorOf([&] { timer.ApplyString("+1h1d1n"); }), platform::err::Overflow);
    ExpectUnits(timer, {5, 0, std::numeric_limits<std::int32_t>::max(), 1, 0, 0}, "sum beyond 32 bits");
    EXPECT_EQ(changed, 0);

    timer.setDays(0);
    EXPECT_EQ(ErrorOf([&] { timer.ApplyString("--2147483648d"); }), platform::err::Overflow);
    EXPECT_EQ(timer.Days(), 0);

    // The largest amounts that fit are accepted.
    timer.ApplyString("=2147483647s");
    EXPECT_EQ(timer.Seconds(), 2147483647);
    // The counter was last reset when the fixture was built, and every earlier ApplyString in this
    // test raised nothing, so this one accepted command makes the total 1.
    EXPECT_EQ(changed, 1);
}

TEST_F(TimerTest, SettersStoreUnchangedAndRaiseNothing) {
    timer.setYears(-3);
    timer.setMonths(40);
    timer.setDays(-5);
    timer.setHours(99);
    timer.setMinutes(-1);
    timer.setSeconds(3600);
    ExpectUnits(timer, {-3, 40, -5, 99, -1, 3600}, "setters");
    // SetString writes stored values raw, with their sign and without carrying over, and it leaves
    // out years and months.
    EXPECT_EQ(timer.SetString(), "=-5d99h-1n3600s");
    EXPECT_EQ(changed, 0);
}

TEST_F(TimerTest, StoredCommandIsAppliedByAnEmptyText) {
    timer.setSetString("+2h");
    EXPECT_EQ(timer.Hours(), 0);  // stored, not applied
    EXPECT_EQ(changed, 0);
    // Each empty text applies the stored "+2h" once more, so two calls give 4 hours and two
    // events.
    timer.ApplyString("");
    timer.ApplyString("");
    EXPECT_EQ(timer.Hours(), 4);
    EXPECT_EQ(changed, 2);
}

TEST(GetTimerPart, Examples) {
    struct Row {
        const char* text;
        const char* unit;
        std::int32_t value;  // when error is 0
        long error;
    };
    // Trace of the limits: 40000 overflows for d and n but not for s, while 3000000000 overflows
    // for s. A unit missing from "=5h" is an InvalidArgument, yet "y" missing from the longer text
    // reads as 0. The first character is always skipped, whatever it is.
    const Row rows[] = {
        {"=1d2h3n4s", "d", 1, 0},
        {"=1d2h3n4s", "h", 2, 0},
        {"=1d2h3n4s", "n", 3, 0},
        {"=1d2h3n4s", "s", 4, 0},
        {"=1d2h3n4s", "y", 0, 0},
        {"=1d2h3n4s", "D", 0, 0},  // units are matched exactly
        {"=5h", "h", 5, 0},
        {"=5h", "d", 0, platform::err::InvalidArgument},
        {"=1D2h3n4s", "d", 0, platform::err::InvalidArgument},
        {"=40000d0h0n0s", "d", 0, platform::err::Overflow},
        {"=0d0h0n40000s", "s", 40000, 0},
        {"=0d0h0n3000000000s", "s", 0, platform::err::Overflow},
        {"=0d0h40000n0s", "n", 0, platform::err::Overflow},
        {"=-5d0h0n0s", "d", -5, 0},
        {"= 7 d0h0n0s", "d", 7, 0},  // blanks around the number
        {"=2.5d3.5h0n0s", "d", 2, 0},
        {"=2.5d3.5h0n0s", "h", 4, 0},
        {"xd", "d", 0, platform::err::TypeMismatch},  // nothing before the letter
        {"=xd", "d", 0, platform::err::TypeMismatch},
        {"+9d", "d", 9, 0},  // any first character is skipped
        {"d9d", "d", 9, 0},
        {"=0d0h0n0s", "s", 0, 0},
        {"", "d", 0, platform::err::InvalidArgument},
    };
    for (const auto& row : rows) {
        const std::string where = std::string(row.text) + " / " + row.unit;
        if (row.error == 0) {
            EXPECT_EQ(orv::modTimer::GetTimerPart(row.text, row.unit), row.value) << where;
        } else {
            EXPECT_EQ(ErrorOf([&] { (void)orv::modTimer::GetTimerPart(row.text, row.unit); }), row.error) << where;
        }
    }
}

// What the countdown reads back out of a text it gives the timer: the timer's own form.
TEST(GetTimerPart, ReadsTheTimersOwnForm) {
    // Odd values (negative hours, 75 minutes, 99999 seconds) check that SetString output read back
    // through GetTimerPart returns each stored amount unchanged.
    clsTimer t;
    t.setDays(12);
    t.setHours(-3);
    t.setMinutes(75);
    t.setSeconds(99999);
    const std::string s = t.SetString();
    EXPECT_EQ(orv::modTimer::GetTimerPart(s, "d"), 12);
    EXPECT_EQ(orv::modTimer::GetTimerPart(s, "h"), -3);
    EXPECT_EQ(orv::modTimer::GetTimerPart(s, "n"), 75);
    EXPECT_EQ(orv::modTimer::GetTimerPart(s, "s"), 99999);
}

}  // namespace
