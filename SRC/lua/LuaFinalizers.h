#pragma once

struct lua_State;

// Finalizers ("__gc") of application tables and the time C work may block.
// setmetatable notes the application that gives a table a finalizer (its
// owner). Every finalizer runs as its owner's code, whichever call or
// collection it interrupts: the owner is the current application (so what
// the finalizer gives a finalizer is the owner's too) and the owner's
// finalizers share one CPU budget per pass or call of applications; the
// interrupted call's budget, stop and current application come back
// unchanged. A stop or error of a finalizer is reported as its owner's
// failure ("Error in <file>: ...", its status set), or as "Error in
// finalizer: ..." when it has none, and never reaches the panic handler; the
// finalizers of an owner that no longer runs stop at once, unreported.
// LuaSocket's sleeps and waits are cut to the running budget's time
// (cpuTimeLeft, LuaAppCalls.h).
void watchFinalizersAndWaits(lua_State* L);
