#pragma once

struct lua_State;

// Finalizers ("__gc") of application tables and the waits of LuaSocket.
// setmetatable notes the application that gives a table a finalizer (its
// owner: the running application, also while its chunk loads). Every
// finalizer runs in a frame of its owner (LuaCallFrames.h), whichever call
// or collection it interrupts: interrupting its owner's own call, it goes
// on with that call's time and stop; otherwise the owner's finalizers share
// one budget from one top-level entry to the next, and the interrupted
// call's time is set aside. A stop or error of a finalizer is reported as
// its owner's failure ("Error in <file>: ...", its status set), or as
// "Error in finalizer: ..." when it has none, and never reaches the panic
// handler; the finalizers of an owner that no longer runs stop at once,
// unreported. LuaSocket's sleeps and waits are cut to the rest of the
// running application code's tick and counted as its time (waitTimeLeft,
// noteWait).
void watchFinalizersAndWaits(lua_State* L);
