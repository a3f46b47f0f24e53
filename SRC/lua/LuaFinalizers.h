#pragma once

struct lua_State;

// Finalizers ("__gc") of application tables and the time C work may block.
// setmetatable notes the application that gives a table a finalizer; an
// error raised by a finalizer is reported as that application's failure
// ("Error in <file>: ...", its status set) and never reaches the panic
// handler, whichever collection ran it. LuaSocket's sleeps and waits are cut
// to the calling application's time (cpuTimeLeft, LuaAppCalls.h).
void watchFinalizersAndWaits(lua_State* L);
