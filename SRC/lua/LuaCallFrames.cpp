#include "lua/LuaCallFrames.h"

#include "lua/LuaApp.h"
#include "lua/LuaOutput.h"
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
    // Goes on with the time, deadline and stop of the frame below.
    bool continues = false;
    int32_t appId = 0;
    const char* callName = "";
    // The budget while the frame runs; its count is luaHookCount then.
    FrameBudget budget;
    FrameBudget* carried = nullptr;
    // Coarse monotonic time; zero: none.
    nanoseconds waitDeadline{0};
    // The thread the frame's code runs on, and its hook as the frame found
    // it when the frame set it aside.
    lua_State* thread = nullptr;
    bool hookSetAside = false;
    ThreadHook threadHook;
};

// frames[0] is the firmware's own loop.
CallFrame frames[MaxCallFrames + 1];
int depth = 1;
// Firmware loops above the firmware's own, and each loop's entries.
int nestedLoops = 0;
uint32_t generations[MaxFirmwareLoops] = {};
// Where the running wait began (fine monotonic time).
nanoseconds waitStart{0};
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

// Ends the running frame's code: from then on the hook runs at every
// instruction of this thread and stops it again, so a pcall inside the
// application cannot catch the stop and run on.
[[noreturn]] void stopRunningFrame(lua_State* L)
{
    top().budget.stopped = true;
    lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, 1);
    // The message luaL_error(L, "") would raise: the position only.
    makingStopMessage = true;
    luaL_where(L, 1);
    makingStopMessage = false;
    lua_error(L);
    __builtin_unreachable();
}

// The checks of the running frame that every count-hook call and every
// check of C work makes.
void checkRunningFrame(lua_State* L, CallFrame& frame)
{
    if (makingStopMessage)
        return;
    if (frame.budget.stopped)
        stopRunningFrame(L);
    if (frame.budget.clock.passed())
        stopRunningFrame(L);
}

// Counts Lua instructions only: work done in C checks the time bound
// (checkWorkTime) but uses none of the count.
void cpuLimitHook(lua_State* L, lua_Debug* /*event*/)
{
    CallFrame& frame = top();
    // A message that could not be made (no memory) left its mark.
    makingStopMessage = false;
    if (!runsApplicationCode(frame.kind))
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
    CallFrame& frame = top();
    if (runsApplicationCode(frame.kind))
        checkRunningFrame(L, frame);
}

int64_t wholeMilliseconds(nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

// "<app>: <call> used N ms of its M ms" once a budget used more than half
// of its bound, so that an application's author sees the margin.
void logMargin(const CallFrame& frame, FrameBudget& budget)
{
    const nanoseconds used = budget.clock.used();
    if (budget.marginLogged || used * 2 <= budget.clock.limit())
        return;
    const LuaApp* app = appRecord(frame.appId);
    if (!app)
        return;
    budget.marginLogged = true;
    char line[96];
    std::snprintf(line, sizeof line, "%s: %s used %lld ms of its %lld ms\n", app->file,
                  frame.callName, static_cast<long long>(wholeMilliseconds(used)),
                  static_cast<long long>(wholeMilliseconds(budget.clock.limit())));
    luaLogSink(line, LuaLogNormal);
}

// The wait deadline of a new frame that starts a tick of its own, within
// the tick of the application code below it.
nanoseconds deadlineBelow(const CallFrame& outer)
{
    const nanoseconds own = coarseMonotonicTime() + WaitTimeLimit;
    if (outer.kind == FrameKind::FirmwareLoop || outer.waitDeadline == nanoseconds::zero())
        return own;
    return std::min(own, outer.waitDeadline);
}

} // namespace

