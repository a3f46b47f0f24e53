#pragma once

#include "lua/LuaApp.h"
#include "lua/LuaCallClock.h"

#include <chrono>
#include <cstdint>

struct lua_State;
struct lua_Debug;

// Every call from the firmware into application code: the stack of current
// applications (which application the Lua API serves), the CPU limit of
// 100 count-hook calls of 200 instructions each (Lua instructions only, one
// budget per pass or call), the time bound of each call (CallTimeLimit of the
// thread's CPU time, checked by the count hook and by the C work of the
// libraries: lua_cwork), the report "Error in <file>: ..." of a failed call
// ("Script killed" after a stop by either bound) and the release of the
// failed application. Firmware thread only.

namespace lua_runtime {

// Count-hook calls since the budget was last reset (system.getCPU).
extern int32_t luaHookCount;

// The application whose call is running; null outside application calls.
LuaApp* currentApp();
// Whether a pass of init calls completed since the state was created.
bool appsInitialised();

// Runs init (LuaAppInit), loop (LuaAppLoop) or destroy (LuaAppDestroy) of
// every application in ascending identifier order with one integer
// argument; loop and destroy only after a pass of init. All calls of a pass
// share one CPU budget (each call has its own time bound); the applications
// after one stopped get a fresh one. 0, or 3 when there is no state or Lua got disabled.
int callApps(int kind, int argument);

// Pushes a call's arguments and answers their count. Plain functions and a
// context that lives for one call: Lua may jump out of the protected call,
// so nothing in it has a destructor.
// roads: allow void-notification - a context for one protected call, no notification
using ArgumentPusher = int (*)(lua_State* L, void* context);
// Reads a call's two results (at -2 and -1), inside the protected call: an
// error it raises is the application's error.
// roads: allow void-notification - a context for one protected call, no notification
using ResultReader = void (*)(lua_State* L, void* context);

// Calls the function at `reference` of the application under its own
// budget: 0 (also when the function failed: see the application's status),
// 1 when no application has the identifier, 3 when Lua is disabled.
int callAppFunction(int32_t appId, int reference, ArgumentPusher push, void* context);
// The same with the arguments of a format, one letter each: 'S' bytes
// (pointer, 32-bit length), 'b' boolean, 'd' or 'i' integer, 'f' number
// (double), 's' text.
int callAppFunction(int32_t appId, int reference, const char* format, ...);

// One budget for a pass of calls: resets the counter and installs the hook;
// the end restores the counter of the enclosing entry and its hook.
int32_t beginCpuBudget(lua_State* L);
void endCpuBudget(lua_State* L, int32_t saved);

// The application call at a table position (the current-application stack
// must hold an entry: see pushCallEntry). `read` may be null.
void applicationCall(int position, int reference, ArgumentPusher push, void* context,
                     ResultReader read = nullptr);
void pushCallEntry();
void setCallEntry(int position);
void popCallEntry();

// Reports a failed call of the application ("Error in <file>: ...", or
// "Script killed" after a stop by the limit) and sets its status.
void reportAppFailure(LuaApp& app, const char* message);
// Whether the running budget's limit stopped a call, caught or not.
bool cpuStopRaised();
// Seconds that C work of the running budget (a sleep, a socket wait) may
// still block: at most one firmware tick from the budget's start with the
// limit on, -1 (no limit) otherwise.
double cpuTimeLeft();
// The state of a CPU budget: its counter, its stop, the end of its time and
// the hook that counts it. A finalizer runs under a budget of its own
// (LuaFinalizers.h): the interrupted call's budget is taken aside and put
// back unchanged.
struct CpuBudget
{
    int32_t count = 0;
    bool stopped = false;
    bool limited = false;
    std::chrono::steady_clock::time_point deadline;
    // The time bound: whether it runs, and what the call used of it.
    bool timed = false;
    CallTimeUsed callTime;
    void (*hook)(lua_State* L, lua_Debug* event) = nullptr;
    int hookMask = 0;
    int hookCount = 0;
};
// The running budget.
CpuBudget runningCpuBudget(lua_State* L);
// Makes the budget the running one.
void resumeCpuBudget(lua_State* L, const CpuBudget& budget);
// A budget that starts now, as a pass or a call gets.
CpuBudget freshCpuBudget();
// A budget already stopped: its code stops at its first counted step.
CpuBudget stoppedCpuBudget();
// Counts the budgets begun (passes and calls), so that what belongs to one
// of them can be told from the next one's.
uint32_t cpuBudgetGeneration();

// Releases every registry reference of the application but its data table,
// then collects garbage. Labels and slot indexes stay.
void releaseApp(LuaApp& app);

// Makes the Lua core's checks of C work (lua_cwork) check the time bound of
// the running call; once, when the state is made.
void installCallTimeCheck();

// Forgets the call stack and the init pass (closeLua).
void resetAppCalls();

} // namespace lua_runtime
