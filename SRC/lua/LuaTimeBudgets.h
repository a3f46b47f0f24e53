#pragma once

#include "platform/SanitizedBuild.h"

#include <chrono>
#include <cstdint>

// The time budgets of application code: the emulator's guard against an
// application that would hold the firmware thread. Each application has a
// budget per tick (its loop, callbacks, telemetry windows, log variables,
// finalizers and waits, however its work is split into calls) and one for
// starting (its load, and its init), which the firmware restarts before each.
//
// The firmware thread charges what it runs to the budget it published as
// running, itself, from the moment the budget's code starts: each span of
// one budget's code is charged as it ends (another budget's code or the
// firmware's own starts, a wait begins), so no moment of application code
// goes uncharged, however short its calls. A span shorter than ShortSpan is
// charged the time it took by the span clock (LuaSpanClock.h, read without
// a system call), at most ShortSpan more than it ran when another thread
// took its core meanwhile. A longer one is charged by the thread's CPU
// clock: at its first reading in the span, the CPU time since the last
// reading before the span started (at most CpuReadPeriod before it), never
// more than ShortSpan over the time the span took where the span clock
// knows it; from then on exactly. Application code checks in every 200 Lua instructions
// and in every loop in C whose length it controls (watchRunningBudget); a
// span that ran CpuReadPeriod since it was last charged is charged there
// too, so that a budget past its limit stops its application within about
// that time. The time
// a call waits (sleeps, socket waits) is added as it ends. Budgets are
// numbered from 1 (0: the firmware's own code, nobody's). The budget of
// code of no application (ownerless finalizers) is stopped for the tick
// only. Firmware thread only.

namespace lua_runtime {

// A sanitized build runs the same code many times slower, one under
// ThreadSanitizer slower still; its bounds are scaled so that the same
// applications fit.
inline constexpr int SanitizedSlowdown = RCE_THREAD_SANITIZER ? 20 : SanitizedBuild ? 10 : 1;
// What one application's code may use in one tick: five firmware ticks.
inline constexpr std::chrono::milliseconds TickTimeLimit{100 * SanitizedSlowdown};
// What loading an application and its init may use: both run once, and the
// transmitter stalls while it loads applications too.
inline constexpr std::chrono::milliseconds StartTimeLimit{1000 * SanitizedSlowdown};
// The longest one wait of application code blocks: a firmware tick. Waits
// also end where the application's budget does.
inline constexpr std::chrono::milliseconds WaitTimeLimit{20};
// Spans of application code charged by the span clock: the most such a
// span is charged over what it ran.
inline constexpr std::chrono::microseconds ShortSpan{100};
// The longest a span runs on between two readings of the CPU clock at its
// checks, and the oldest that clock's last reading may be as a span starts.
inline constexpr std::chrono::milliseconds CpuReadPeriod{2};

enum class BudgetKind : uint8_t
{
    Tick,
    Start,
};

using Budget = uint8_t;
inline constexpr Budget NoBudget = 0;

// Forgets every budget and stop (a new state, or none).
void resetTimeBudgets();

// The budget of an application (0: code of no application) of `kind`;
// NoBudget when the table of budgets is full.
Budget budgetOf(int32_t appId, BudgetKind kind);
// Publishes the budget whose code runs now (NoBudget: the firmware's own):
// the running span is charged and, for a budget, a new one starts. A few
// reads of clocks that need no system call.
void runBudget(Budget budget);
// Application code checks in: a read of the span clock, and a charge up to
// now once the running span ran CpuReadPeriod since it was last charged.
void watchRunningBudget();
// A wait of the running code begins (what ran up to it is charged) and
// ends: its monotonic time is added to the budget, whose span goes on from
// the wait's end.
void runningWaitBegins();
void runningWaitEnds();
// Starts a new tick `elapsed` after the last one: every tick budget is
// empty again, and the budget of code of no application is no longer
// stopped.
void startTickBudgets(std::chrono::milliseconds elapsed);
// Empties a start budget and lifts its application's stop (a new load).
void restartBudget(Budget budget);

// Whether the application of `budget` was stopped: a single load.
bool budgetStopped(Budget budget);
// Stops the application of `budget` (the CPU limit, an error that ends it).
void stopBudget(Budget budget);
// Adds time the code waited; a budget past its limit stops.
void addBudgetWait(Budget budget, std::chrono::nanoseconds waited);
// What the budget used so far (CPU time charged and waits, the running
// span up to now) and its limit.
std::chrono::nanoseconds budgetUsed(Budget budget);
std::chrono::nanoseconds budgetLimit(Budget budget);
// The budget's current use passed its margin: counts it once (a tick, or a
// start) and answers the uses over the margin since its application's last
// margin line when a line is due (at most one per second of the ticks'
// time and application), else 0.
int takeMarginLine(Budget budget);

// The monotonic clock, fine (for the length of a wait).
std::chrono::nanoseconds fineMonotonicTime();

} // namespace lua_runtime
