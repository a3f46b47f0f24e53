#pragma once

struct lua_State;

// Finalizers ("__gc") of application tables and the waits of LuaSocket.
// setmetatable, and debug.setmetatable in debug mode, note the application
// that gives a table or userdata a finalizer (its owner: the running
// application, also while its chunk loads). Every finalizer runs in a frame
// of its owner (LuaCallFrames.h), whichever call or collection it
// interrupts, on its owner's budget for the tick. A stop or error of a
// finalizer is reported as its owner's failure ("Error in <file>: ...", its
// status set), or as "Error in finalizer: ..." when it has none (the
// release of a C object), and never reaches the panic handler; the
// finalizers of an owner that was stopped, failed or is no longer loaded
// are dropped uncalled. LuaSocket's sleeps and waits
// are cut to what is left of the running application's budget and counted
// in it (waitTimeLeft, noteWait).
void watchFinalizersAndWaits(lua_State* L);
