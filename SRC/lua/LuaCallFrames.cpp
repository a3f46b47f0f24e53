#include "lua/LuaCallFrames.h"

#include "lua/LuaApp.h"
#include "lua/LuaCollectorSettings.h"
#include "lua/LuaOutput.h"
#include "lua/LuaPoolShare.h"
#include "model/system/Config.h"

#include <algorithm>
#include <cstdio>

#include "lua.hpp"

namespace lua_runtime {
int32_t luaHookCount = 0;
}

namespace {

using namespace lua_runtime;
using std::chrono::nanoseconds;

// The hook of a thread, as a frame found it.
struct ThreadHook
{
    lua_Hook hook = nullptr;
    int mask = 0;
    int count = 0;
    int left = 0;
};

struct CallFrame
{
    FrameKind kind = FrameKind::FirmwareLoop;
    // Goes on with the budget and hook count of the frame below.
    bool continues = false;
    // The code returned; the firmware reports its outcome.
    bool returned = false;
    int32_t appId = 0;
    const char* callName = "";
    Budget budget = NoBudget;
    // The CPU limit's count while the frame runs (luaHookCount then).
    int32_t count = 0;
    // The thread the frame's code runs on, and its hook as the frame found
    // it when the frame set it aside.
    lua_State* thread = nullptr;
    bool hookSetAside = false;
    ThreadHook threadHook;
};

// frames[0] is the firmware's own loop.
CallFrame frames[MaxCallFrames + 1];
int depth = 1;
// Firmware loops above the firmware's own.
int nestedLoops = 0;
// Set while a stop makes its message: the collector's checks of the
// allocation then must not stop again.
bool makingStopMessage = false;

CallFrame& top()
{
    return frames[depth - 1];
}

bool runsApplicationCode(FrameKind kind)
{
    return kind != FrameKind::FirmwareLoop && kind != FrameKind::Pass;
}

// Whether the frame's code runs (and is checked) now.
bool codeRuns(const CallFrame& frame)
{
    return runsApplicationCode(frame.kind) && !frame.returned;
}

bool limitActive()
{
    const Config& config = appConfig();
    return config.cpuLimit == 1 && config.debugOptions == 0;
}

void cpuLimitHook(lua_State* L, lua_Debug* event);

ThreadHook hookOf(lua_State* L)
{
    return {lua_gethook(L), lua_gethookmask(L), lua_gethookcount(L), lua_gethookleft(L)};
}

void putBack(lua_State* L, const ThreadHook& hook)
{
    lua_sethook(L, hook.hook, hook.mask, hook.count);
    lua_sethookleft(L, hook.left);
}

// Pushes where the stop hit as luaL_where writes it ("chunk:line: "): the
// running Lua function (a check in the hook), else its caller (a check of
// C work); empty when neither has a line.
void pushStopPosition(lua_State* L)
{
    lua_Debug where;
    for (int level = 0; level <= 1 && lua_getstack(L, level, &where); ++level) {
        lua_getinfo(L, "Sl", &where);
        if (where.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", where.short_src, where.currentline);
            return;
        }
    }
    lua_pushliteral(L, "");
}

// Ends the running frame's application: from then on the hook runs at
// every instruction of this thread and stops it again, so a pcall inside
// the application cannot catch the stop and run on.
[[noreturn]] void stopRunningFrame(lua_State* L)
{
    stopBudget(top().budget);
    lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, 1);
    // The message is the position only.
    makingStopMessage = true;
    pushStopPosition(L);
    makingStopMessage = false;
    lua_error(L);
    __builtin_unreachable();
}

// The check of the running frame that every count-hook call and every
// check of C work makes: a read of the span clock and a single load while
// nothing stopped.
void checkRunningFrame(lua_State* L, const CallFrame& frame)
{
    watchRunningBudget();
    if (!makingStopMessage && budgetStopped(frame.budget))
        stopRunningFrame(L);
}

// Counts Lua instructions only: work done in C checks the time bound
// (checkWorkTime) but uses none of the count.
void cpuLimitHook(lua_State* L, lua_Debug* /*event*/)
{
    const CallFrame& frame = top();
    // A message that could not be made (no memory) left its mark.
    makingStopMessage = false;
    if (!codeRuns(frame))
        return;
    checkRunningFrame(L, frame);
    // A thread left counting every instruction by a stop it caught runs
    // on with the common count.
    if (lua_gethookcount(L) != HookInstructions)
        lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, HookInstructions);
    if (luaHookCount > CpuLimitCount)
        return;
    ++luaHookCount;
    if (luaHookCount == CpuLimitCount && limitActive())
        stopRunningFrame(L);
}

// The Lua core's check of C work (lua_cwork).
extern "C" void checkWorkTime(lua_State* L)
{
    const CallFrame& frame = top();
    if (codeRuns(frame))
        checkRunningFrame(L, frame);
}

// The Lua core asks whether an error's message handler may run: never for
// a stopped application.
extern "C" int messageHandlerAllowed(lua_State* /*L*/)
{
    const CallFrame& frame = top();
    return !(codeRuns(frame) && budgetStopped(frame.budget));
}

int64_t wholeMilliseconds(nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

// "<app>: <call> used N ms of its M ms; K ticks over half" once a budget
// used more than half of its limit, so that an application's author sees
// the margin: at most once a second per application, K counting the ticks
// (and starts) over half since its last such line.
void logMargin(const CallFrame& frame)
{
    const nanoseconds used = budgetUsed(frame.budget);
    const nanoseconds limit = budgetLimit(frame.budget);
    if (used * 2 <= limit)
        return;
    const LuaApp* app = appRecord(frame.appId);
    if (!app)
        return;
    const int ticks = takeMarginLine(frame.budget);
    if (ticks == 0)
        return;
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s used %lld ms of its %lld ms; %d tick%s over half\n",
                  app->file, frame.callName, static_cast<long long>(wholeMilliseconds(used)),
                  static_cast<long long>(wholeMilliseconds(limit)), ticks, ticks == 1 ? "" : "s");
    luaLogSink(line, LuaLogNormal);
}

