#pragma once

#include "lua/LuaApp.h"
#include "lua/LuaCallFrames.h"

#include <chrono>
#include <cstdint>

struct lua_State;

// Every call from the firmware into application code: each runs in a frame
// of the call stack (LuaCallFrames.h), which gives it the CPU limit's count
// and its application's time budget; the report "Error in <file>: ..." of
// a failed call ("Script killed" after a stop by either bound) and the
// release of the failed application. Firmware thread only.

namespace lua_runtime {

// The application whose code the running frame runs, when it is in the
// table; null outside application code and while a chunk loads.
LuaApp* currentApp();
// Whether a pass of init calls completed since the state was created.
bool appsInitialised();

// Runs init (LuaAppInit), loop (LuaAppLoop) or destroy (LuaAppDestroy) of
// every application in ascending identifier order with one integer
// argument; loop and destroy only after a pass of init. All calls of a pass
// share one count of the CPU limit, the applications after one stopped a
// fresh one; each call draws on its application's time budget for the tick
// (for starting, in a pass of init). 0, or 3 when there is no state or Lua
// got disabled.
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

// What a call of application code is: its name in the margin line
// ("<app>: <call> used N ms of its M ms"), the budget it draws on, and
// whether it still runs once the end of Lua is pending (destroy).
struct CallKind
{
    const char* name;
    BudgetKind budget = BudgetKind::Tick;
    bool runsAtEnd = false;
};
// An application's init runs once, like its load.
inline constexpr CallKind InitCall{"init", BudgetKind::Start};

// A firmware tick starts `elapsed` after the last one: each application's
// budget is whole again. A pass of loop or destroy calls that no tick
// started since the last one starts one too (a pass run on its own, which
// takes no time).
void startTick(std::chrono::milliseconds elapsed);

// Whether the end of Lua is pending: a reload asked for, the power-off
// form, or Lua closing. Then no application call starts but destroy, and
// a question answers 0 at once, so the end is taken once the stack unwinds.
bool luaEndPending();
// Lua closes (its finalizers run) until set back.
void setLuaClosing(bool closing);

// Calls the function at `reference` of the application in a frame of its
// own. 0 (also when the function failed: see the application's status), 1
// when no application has the identifier, 3 when Lua is disabled.
int callAppFunction(int32_t appId, int reference, const CallKind& call, ArgumentPusher push,
                    void* context);
// The same with the arguments of a format, one letter each: 'S' bytes
// (pointer, 32-bit length), 'b' boolean, 'd' or 'i' integer, 'f' number
// (double), 's' text.
int callAppFunction(int32_t appId, int reference, const CallKind& call, const char* format, ...);

// The call of one application: its function at `reference` in a frame of
// `frame` (PassCall inside a pass, else Call), under a recovery point the
// caller set. `read` may be null.
void applicationCall(FrameKind frame, const CallKind& call, int position, int reference,
                     ArgumentPusher push, void* context, ResultReader read = nullptr);

// Reports the stop of an application and sets its status: "Error in
// <file>: Script killed" (killed), or "Error in <file>: not enough memory"
// (failed) when it went past its memory share (LuaPoolShare.h).
void reportAppStop(LuaApp& app);
// Reports a failed call of the running frame's application ("Error in
// <file>: ...", or "Script killed" after a stop) and sets its status.
void reportAppFailure(LuaApp& app, const char* message);

// Releases every registry reference of the application but its data table,
// then collects garbage. Labels and slot indexes stay.
void releaseApp(LuaApp& app);

// Forgets the init pass (closeLua).
void resetAppCalls();

} // namespace lua_runtime
