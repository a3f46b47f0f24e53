#pragma once

#include "lua/LuaCallClock.h"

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
// thread its code runs on, its time bound (LuaCallClock.h), its wait
// deadline and its stop. Pushing a frame sets the running one aside exactly;
// popping puts it back exactly, so no nested call gives its caller a fresh
// count, forgets a stop or charges its time to an application that did not
// run it.
//
// A frame of the same application directly above another (a change callback
// inside a print callback, a finalizer of the application whose call
// allocated) goes on with that frame's time, wait deadline and stop: what it
// does is its caller's work, and its stop ends its caller too. The bottom
// frame is the firmware's own loop; the firmware loop a call waits in is a
// frame of the same kind, so the firmware's ticks and frames there are
// nobody's time. Firmware thread only.

namespace lua_runtime {

// Count-hook calls of the running budget (system.getCPU).
extern int32_t luaHookCount;

// Lua instructions between two count-hook calls.
inline constexpr int HookInstructions = 200;
// Count-hook calls a budget may make while the CPU limit is on.
inline constexpr int32_t CpuLimitCount = 100;
// How long the waits of application code may block from the start of its
// tick: one firmware tick.
inline constexpr std::chrono::milliseconds WaitTimeLimit{20};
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
    // One call of application code under a budget of its own (callbacks).
    Call,
    // Loading an application's chunk.
    Load,
    // A finalizer, run as the code of the application that set it.
    Finalizer,
};

// What a frame may still use: carried from one frame to the next for the
// finalizers of one owner.
struct FrameBudget
{
    int32_t count = 0;
    // Instructions left before the next count-hook call (0: a full count).
    int hookLeft = 0;
    bool stopped = false;
    // Whether the margin line was written for this budget.
    bool marginLogged = false;
    CallClock clock;
};

struct FrameStart
{
    FrameKind kind = FrameKind::Call;
    // The application (0: none; a loading one is not in the table yet).
    int32_t appId = 0;
    // Names the call in the margin line ("<app>: <call> used N ms of its M ms").
    const char* callName = "";
    std::chrono::nanoseconds limit = CallTimeLimit;
};

// What a popped frame's code did.
struct FrameEnd
{
    bool stopped = false;
    // The time it used (for a frame that went on with its caller's time:
    // what both used so far).
    std::chrono::nanoseconds used{0};
};

// Pushes a frame whose code runs on thread `L` (null for a firmware loop):
// the hook of `L` is set aside and the count hook installed. A `carried`
// budget is where the frame starts and what it leaves behind. False (nothing
// pushed) when the stack is full: the code must not run.
bool pushFrame(lua_State* L, const FrameStart& start, FrameBudget* carried = nullptr);
// Pops the top frame (never the bottom one) and puts back what it set aside.
FrameEnd popFrame();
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
// Whether the running frame was stopped (by either bound), caught or not.
bool runningFrameStopped();
// The firmware loop that runs now (0: the firmware's own, 1: a question's)
// and the count of its top-level entries (a pass, call or load it starts),
// so that the finalizers of one owner share one budget from one entry of
// their loop to the next: what a nested loop starts leaves the budgets of
// the loop below as they were.
struct FinalizerScope
{
    int loop = 0;
    uint32_t generation = 0;
};
FinalizerScope finalizerScope();

// Seconds that a wait of the running application code may still block (the
// rest of its tick); -1 (no limit) outside application code.
double waitTimeLeft();
// A wait begins and ends: its time counts for the running frame.
void noteWait(bool begins);

// Makes the Lua core's checks of C work (lua_cwork) check the running
// frame; once, when the state is made.
void installCallTimeCheck();

} // namespace lua_runtime
