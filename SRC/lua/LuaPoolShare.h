#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// Lua's part of the firmware pool, counted per owner. Every block of the
// state carries its owner in its header (FirmwareHeap's owners): the
// application whose code (a call, a finalizer, its chunk while it loads)
// allocated it or last made it grow, or the state itself for what the
// firmware's own code allocates in it (the libraries, what it pushes
// between calls) and for the table of short strings that all code shares.
// The blocks the firmware keeps for an application's objects (image pixels,
// the outlines renderers keep) count to the application whose call made
// them, and as the state's memory for the collector. A block's bytes go
// back to its owner when it is freed, whoever frees it.
//
// Each application is sure of a share of LuaPoolCeiling: half of
// LuaPoolCeiling / n, n being the number of applications the model lists
// (at least one, at most ten; more once more are loaded). It may hold more
// while the ceiling keeps room for every other application to reach its
// share, so one large application beside small ones holds what they leave
// (alone, the whole ceiling). An allocation past that is refused; when the
// emergency collection that follows leaves too little room, the
// application is stopped with "not enough memory". The others keep their
// shares, and the rest of the pool is the firmware's (saves, reload,
// menus, fonts, pictures). Code of no application (the release of a C
// object) and what the firmware keeps for objects outside an application's
// code may take Lua's blocks, all owners together, up to LuaPoolCeiling;
// the firmware's own work in the state is bounded by what it does.
//
// Firmware thread only.

inline constexpr uint64_t LuaPoolCeiling = uint64_t{5} << 20;

// A new state is made: its blocks are counted from now on, shared as
// among one application.
void luaPoolStateOpened();
// The state is closed: it holds nothing any more.
void luaPoolStateClosed();
// The ceiling is shared among at least `applications` (at most ten).
void luaPoolShareAmong(int applications);

// The application whose code runs now (0: code of none).
void luaPoolCountTo(int32_t appId);

// The allocator of the state: resizes `block`, which holds `held` bytes
// (null: a new block), to `size` bytes (0 frees), counted to its owner;
// null when refused.
void* luaPoolResize(lua_State* L, void* block, std::size_t held, std::size_t size);

// Bytes of the pool Lua holds, all owners together.
uint64_t luaPoolShare();
// Bytes an application holds, and the share each application is sure of.
uint64_t luaAppMemory(int32_t appId);
uint64_t luaAppShare();
// Whether the application was stopped for going past its share.
bool luaAppOutOfMemory(int32_t appId);
// The application loads anew: an earlier stop for memory is forgotten.
void luaAppMemoryRestarts(int32_t appId);

// Whether the running application may keep `bytes` more (other code: Lua's
// blocks all together), after a full collection when it may not yet
// (finalizers may run).
bool luaPoolMakeRoom(lua_State* L, uint64_t bytes);
// Whether the running application holds no more than its share (as
// luaPoolMakeRoom(L, 0)).
bool luaPoolWithinBound(lua_State* L);

// Counts bytes the firmware keeps for an object of the state on the C
// runtime heap (or gave back) as the state's memory; in no share.
void countRuntimeHeapBytes(lua_State* L, int64_t change);

// Counts what work() takes from the pool (or gives back) to the running
// application, and as the state's memory for the collector. work() must
// not call into Lua.
uint64_t startKeeping();
void endKeeping(lua_State* L, uint64_t usedBefore);
template <class Work> void luaPoolKeep(lua_State* L, Work&& work)
{
    const uint64_t before = startKeeping();
    work();
    endKeeping(L, before);
}