// The application whose code runs as the shared Lua state sees it: its
// collector settings are in effect and what the state allocates counts to
// it (0: code of none).
int32_t holdingApp = 0;

void publishHolder(const CallFrame& frame)
{
    const int32_t appId = codeRuns(frame) ? frame.appId : 0;
    if (appId == holdingApp)
        return;
    holdingApp = appId;
    useCollectorSettingsOf(appId);
    luaPoolCountTo(appId);
}

// Publishes the budget of the frame on top as the one that runs.
void publishTop()
{
    const CallFrame& frame = top();
    runBudget(codeRuns(frame) ? frame.budget : NoBudget);
    publishHolder(frame);
}

} // namespace

namespace lua_runtime {

bool pushFrame(lua_State* L, const FrameStart& start)
{
    if (depth > MaxCallFrames)
        return false;
    const bool loop = start.kind == FrameKind::FirmwareLoop;
    if (loop && nestedLoops + 1 >= MaxFirmwareLoops)
        return false;
    CallFrame& outer = top();
    outer.count = luaHookCount;
    // Every field is written here, none left from the frame's last use:
    // clearing the whole frame first costs more than the rest of this.
    CallFrame& frame = frames[depth];
    frame.kind = start.kind;
    frame.appId = start.appId;
    frame.callName = start.callName;
    frame.thread = L;
    frame.returned = false;
    const bool code = runsApplicationCode(start.kind);
    frame.continues = code && codeRuns(outer) && start.appId != 0 && outer.appId == start.appId;
    if (frame.continues) {
        frame.budget = outer.budget;
    } else if (code) {
        frame.budget = budgetOf(start.appId, start.budget);
        if (start.budget == BudgetKind::Start)
            restartBudget(frame.budget);
    } else {
        frame.budget = NoBudget;
    }
    frame.count = start.kind == FrameKind::PassCall ? outer.count : 0;
    if (loop)
        ++nestedLoops;
    // A frame that goes on with its caller on the caller's thread goes on
    // with that thread's count too; any other sets the thread's hook aside.
    frame.hookSetAside = L && !(frame.continues && L == outer.thread);
    if (frame.hookSetAside) {
        frame.threadHook = hookOf(L);
        const bool stopped = code && budgetStopped(frame.budget);
        lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, stopped ? 1 : HookInstructions);
    }
    ++depth;
    luaHookCount = frame.count;
    publishTop();
    return true;
}

FrameEnd popFrame()
{
    if (depth <= 1)
        return {};
    CallFrame& frame = top();
    frame.count = luaHookCount;
    // The frame's code is over: what it ran is charged before it reports
    // its use.
    runBudget(NoBudget);
    const bool code = runsApplicationCode(frame.kind);
    if (!frame.continues && code) {
        logMargin(frame);
        luaEndOutputLine();
    }
    const FrameEnd end{code && budgetStopped(frame.budget), budgetUsed(frame.budget)};
    if (frame.hookSetAside)
        putBack(frame.thread, frame.threadHook);
    --depth;
    if (frame.kind == FrameKind::FirmwareLoop)
        --nestedLoops;
    CallFrame& outer = top();
    // An application that a nested call ended (a stop, an error) ends here too.
    if (codeRuns(outer) && outer.kind != FrameKind::Load) {
        const LuaApp* app = appRecord(outer.appId);
        if (app && app->status != AppRunning)
            stopBudget(outer.budget);
    }
    if (frame.kind == FrameKind::PassCall)
        outer.count = end.stopped ? 0 : frame.count;
    luaHookCount = outer.count;
    publishTop();
    return end;
}

void frameReturned()
{
    top().returned = true;
    publishTop();
}

int frameDepth()
{
    return depth - 1;
}

void unwindFrames(int frameCount)
{
    if (frameCount >= 0 && frameCount < depth - 1) {
        depth = frameCount + 1;
        luaHookCount = top().count;
        nestedLoops =
            static_cast<int>(std::count_if(frames + 1, frames + depth, [](const CallFrame& frame) {
                return frame.kind == FrameKind::FirmwareLoop;
            }));
        publishTop();
    }
}

bool callFramesOnStack()
{
    return depth > 1;
}

int32_t runningAppId()
{
    const CallFrame& frame = top();
    return runsApplicationCode(frame.kind) ? frame.appId : 0;
}

bool applicationCodeRuns()
{
    return runsApplicationCode(top().kind);
}

bool runningFrameStopped()
{
    const CallFrame& frame = top();
    return runsApplicationCode(frame.kind) && budgetStopped(frame.budget);
}

bool appStopped(int32_t appId)
{
    return budgetStopped(budgetOf(appId, BudgetKind::Tick));
}

double waitTimeLeft()
{
    const CallFrame& frame = top();
    if (!codeRuns(frame))
        return -1.0;
    const std::chrono::duration<double> left =
        std::min<nanoseconds>(WaitTimeLimit, budgetLimit(frame.budget) - budgetUsed(frame.budget));
    return std::max(0.0, left.count());
}

void noteWait(bool begins)
{
    if (begins)
        runningWaitBegins();
    else
        runningWaitEnds();
}

void installCallTimeCheck()
{
    resetTimeBudgets();
    lua_workcheck = checkWorkTime;
    lua_handlerallowed = messageHandlerAllowed;
}

} // namespace lua_runtime
