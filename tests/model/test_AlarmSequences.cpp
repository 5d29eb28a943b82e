// Random sequences of what the viewer does to a countdown, held against the alarm's rule.
//
// The rule, written here apart from the model: an event rings at most once. It rings when the
// time reaches it while its alarm is on, whatever the window shows: a countdown to the date, or
// timer mode before a timer replaced the date. An event reached while it is not counted (a timer
// counts instead of the date) or while the countdown loads is taken as passed without ringing;
// only such an event rings after the zone's offset fell and put it ahead again. Reached is the
// local time at or after the event, or the event's moment in true time passed since the last
// reading while the zone's offset fell (the hour that repeats in autumn, slept through). A timer's
// end is an event of its own, and so is each date the date dialog sets.
//
// The viewer's actions, as its window runs them on the model: the tick, time that passes without
// a tick (a machine asleep), steps of the clock (a second to a year, either way), changes of the
// zone, the date dialog's OK, the timer bar shown and hidden, its Start, Pause and amount buttons,
// the alarm sound switched, the units shown changed. The alarm window pauses the counter as it
// rings, as the display does.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace {

using platform::Date;

Date Later(Date d, std::int64_t seconds) { return Date::FromSeconds(d.Seconds() + seconds); }

// The rule's view of the countdown: the date event, and in timer mode the event counted in its
// place once something replaced it (a timer's end, the date dialog's moment).
class AlarmRule {
public:
    enum class State { Armed, Rang, Passed };
    struct Event {
        int id = 0;
        Date date;
        State state = State::Armed;
    };

    bool timerMode = false;
    bool alarmSet = false;  // timer mode switched it on; nothing switches it off
    bool sound = false;
    bool paused = false;
    bool loading = false;
    Event date;
    // In timer mode before anything replaced the date: the seconds a pause moved the count to it.
    // The date event itself stays where it was.
    std::int64_t shift = 0;
    std::optional<Event> other;
    std::map<int, int> rings;  // the rings the rule expects, by event

    // The event counted, and the moment it is counted to.
    Event& Counted() { return other ? *other : date; }
    Date CountedDate() { return other ? other->date : Later(date.date, shift); }

    // The current date becomes `r` (with its zone's offset from UTC, when it is a reading of the
    // clock). Returns the rings expected from it.
    int Read(Date r, std::optional<std::int32_t> offset) {
        const bool fellBack = offset && last_.offset && r < last_.date &&
                              r.Seconds() - *offset >= last_.date.Seconds() - *last_.offset;
        // True time went on and the zone's offset fell since the last reading: a local time came
        // at the old offset (before the fall), or came again at the new one after it, in between.
        const bool fell = offset && last_.offset && *offset < *last_.offset &&
                          r.Seconds() - *offset > last_.date.Seconds() - *last_.offset;
        const auto comesBetween = [&](Date e, std::int32_t at) {
            const std::int64_t moment = e.Seconds() - at;
            return platform::clock().UtcOffsetAt(moment) == at && moment > last_.date.Seconds() - *last_.offset &&
                   moment <= r.Seconds() - *offset;
        };
        const auto cameBeforeTheFall = [&](Date e) { return fell && comesBetween(e, *last_.offset); };
        const auto cameAgain = [&](Date e) {
            return fell && platform::clock().UtcOffsetAt(e.Seconds() - *last_.offset) == *last_.offset &&
                   comesBetween(e, *offset);
        };
        const Date countedDate = CountedDate();
        Event& counted = Counted();
        if (counted.state == State::Passed && ((fellBack && r <= countedDate) || cameAgain(countedDate)))
            counted.state = State::Armed;
        if (other && date.state == State::Passed && ((fellBack && r <= date.date) || cameAgain(date.date)))
            date.state = State::Armed;
        int rang = 0;
        if (counted.state == State::Armed && (r >= countedDate || cameBeforeTheFall(countedDate)) &&
            (sound || alarmSet)) {
            if (loading) {
                counted.state = State::Passed;
            } else {
                counted.state = State::Rang;
                ++rings[counted.id];
                rang = 1;
                paused = true;  // the alarm window pauses the counter
            }
        }
        if (other && date.state == State::Armed && (r >= date.date || cameBeforeTheFall(date.date)))
            date.state = State::Passed;
        last_ = {r, offset};
        return rang;
    }
    // The current date set as a date, not read from the clock: no offset is known with it.
    void SetWithoutOffset(Date d) { last_ = {d, std::nullopt}; }

