#include "lua/LuaAppCalls.h"

#include "lua/LuaBusPolling.h"
#include "lua/LuaCallClock.h"
#include "lua/LuaExternalView.h"
#include "model/system/Config.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>

#include "lua.hpp"

namespace lua_runtime {
int32_t luaHookCount = 0;
}

namespace {

using namespace lua_runtime;

constexpr int HookInstructions = 200;
constexpr int32_t CpuLimitCount = 100;
constexpr int MaxCallDepth = 64;
// What C work of a budget (sleeps, socket waits) may block: one firmware tick.
constexpr std::chrono::milliseconds CpuTimeBudget{20};

constexpr int MaxBudgetDepth = 16;

using BudgetClock = std::chrono::steady_clock;
// The time of a budget: the end of its waits, when limited.
struct TimeBudget
{
    bool limited = false;
    BudgetClock::time_point deadline;
};
TimeBudget timeBudget;
// The time bound of the running call of application code; inactive outside
// budgets, where the firmware's own Lua work runs.
struct CallWindow
{
    bool active = false;
    CallClock clock;
};
CallWindow callWindow;
// An enclosing entry's times, set aside while a nested one runs.
struct OuterBudget
{
    TimeBudget waits;
    bool timed = false;
    CallTimeUsed used;
};
// The enclosing entries (a modal form opened from a call runs passes of its
// own); entries beyond MaxBudgetDepth are counted.
OuterBudget outerBudgets[MaxBudgetDepth];
int budgetDepth = 0;
// Budgets begun (cpuBudgetGeneration).
uint32_t generation = 0;

// Positions of the applications whose calls are running, innermost last.
int16_t callStack[MaxCallDepth];
int callDepth = 0;
// Entries pushed beyond MaxCallDepth are counted but not stored.
int lostEntries = 0;
bool initialised = false;
// Set when the hook stopped the running call: from then on the hook runs at
// every instruction and stops the call again, so a pcall inside the
// application cannot catch the stop and run on.
bool cpuStopped = false;

bool limitActive()
{
    const Config& config = appConfig();
    return config.cpuLimit == 1 && config.debugOptions == 0;
}

void cpuLimitHook(lua_State* L, lua_Debug* event);

// Ends the running call: from then on the hook runs at every instruction and
// stops it again.
[[noreturn]] void stopRunningCall(lua_State* L)
{
    cpuStopped = true;
    lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "");
    __builtin_unreachable();
}

void checkCallTime(lua_State* L)
{
    if (cpuStopped)
        luaL_error(L, "");
    if (callWindow.active && callWindow.clock.passed())
        stopRunningCall(L);
}

// Counts Lua instructions only: work done in C checks the time bound
// (checkCallTime through lua_workcheck) but uses none of the count.
void cpuLimitHook(lua_State* L, lua_Debug* /*event*/)
{
    checkCallTime(L);
    if (luaHookCount > CpuLimitCount)
        return;
    ++luaHookCount;
    if (luaHookCount == CpuLimitCount && limitActive())
        stopRunningCall(L);
}

// The Lua core's check of C work (lua_cwork): an overrun is more work than
// any call finishes within the bound.
extern "C" void checkWorkTime(lua_State* L, int overrun)
{
    if (overrun && callWindow.active)
        stopRunningCall(L);
    checkCallTime(L);
}

void updateMaxCpu(LuaApp& app)
{
    app.maxCpu = static_cast<uint8_t>(std::max<int32_t>(app.maxCpu, luaHookCount));
}

// The call a protected call runs: the function, its arguments and the
// reader of its results.
struct PendingCall
{
    int reference;
    ArgumentPusher push;
    void* context; // roads: allow void-notification - the context of this one call
    ResultReader read;
};

// The call applicationCall is about to run; taken (and cleared) by
// runPendingCall, so the helper runs it once and never trusts its argument.
const PendingCall* pendingCall = nullptr;

int runPendingCall(lua_State* L)
{
    const PendingCall* call = pendingCall;
    if (!call || lua_touserdata(L, 1) != call)
        return luaL_error(L, "internal function");
    pendingCall = nullptr;
    lua_settop(L, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call->reference);
    const int arguments = call->push ? call->push(L, call->context) : 0;
    lua_call(L, arguments, call->read ? 2 : 0);
    if (call->read)
        call->read(L, call->context);
    return 0;
}

} // namespace

namespace lua_runtime {

void reportAppFailure(LuaApp& app, const char* message)
{
    if (cpuStopped) {
        lua_writestringerror("Error in %s: Script killed\n", app.file);
        app.status = AppKilled;
    } else {
        lua_writestringerror("Error in %s: ", app.file);
        lua_writestringerror("%s\n", message ? message : "");
        app.status = AppFailed;
    }
}

bool cpuStopRaised()
{
    return cpuStopped;
}

double cpuTimeLeft()
{
    if (!timeBudget.limited)
        return -1.0;
    const std::chrono::duration<double> left = timeBudget.deadline - BudgetClock::now();
    return std::max(0.0, left.count());
}

} // namespace lua_runtime

