#pragma once
// The one-second timers of a host window (its tick, the status bar's clock) run on the wall
// clock's whole second: each run is due a few milliseconds after the next second begins,
// re-armed from the clock at every run, so the numbers, the clock, the status export and the
// alarm change together as the second turns, never drift, and find the right second again at
// the first run after the clock was set or the machine woke up.
class QTimer;

namespace orv {

// How long after the whole second a run is due: room for the timer's own rounding.
constexpr int kMillisecondsPastTheSecond = 5;

// The milliseconds from now until the run after the wall clock's next whole second is due.
int MillisecondsToNextSecond();

// Starts (or restarts) `timer` to run once the wall clock's next whole second has begun.
void StartOnNextSecond(QTimer& timer);

}  // namespace orv