    void NewDate(Date d) { date = {nextId_++, d, State::Armed}; }
    void Replace(Date d) {
        other = Event{nextId_++, d, State::Armed};
        shift = 0;
    }
    void EnterTimerMode() {
        timerMode = true;
        alarmSet = true;
    }
    // The date event is counted again where it is. When something else was counted in its place
    // (a timer's end, or the date moved by a pause), it was not counted up to this reading:
    // reached by now, it is taken as passed.
    void LeaveTimerMode(Date r, std::int32_t offset) {
        timerMode = false;
        if (!other && shift == 0) return;
        other.reset();
        shift = 0;
        const bool fellBack =
            last_.offset && r < last_.date && r.Seconds() - offset >= last_.date.Seconds() - *last_.offset;
        if (date.state == State::Passed && fellBack && r <= date.date) date.state = State::Armed;
        if (date.state == State::Armed && r >= date.date) date.state = State::Passed;
        last_ = {r, offset};
    }

private:
    struct Reading {
        Date date;
        std::optional<std::int32_t> offset;
    };
    Reading last_{Date(), std::nullopt};
    int nextId_ = 1;
};

// What went wrong first in a sequence.
enum class Finding { None, RangTwice, RangWhenNotDue, DidNotRing, DateEventMoved, PauseDiffers };

const char* FindingText(Finding f) {
    switch (f) {
        case Finding::None: return "nothing";
        case Finding::RangTwice: return "an event rang twice";
        case Finding::RangWhenNotDue: return "an event rang that was passed or not reached";
        case Finding::DidNotRing: return "an event did not ring when reached";
        case Finding::DateEventMoved: return "the date event moved";
        case Finding::PauseDiffers: return "the pause differs";
    }
    return "";
}

std::string Text(Date d) { return platform::ToIsoText(d); }

// The viewer window over one countdown, with the rule beside it: each action runs on both.
class Viewer {
public:
    Viewer(fakes::FakeClock& clock, std::mt19937& random, bool trace)
        : clock_(clock), random_(random), trace_(trace) {
        c_.events.RingAlarm.connect([this] {
            ++rang_[rule_.Counted().id];
            if (!c_.Counter().IsPaused()) c_.Counter().Pause();
        });
        // The display's timer applier: a change of the timer sets its end.
        c_.events.TimerChanged.connect([this] {
            c_.SetTimer();
            if (rule_.timerMode) TimerSet();
        });
    }

    // The window loads its countdown: the record gives the date, the first tick reads the clock
    // while it loads, and the viewer leaves the counter paused unless `unpaused`.
    void Load(Date event, bool sound, int timerSeconds, bool unpaused) {
        c_.Counter().setAlarmSound(sound);
        rule_.sound = sound;
        c_.setDateModeEventDate(event);
        rule_.NewDate(event);
        c_.setTimerString("=0d0h0n" + std::to_string(timerSeconds) + "s");
        c_.setLoading(true);
        rule_.loading = true;
        Read();
        c_.setLoading(false);
        rule_.loading = false;
        if (!unpaused) {
            c_.Counter().Pause();
            rule_.paused = true;
        }
        Note("load, event " + Text(event) + (sound ? ", sound on" : ", sound off") +
             (unpaused ? "" : ", paused"));
    }

