// The counting engine's recount: the host calls it once a second for every counter it shows.
#include <benchmark/benchmark.h>

#include "model/clsCounter.h"

namespace {

using orv::clsCounter;
using platform::Date;

// A counter over a century with all six units on; optionally with the work-day rule.
clsCounter CenturyCounter(bool workDays) {
    clsCounter c;
    c.setIntervalWorkDays(workDays);
    c.setCurrentDate(Date::FromParts(2006, 1, 30, 10, 0, 0));
    c.setEventDate(Date::FromParts(2106, 3, 1, 9, 17, 41));
    return c;
}

void Refresh(benchmark::State& state, bool workDays) {
    clsCounter c = CenturyCounter(workDays);
    for (auto _ : state) {
        c.Refresh();
        benchmark::DoNotOptimize(c.SecondsLeft());
    }
}

void BM_Refresh_AllUnits_100Years(benchmark::State& state) { Refresh(state, false); }
void BM_Refresh_AllUnitsWorkDays_100Years(benchmark::State& state) { Refresh(state, true); }

// A whole tick as the host runs it: a new current date, then the recount.
void BM_Tick_AllUnits_100Years(benchmark::State& state) {
    clsCounter c = CenturyCounter(false);
    std::int64_t s = c.CurrentDate().Seconds();
    for (auto _ : state) {
        c.setCurrentDate(Date::FromSeconds(++s));
        c.Refresh();
        benchmark::DoNotOptimize(c.SecondsLeft());
    }
}

}  // namespace

BENCHMARK(BM_Refresh_AllUnits_100Years);
BENCHMARK(BM_Refresh_AllUnitsWorkDays_100Years);
BENCHMARK(BM_Tick_AllUnits_100Years);