namespace lua_runtime {

bool pushFrame(lua_State* L, const FrameStart& start, FrameBudget* carried)
{
    if (depth > MaxCallFrames)
        return false;
    const bool loop = start.kind == FrameKind::FirmwareLoop;
    if (loop && nestedLoops + 1 >= MaxFirmwareLoops)
        return false;
    CallFrame& outer = top();
    outer.budget.count = luaHookCount;
    // Every field is written here, none left from the frame's last use:
    // clearing the whole frame first costs more than the rest of this.
    CallFrame& frame = frames[depth];
    frame.kind = start.kind;
    frame.appId = start.appId;
    frame.callName = start.callName;
    frame.carried = carried;
    frame.thread = L;
    frame.waitDeadline = nanoseconds::zero();
    const bool code = runsApplicationCode(start.kind);
    const bool outerCode = runsApplicationCode(outer.kind);
    frame.continues = code && outerCode && start.appId != 0 && outer.appId == start.appId;
    frame.budget = carried ? *carried : FrameBudget{.clock = CallClock(start.limit)};
    if (frame.continues) {
        frame.budget.clock = outer.budget.clock;
        frame.budget.stopped = frame.budget.stopped || outer.budget.stopped;
        frame.budget.marginLogged = outer.budget.marginLogged;
        frame.waitDeadline = outer.waitDeadline;
    } else {
        if (outerCode)
            outer.budget.clock.pause();
        // Finalizers come many at a time, each too short to reach a check:
        // each counts whole for its owner's budget.
        if (start.kind == FrameKind::Finalizer)
            frame.budget.clock.start();
        if (start.kind == FrameKind::PassCall)
            frame.waitDeadline = outer.waitDeadline;
        else if (start.kind != FrameKind::FirmwareLoop)
            frame.waitDeadline = deadlineBelow(outer);
    }
    if (start.kind == FrameKind::PassCall)
        frame.budget.count = outer.budget.count;
    const bool entry = start.kind == FrameKind::Pass || start.kind == FrameKind::Call ||
                       start.kind == FrameKind::Load;
    if (loop) {
        // A new loop: what an earlier one at this level left is stale.
        ++nestedLoops;
        ++generations[nestedLoops];
    }
    if (entry && outer.kind == FrameKind::FirmwareLoop)
        ++generations[nestedLoops];
    // A frame that goes on with its caller on the caller's thread goes on
    // with that thread's count too; any other sets the thread's hook aside.
    frame.hookSetAside = L && !(frame.continues && L == outer.thread);
    if (frame.hookSetAside) {
        frame.threadHook = hookOf(L);
        const bool stopped = frame.budget.stopped && code;
        lua_sethook(L, cpuLimitHook, LUA_MASKCOUNT, stopped ? 1 : HookInstructions);
        if (!stopped)
            lua_sethookleft(L, frame.budget.hookLeft);
    }
    ++depth;
    luaHookCount = frame.budget.count;
    return true;
}

FrameEnd popFrame()
{
    if (depth <= 1)
        return {};
    CallFrame& frame = top();
    frame.budget.count = luaHookCount;
    if (!frame.continues && runsApplicationCode(frame.kind)) {
        frame.budget.clock.pause();
        logMargin(frame, frame.budget);
    }
    const FrameEnd end{frame.budget.stopped, frame.budget.clock.used()};
    if (frame.hookSetAside) {
        frame.budget.hookLeft = lua_gethookleft(frame.thread);
        putBack(frame.thread, frame.threadHook);
    }
    if (frame.carried) {
        const CallClock carriedClock = frame.carried->clock;
        *frame.carried = frame.budget;
        if (frame.continues)
            frame.carried->clock = carriedClock;
    }
    --depth;
    if (frame.kind == FrameKind::FirmwareLoop)
        --nestedLoops;
    CallFrame& outer = top();
    if (frame.continues) {
        outer.budget.clock = frame.budget.clock;
        outer.budget.stopped = outer.budget.stopped || frame.budget.stopped;
        outer.budget.marginLogged = frame.budget.marginLogged;
    }
    // An application that a nested call ended (a stop, an error) ends here too.
    if (runsApplicationCode(outer.kind) && outer.kind != FrameKind::Load) {
        const LuaApp* app = appRecord(outer.appId);
        if (app && app->status != AppRunning)
            outer.budget.stopped = true;
    }
    if (frame.kind == FrameKind::PassCall)
        outer.budget.count = frame.budget.stopped ? 0 : frame.budget.count;
    luaHookCount = outer.budget.count;
    return end;
}

int frameDepth()
{
    return depth - 1;
}

void unwindFrames(int frameCount)
{
    if (frameCount >= 0 && frameCount < depth - 1) {
        depth = frameCount + 1;
        luaHookCount = top().budget.count;
        nestedLoops =
            static_cast<int>(std::count_if(frames + 1, frames + depth, [](const CallFrame& frame) {
                return frame.kind == FrameKind::FirmwareLoop;
            }));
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
    return top().budget.stopped;
}

FinalizerScope finalizerScope()
{
    return {nestedLoops, generations[nestedLoops]};
}

double waitTimeLeft()
{
    const CallFrame& frame = top();
    if (!runsApplicationCode(frame.kind))
        return -1.0;
    const std::chrono::duration<double> left = frame.waitDeadline - coarseMonotonicTime();
    return std::max(0.0, left.count());
}

void noteWait(bool begins)
{
    const nanoseconds now = fineMonotonicTime();
    if (begins) {
        waitStart = now;
        return;
    }
    CallFrame& frame = top();
    if (runsApplicationCode(frame.kind))
        frame.budget.clock.addWait(now - waitStart);
}

void installCallTimeCheck()
{
    lua_workcheck = checkWorkTime;
}

} // namespace lua_runtime