    // One random action, then the checks. Returns what went wrong, if anything.
    Finding Act() {
        const int pick = Uniform(0, 99);
        if (pick < 40) {
            const int n = Uniform(1, 5);
            for (int i = 0; i < n; ++i) {
                clock_.Advance(1);
                Tick();
            }
            Note("ticks " + std::to_string(n));
        } else if (pick < 46) {
            const int seconds = Uniform(2, 7200);
            clock_.Advance(seconds);
            Tick();
            Note(std::to_string(seconds) + " s without a tick");
        } else if (pick < 54) {
            static constexpr std::array<std::int64_t, 9> sizes{1, 2, 5, 60, 600, 3600, 86400, 30 * 86400, 365 * 86400};
            const std::int64_t step = sizes[static_cast<std::size_t>(Uniform(0, 8))] * (Uniform(0, 1) ? 1 : -1);
            clock_.Step(step);
            Note("clock stepped " + std::to_string(step) + " s");
        } else if (pick < 60) {
            static constexpr std::array<std::int64_t, 6> shifts{-3600, 3600, -3600, 3600, -1800, 6 * 3600};
            const std::int64_t shift = shifts[static_cast<std::size_t>(Uniform(0, 5))];
            clock_.ChangeZone(shift);
            clock_.FollowZoneChange();
            Note("zone moved " + std::to_string(shift) + " s");
        } else if (pick < 68) {
            const Date picked = Later(platform::Now(), Uniform(-120, 300));
            DateDialog(picked);
            Note("date dialog " + Text(picked));
        } else if (pick < 76) {
            TimerBar(!rule_.timerMode);
            Note(rule_.timerMode ? "timer bar shown" : "timer bar hidden");
        } else if (pick < 82) {
            if (!rule_.timerMode) return Check();
            Start();
            Note("Start");
        } else if (pick < 87) {
            if (!rule_.timerMode) return Check();
            PauseButton();
            Note(rule_.paused ? "Pause" : "Unpause");
        } else if (pick < 91) {
            if (!rule_.timerMode) return Check();
            const int seconds = Uniform(0, 90);
            c_.Timer().ApplyString("=0d0h0n" + std::to_string(seconds) + "s");
            SetTimer();
            Note("timer amount " + std::to_string(seconds) + " s");
        } else if (pick < 96) {
            rule_.sound = !rule_.sound;
            c_.Counter().setAlarmSound(rule_.sound);
            Note(rule_.sound ? "sound on" : "sound off");
        } else {
            UnitChange();
            Note("units changed");
        }
        return Check();
    }

    const std::vector<std::string>& Trace() const { return trace_lines_; }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void Note(const std::string& what) {
        if (!trace_) return;
        std::ostringstream line;
        const platform::Clock::WallTime w = platform::ReadWallClock();
        line << Text(w.date) << " (UTC" << (w.utcOffsetSeconds >= 0 ? "+" : "") << w.utcOffsetSeconds / 60
             << " min) " << what << ": counts to " << Text(c_.Counter().EventDate()) << ", date event "
             << Text(c_.DateModeEventDate()) << ", rings " << TotalRings(rang_) << " of " << TotalRings(rule_.rings)
             << (c_.Counter().IsPaused() ? ", paused" : "");
        trace_lines_.push_back(line.str());
    }

    static int TotalRings(const std::map<int, int>& rings) {
        int n = 0;
        for (const auto& [id, count] : rings) n += count;
        return n;
    }

    // The counter takes a reading of the clock, and the rule with it.
    void Read() {
        const platform::Clock::WallTime w = platform::ReadWallClock();
        rule_.Read(w.date, w.utcOffsetSeconds);
        c_.Counter().setCurrentDateFromClock(w);
    }

    // The window's tick: nothing while a timer waits; a running timer's end follows the clock.
    void Tick() {
        if (c_.TimerHeld()) return;
        c_.FollowClockSteps();
        if (rule_.other) rule_.other->date = c_.Counter().EventDate();
        Read();
        c_.Counter().Refresh();
    }

    void TimerSet() {
        rule_.Replace(c_.Counter().EventDate());
        if (rule_.paused) rule_.SetWithoutOffset(platform::Now());
    }

    void SetTimer() {
        c_.SetTimer();
        TimerSet();
    }

    void Start() {
        c_.setLoading(true);
        if (!c_.Counter().IsPaused()) c_.Counter().Pause();
        c_.SetTimer();
        if (c_.Counter().IsPaused()) c_.Counter().Pause();
        c_.setLoading(false);
        rule_.Replace(c_.Counter().EventDate());
        rule_.SetWithoutOffset(platform::Now());
        rule_.paused = false;
    }

    void PauseButton() {
        c_.Counter().Pause();
        rule_.paused = !rule_.paused;
        // Ending a pause moves what is counted by the time it lasted; a running timer's end takes
        // a step of the clock as it pauses.
        if (rule_.other) {
            rule_.other->date = c_.Counter().EventDate();
        } else if (!rule_.paused) {
            rule_.shift = c_.Counter().EventDate().Seconds() - rule_.date.date.Seconds();
        }
    }

    void TimerBar(bool shown) {
        if (shown) {
            c_.setMode(orv::kTimerMode);
            rule_.EnterTimerMode();
        } else {
            const platform::Clock::WallTime w = platform::ReadWallClock();
            c_.setMode(orv::kDateMode);
            rule_.LeaveTimerMode(w.date, w.utcOffsetSeconds);
        }
    }

