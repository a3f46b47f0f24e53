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
// A monitor thread reads the firmware thread's CPU clock every
// MonitorPeriod and charges what the thread ran since its last look to the
// budget the firmware published as running; a budget past its limit raises
// its application's stop. The firmware thread only publishes which budget
// runs and reads stop flags, a single load each: no application code runs
// uncounted, however short its calls or long its C work. The time a call
// waits (sleeps, socket waits) is added by the firmware. A budget that is
// charged counts what ran at each look: a short call at a look may be
// charged the look's whole period, one between looks nothing, so on average
// each application pays what it ran. A look the scheduler delays charges
// all since the last one to the budget running at the look.
//
// While no application code runs the monitor sleeps with no timeout; the
// firmware wakes it when code starts and notes its own CPU clock then, so
// that the call is charged from its start; code that ends before the
// monitor looked, when it woke the monitor or the monitor has not looked
// for two periods (the scheduler held it back), is charged by the firmware
// itself as it ends. Budgets are numbered from 1
// (0: the firmware's own code, nobody's). The budget of code of no
// application (ownerless finalizers) is stopped for the tick only.
// Firmware thread, except where a function says.

namespace lua_runtime {

// A sanitized build runs the same code many times slower; its bounds are
// scaled so that the same applications fit.
inline constexpr int SanitizedSlowdown = SanitizedBuild ? 10 : 1;
// What one application's code may use in one tick: five firmware ticks.
inline constexpr std::chrono::milliseconds TickTimeLimit{100 * SanitizedSlowdown};
// What loading an application and its init may use: both run once, and the
// transmitter stalls while it loads applications too.
inline constexpr std::chrono::milliseconds StartTimeLimit{1000 * SanitizedSlowdown};
// The longest one wait of application code blocks: a firmware tick. Waits
// also end where the application's budget does.
inline constexpr std::chrono::milliseconds WaitTimeLimit{20};
// How often the monitor charges the running budget.
inline constexpr std::chrono::microseconds MonitorPeriod{1000};

enum class BudgetKind : uint8_t
{
    Tick,
    Start,
};

using Budget = uint8_t;
inline constexpr Budget NoBudget = 0;

// Starts the monitor for the calling thread (the one that runs Lua); any
// budgets and stops of an earlier state are forgotten.
void openTimeBudgets();
// Stops the monitor and forgets every budget.
void closeTimeBudgets();

// The budget of an application (0: code of no application) of `kind`;
// NoBudget when the table of budgets is full.
Budget budgetOf(int32_t appId, BudgetKind kind);
// Publishes the budget whose code runs now (NoBudget: the firmware's own).
void runBudget(Budget budget);
// The running budget's code ends or is set aside: when the monitor has not
// looked since it started, and it woke the monitor or the monitor has not
// looked for two periods (its look is late), the firmware charges it what
// ran since the last charge itself. Otherwise a few loads and a read of the
// coarse clock.
void settleRunningBudget();
// Starts a new tick: every tick budget is empty again, and the budget of
// code of no application is no longer stopped.
void startTickBudgets();
// Empties a start budget and lifts its application's stop (a new load).
void restartBudget(Budget budget);

// Whether the application of `budget` was stopped: a single load.
bool budgetStopped(Budget budget);
// Stops the application of `budget` (the CPU limit, an error that ends it).
void stopBudget(Budget budget);
// Adds time the code waited; a budget past its limit stops.
void addBudgetWait(Budget budget, std::chrono::nanoseconds waited);
// What the budget used so far (CPU time charged and waits) and its limit.
std::chrono::nanoseconds budgetUsed(Budget budget);
std::chrono::nanoseconds budgetLimit(Budget budget);
// The budget's current use passed its margin: counts it once (a tick, or a
// start) and answers the uses over the margin since its application's last
// margin line when a line is due (at most one per second and application),
// else 0.
int takeMarginLine(Budget budget);

// The monotonic clock, fine (for the length of a wait).
std::chrono::nanoseconds fineMonotonicTime();

} // namespace lua_runtime
