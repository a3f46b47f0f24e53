#pragma once

// Limits measured in the same run as the figures they stand beside, so each
// figure reads as a ratio that means the same on a loaded or an idle machine:
// the memory traffic of one display frame and the cost of a loop that only
// wakes at the firmware's 50 Hz.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Median wall time of copying one display frame as the front buffer holds it,
// 4 bytes a pixel (921,600 bytes).
double frameCopySeconds();

// Median CPU time of one pass of a thread that sleeps 20 ms and does
// nothing else.
double emptyTickCpuSeconds();

// Writes the mean of `totalSeconds` over the iterations beside the limit:
// "<limit>_us" (the limit itself) and "x_<limit>" (mean / limit).
void reportAgainst(benchmark::State& state, const std::string& limitName, double limitSeconds,
                   double totalSeconds);

// Runs prepare() untimed and body() timed once per iteration and reports
// body's mean against the limit; answers body's total seconds.
template <class Prepare, class Body>
double timeAgainst(benchmark::State& state, const std::string& limitName, double limitSeconds,
                   Prepare&& prepare, Body&& body)
{
    double total = 0;
    for (auto _ : state) {
        prepare();
        const Clock::time_point start = Clock::now();
        body();
        total += secondsSince(start);
    }
    reportAgainst(state, limitName, limitSeconds, total);
    return total;
}

// Like timeAgainst with the empty tick as the limit, but each timed call
// comes after a 20 ms sleep, as in the firmware loop: the caches hold what
// the machine left in them meanwhile, not what the last call touched.
// Iterations enough for a stable mean of calls timed after a sleep (3 s).
constexpr int AfterSleepIterations = 150;

template <class Body> double timeAfterSleep(benchmark::State& state, Body&& body)
{
    return timeAgainst(
        state, "empty_tick", emptyTickCpuSeconds(),
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, body);
}

} // namespace bench