    // OK in the date dialog: a new event date; in timer mode the timer is set to end then.
    void DateDialog(Date picked) {
        c_.Counter().setEventDate(picked);
        if (rule_.timerMode) {
            rule_.Replace(picked);
            const platform::Clock::WallTime w = platform::ReadWallClock();
            rule_.Read(w.date, w.utcOffsetSeconds);
            c_.Counter().setCurrentDateFromClock(w);
            c_.Counter().Refresh();
            const std::int64_t span = std::max<std::int64_t>(0, picked.Seconds() - w.date.Seconds());
            c_.Timer().ApplyString("=" + std::to_string(span / 86400) + "d" + std::to_string(span % 86400 / 3600) +
                                   "h" + std::to_string(span % 3600 / 60) + "n" + std::to_string(span % 60) + "s");
        } else {
            rule_.NewDate(picked);
        }
        Tick();
    }

    void UnitChange() {
        if (!c_.TimerHeld()) rule_.Read(platform::Now(), platform::ReadWallClock().utcOffsetSeconds);
        c_.Interval().setDaysVisible(!c_.Interval().DaysVisible());
    }

    Finding Check() {
        // A running timer's end follows the steps of the clock, also as it pauses at a ring.
        if (rule_.other) rule_.other->date = c_.Counter().EventDate();
        for (const auto& [id, count] : rang_) {
            if (count > 1) return Finding::RangTwice;
            if (count > rule_.rings[id]) return Finding::RangWhenNotDue;
        }
        for (const auto& [id, count] : rule_.rings) {
            if (rang_[id] < count) return Finding::DidNotRing;
        }
        if (c_.DateModeEventDate() != rule_.date.date) return Finding::DateEventMoved;
        if (c_.Counter().EventDate() != rule_.CountedDate()) return Finding::DateEventMoved;
        if (c_.Counter().IsPaused() != rule_.paused) return Finding::PauseDiffers;
        return Finding::None;
    }

    fakes::FakeClock& clock_;
    std::mt19937& random_;
    bool trace_;
    std::vector<std::string> trace_lines_;
    orv::clsCountdown c_;
    AlarmRule rule_;
    std::map<int, int> rang_;  // the rings the model gave, by the event the rule counts
};

struct Outcome {
    Finding finding = Finding::None;
    std::vector<std::string> trace;
};

constexpr int kActionsPerSequence = 60;

// One sequence, made from its own seed so that a failing one can be run again with its trace.
Outcome RunSequence(std::uint32_t seed, bool trace) {
    std::mt19937 random(seed);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The last Sunday of October 2027 at about the time summer time ends in central Europe.
    const Date start = Later(Date::FromParts(2027, 10, 31, 1, 0, 0), uniform(0, 3 * 3600));
    fakes::FakeClock clock(start);
    clock.SetUtcOffset(uniform(0, 1) ? 7200 : 3600);
    Viewer viewer(clock, random, trace);
    viewer.Load(Later(start, uniform(-300, 600)), uniform(0, 3) != 0, uniform(0, 90), uniform(0, 1) == 0);
    Outcome out;
    for (int i = 0; i < kActionsPerSequence && out.finding == Finding::None; ++i) out.finding = viewer.Act();
    out.trace = viewer.Trace();
    return out;
}

TEST(AlarmSequences, EachEventRingsOnceWhateverTheViewerDoes) {
    constexpr int kSequences = 20000;
    constexpr std::uint32_t kFirstSeed = 20271031;
    std::map<Finding, int> found;
    std::optional<std::uint32_t> firstFailing;
    for (int i = 0; i < kSequences; ++i) {
        const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(i);
        const Finding f = RunSequence(seed, false).finding;
        if (f == Finding::None) continue;
        ++found[f];
        if (!firstFailing) firstFailing = seed;
    }
    std::ostringstream summary;
    for (const auto& [f, n] : found) summary << "  " << FindingText(f) << ": " << n << " sequences\n";
    if (firstFailing) {
        const Outcome out = RunSequence(*firstFailing, true);
        summary << "first failing sequence (seed " << *firstFailing << "), " << FindingText(out.finding) << ":\n";
        for (const std::string& line : out.trace) summary << "  " << line << "\n";
    }
    EXPECT_TRUE(found.empty()) << "of " << kSequences << " sequences:\n" << summary.str();
}

}  // namespace