namespace {

// Resets the counter, the stop and the time of the running budget.
void startFreshBudget(lua_State* L)
{
    resumeCpuBudget(L, freshCpuBudget());
}

struct FormatArguments
{
    const char* format;
    va_list list;
};

int pushFormatArguments(lua_State* L, void* context)
{
    auto* arguments = static_cast<FormatArguments*>(context);
    int count = 0;
    for (const char* letter = arguments->format; *letter; ++letter) {
        switch (*letter) {
        case 'S': {
            const char* bytes = va_arg(arguments->list, const char*);
            const int32_t length = va_arg(arguments->list, int32_t);
            lua_pushlstring(L, bytes, static_cast<size_t>(length));
            break;
        }
        case 'b':
            lua_pushboolean(L, va_arg(arguments->list, int));
            break;
        case 'd':
        case 'i':
            lua_pushinteger(L, va_arg(arguments->list, int32_t));
            break;
        case 'f':
            lua_pushnumber(L, static_cast<lua_Number>(va_arg(arguments->list, double)));
            break;
        case 's':
            lua_pushstring(L, va_arg(arguments->list, const char*));
            break;
        default:
            continue;
        }
        ++count;
    }
    return count;
}

} // namespace

namespace lua_runtime {

LuaApp* currentApp()
{
    if (callDepth == 0 || lostEntries > 0)
        return nullptr;
    return appAt(callStack[callDepth - 1]);
}

bool appsInitialised()
{
    return initialised;
}

void pushCallEntry()
{
    if (callDepth < MaxCallDepth)
        callStack[callDepth++] = -1;
    else
        ++lostEntries;
}

void setCallEntry(int position)
{
    if (callDepth > 0 && lostEntries == 0)
        callStack[callDepth - 1] = static_cast<int16_t>(position);
}

void popCallEntry()
{
    if (lostEntries > 0)
        --lostEntries;
    else if (callDepth > 0)
        --callDepth;
}

int32_t beginCpuBudget(lua_State* L)
{
    const int32_t saved = luaHookCount;
    ++generation;
    if (budgetDepth < MaxBudgetDepth) {
        OuterBudget& outer = outerBudgets[budgetDepth];
        outer.waits = timeBudget;
        outer.timed = callWindow.active;
        outer.used = callWindow.active ? callWindow.clock.used() : CallTimeUsed{};
    }
    ++budgetDepth;
    startFreshBudget(L);
    return saved;
}

void endCpuBudget(lua_State* L, int32_t saved)
{
    luaHookCount = saved;
    cpuStopped = false;
    if (budgetDepth > 0 && --budgetDepth < MaxBudgetDepth) {
        const OuterBudget& outer = outerBudgets[budgetDepth];
        timeBudget = outer.waits;
        callWindow.active = outer.timed;
        if (outer.timed)
            callWindow.clock = CallClock::resumedAt(outer.used);
    }
    lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, HookInstructions);
}

void applicationCall(int position, int reference, ArgumentPusher push, void* context,
                     ResultReader read)
{
    setCallEntry(position);
    LuaApp* app = appAt(position);
    lua_State* L = luaState;
    if (!app || !L)
        return;
    if (reference == LuaNoReference || app->status != AppRunning) {
        if (app->status != AppRunning)
            releaseApp(*app);
        else
            updateMaxCpu(*app);
        return;
    }
    PendingCall call{reference, push, context, read};
    lua_pushcfunction(L, runPendingCall);
    lua_pushlightuserdata(L, &call);
    pendingCall = &call;
    callWindow.active = true;
    callWindow.clock = CallClock::resumedAt({});
    const int result = lua_pcall(L, 1, 0, 0);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(callWindow.clock.used().cpu);
    pendingCall = nullptr;
    app = appAt(position);
    if (app)
        app->lastCallMicros = static_cast<uint32_t>(
            std::min<std::chrono::microseconds::rep>(micros.count(), UINT32_MAX));
    if (result != LUA_OK || cpuStopped) {
        // A call that returns after its stop caught it (in a coroutine, say):
        // the stop still ends this application.
        if (app)
            reportAppFailure(*app, result != LUA_OK ? lua_tostring(L, -1) : nullptr);
        if (result != LUA_OK)
            lua_pop(L, 1);
        if (cpuStopped) // the rest of the pass runs under a fresh budget
            startFreshBudget(L);
    }
    if (!app)
        return;
    if (app->status != AppRunning)
        releaseApp(*app);
    else
        updateMaxCpu(*app);
}

