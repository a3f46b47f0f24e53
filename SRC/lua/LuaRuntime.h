#pragma once

#include "lua/LuaRecovery.h"

#include <cstddef>
#include <cstdint>

// The one Lua 5.3 state of the applications (the device build: 32-bit
// integers and floats, the extra type tags "rotable" 2 and "lightfunction" 3,
// 4-byte sizes in precompiled chunks, load mode "c"), its memory on the
// firmware heap, and the recovery points of every entry into Lua. Firmware
// thread only.
//
// The firmware reaches these through restartLua / closeLua / isLuaRunning
// (model/system/LuaServices.h, gui/SystemServices.h) once installLuaRuntime()
// has installed the runtime.

namespace lua_runtime {

// Closes Lua, then, unless Lua is disabled, creates a new state over the
// firmware heap with the panic handler and opens the libraries under a
// recovery point. A failed creation prints "Lua disabled!" and disables Lua.
// Refused (and logged) while a call frame is on the stack.
void restart();
// Runs every application's destroy, closes the state under a recovery point
// (finalisers run) and drops the applications' device requests. Refused
// (and logged) while a call frame is on the stack.
void close();
// Counts the states closed so far: a registry reference taken under another
// count belongs to a closed state and must not be released.
uint32_t stateGeneration();

} // namespace lua_runtime

// The panic handler: prints "LUA: error in call(<message>)" and jumps to the
// innermost recovery point.
int luaPanic(lua_State* L);
// The allocator: the firmware heap within Lua's share of it
// (lua/LuaPoolShare.h); a new size of 0 frees.
void* luaPoolAlloc(void* userData, void* block, std::size_t oldSize, std::size_t newSize);

// Full garbage collection under a recovery point; with the memory report on,
// prints "GC Use: <bytes>B" (standard output and desktop log) when the use
// changed since the last report. When the allocator was not called since
// the last collection, the heap cannot have grown and the collection is
// skipped, but never more than IdleCollectionSkips times in a row, so
// objects dropped without allocating are still finalised within a second.
inline constexpr uint32_t IdleCollectionSkips = 49;
void reportLuaMemory();
bool isMemoryReportEnabled();
void setMemoryReportEnabled(bool on);

// Releases a registry reference; nothing for LuaNoReference.
void luaUnref(int reference);

// The registry reference "none".
inline constexpr int LuaNoReference = -2;
