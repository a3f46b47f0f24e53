#pragma once

#include "lua/LuaTimeBudgets.h"

#include <chrono>
#include <cstdint>

struct lua_State;
struct LuaApp;

// One stack of application calls. Every entry of application code (a pass,
// each application's call in it, every callback, finalizer and chunk load)
// and every firmware loop that runs while such a call waits (a modal
// question) is a frame on this stack. A frame owns its application, its
// count of the CPU limit (count-hook calls of 200 Lua instructions, 100 at
// most while the limit is on), what is left of the hook count of the Lua
// thread its code runs on, and the time budget its code draws on
// (LuaTimeBudgets.h): its application's budget for the tick, or for
// starting while it loads or runs init. Pushing a frame sets the running
// one aside exactly; popping puts it back exactly, so no nested call gives
// its caller a fresh count or charges its time to an application that did
// not run it.
//
// A stop is its application's end: every check in its code raises it again
// at once, a message handler is not called for it, and no finalizer or
// callback of the application runs after it. A frame of the same
// application directly above another (a change callback inside a print
// callback, a finalizer of the application whose call allocated) goes on
// with that frame's budget and hook count. The bottom frame is the
// firmware's own loop; the firmware loop a call waits in is a frame of the
// same kind, so the firmware's ticks and frames there are nobody's time.
// Firmware thread only.

namespace lua_runtime {

// Count-hook calls of the running budget (system.getCPU).
extern int32_t luaHookCount;

// Lua instructions between two count-hook calls.
inline constexpr int HookInstructions = 200;
// Count-hook calls a budget may make while the CPU limit is on.
inline constexpr int32_t CpuLimitCount = 100;
// Frames the stack holds; Lua's limit of nested C calls is reached first.
inline constexpr int MaxCallFrames = 512;
// Firmware loops on the stack: the firmware's own and the loop of one
// question (form.question asks one at a time).
inline constexpr int MaxFirmwareLoops = 2;

enum class FrameKind : uint8_t
{
    // The firmware's own code: the bottom frame, and a loop a call waits in.
    FirmwareLoop,
    // A pass of application calls: one CPU budget for all its calls.
    Pass,
    // One application's call in a pass: spends the pass's budget.
    PassCall,
    // One call of application code under a count of its own (callbacks).
    Call,
    // Loading an application's chunk.
    Load,
    // A finalizer, run as the code of the application that set it.
    Finalizer,
};

struct FrameStart
{
    FrameKind kind = FrameKind::Call;
    // The application (0: none; a loading one is not in the table yet).
    int32_t appId = 0;
    // Names the call in the margin line ("<app>: <call> used N ms of its M ms").
    const char* callName = "";
    // Start: loading and init, under the start budget (restarted here).
    BudgetKind budget = BudgetKind::Tick;
};

// What a popped frame's code did.
struct FrameEnd
{
    bool stopped = false;
    // What its budget used so far.
    std::chrono::nanoseconds used{0};
};

// Pushes a frame whose code runs on thread `L` (null for a firmware loop):
// the hook of `L` is set aside and the count hook installed. False (nothing
// pushed) when the stack is full: the code must not run.
bool pushFrame(lua_State* L, const FrameStart& start);
// Pops the top frame (never the bottom one) and puts back what it set aside.
// An application frame's unfinished output line ends with it.
FrameEnd popFrame();
// The top frame's code returned: from here on the firmware reports its
// outcome, which runs no check of the application.
void frameReturned();
// Frames above the bottom one.
int frameDepth();
// Drops frames above `depth` without touching Lua (after a long jump from a
// panic, whose state is given up).
void unwindFrames(int depth);
// Whether any frame above the bottom one is on the stack: Lua must not be
// closed, restarted or reloaded then.
bool callFramesOnStack();

// The application of the running frame: 0 for the firmware's own code.
int32_t runningAppId();
// Whether the running frame runs application code.
bool applicationCodeRuns();
// Whether the running frame's application was stopped (by either bound),
// caught or not.
bool runningFrameStopped();
// Whether the application `appId` was stopped.
bool appStopped(int32_t appId);

// Seconds that a wait of the running application code may still block (a
// tick at most, and what is left of its budget); -1 (no limit) outside
// application code.
double waitTimeLeft();
// A wait begins and ends: its time counts for the running frame's budget.
void noteWait(bool begins);

// Makes the Lua core's checks of C work and its choice of a message
// handler check the running frame, and starts the time budgets; once, when
// the state is made.
void installCallTimeCheck();

} // namespace lua_runtime