int callApps(int kind, int argument)
{
    if (!luaState)
        return AppLuaDisabled;
    if (kind != LuaAppInit && !initialised)
        return 0;
    pollLuaSerial();
    dispatchDeviceReplies();
    // A form opened here runs ticks of its own, which may close Lua.
    openPendingExternal();
    lua_State* L = luaState;
    if (!L)
        return AppLuaDisabled;
    const bool enabled = underRecoveryPoint([L, kind, argument] {
        const int32_t saved = beginCpuBudget(L);
        pushCallEntry();
        for (int position = 0; position < appCount(); ++position) {
            const LuaApp* app = appAt(position);
            const int reference = kind == LuaAppInit   ? app->initRef
                                  : kind == LuaAppLoop ? app->loopRef
                                                       : app->destroyRef;
            int value = argument;
            applicationCall(
                position, reference,
                [](lua_State* state, void* context) {
                    lua_pushinteger(state, *static_cast<int*>(context));
                    return 1;
                },
                &value);
        }
        popCallEntry();
        endCpuBudget(L, saved);
    });
    if (!enabled)
        return AppLuaDisabled;
    // A pass without applications ran no Lua code: nothing to collect.
    if (appCount() > 0)
        reportLuaMemory();
    initialised = true;
    return 0;
}

int callAppFunction(int32_t appId, int reference, ArgumentPusher push, void* context)
{
    LuaApp* app = findApp(appId);
    lua_State* L = luaState;
    if (!app || !L)
        return 1;
    const int position = appPosition(app);
    const bool enabled = underRecoveryPoint([L, position, reference, push, context] {
        const int32_t saved = beginCpuBudget(L);
        pushCallEntry();
        applicationCall(position, reference, push, context);
        popCallEntry();
        endCpuBudget(L, saved);
    });
    if (!enabled)
        return AppLuaDisabled;
    reportLuaMemory();
    return 0;
}

int callAppFunction(int32_t appId, int reference, const char* format, ...)
{
    FormatArguments arguments;
    arguments.format = format;
    va_start(arguments.list, format);
    const int result = callAppFunction(appId, reference, pushFormatArguments, &arguments);
    va_end(arguments.list);
    return result;
}

void releaseApp(LuaApp& app)
{
    lua_State* L = luaState;
    if (!L)
        return;
    // An application released before holds nothing: it is released again on
    // every call a pass makes, and a collection then would free nothing.
    bool released = false;
    const auto release = [L, &released](int32_t& reference) {
        if (reference != LuaNoReference) {
            luaL_unref(L, LUA_REGISTRYINDEX, reference);
            released = true;
        }
        reference = LuaNoReference;
    };
    underRecoveryPoint([&] {
        release(app.initRef);
        release(app.loopRef);
        release(app.destroyRef);
        for (AppFormSlot& form : app.forms) {
            release(form.initRef);
            release(form.keyRef);
            release(form.printRef);
            release(form.closeRef);
        }
        for (AppTelemetrySlot& window : app.telemetry)
            release(window.printRef);
        if (released)
            lua_gc(L, LUA_GCCOLLECT, 0);
    });
}

CpuBudget runningCpuBudget(lua_State* L)
{
    CpuBudget budget;
    budget.count = luaHookCount;
    budget.stopped = cpuStopped;
    budget.limited = timeBudget.limited;
    budget.deadline = timeBudget.deadline;
    budget.timed = callWindow.active;
    if (callWindow.active)
        budget.callTime = callWindow.clock.used();
    budget.hook = lua_gethook(L);
    budget.hookMask = lua_gethookmask(L);
    budget.hookCount = lua_gethookcount(L);
    return budget;
}

void resumeCpuBudget(lua_State* L, const CpuBudget& budget)
{
    luaHookCount = budget.count;
    cpuStopped = budget.stopped;
    timeBudget.limited = budget.limited;
    timeBudget.deadline = budget.deadline;
    callWindow.active = budget.timed;
    if (budget.timed)
        callWindow.clock = CallClock::resumedAt(budget.callTime);
    lua_sethook(L, budget.hook, budget.hookMask, budget.hookCount);
}

CpuBudget freshCpuBudget()
{
    CpuBudget budget;
    budget.limited = limitActive();
    budget.deadline = BudgetClock::now() + CpuTimeBudget;
    budget.timed = true;
    budget.hook = cpuLimitHook;
    budget.hookMask = LUA_MASKCOUNT;
    budget.hookCount = HookInstructions;
    return budget;
}

CpuBudget stoppedCpuBudget()
{
    CpuBudget budget = freshCpuBudget();
    budget.count = CpuLimitCount;
    budget.stopped = true;
    budget.limited = true;
    budget.deadline = BudgetClock::now();
    budget.callTime.cpu = CallTimeLimit;
    budget.hookCount = 1;
    return budget;
}

uint32_t cpuBudgetGeneration()
{
    return generation;
}

void installCallTimeCheck()
{
    lua_workcheck = checkWorkTime;
}

void resetAppCalls()
{
    callDepth = 0;
    lostEntries = 0;
    initialised = false;
    cpuStopped = false;
    callWindow.active = false;
}

} // namespace lua_runtime
