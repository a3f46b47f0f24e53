#pragma once

#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

// Lua's share of the firmware pool: the blocks of the Lua state and the
// blocks the firmware keeps for the applications' objects (image pixels,
// the outlines renderers keep). What the firmware keeps counts as the
// state's memory, so the collector runs as those objects grow. While an
// application call runs the share stays within LuaPoolCeiling; between the
// calls the firmware's own work in the state (pushing arguments, loading
// the stored values) may go FirmwareWorkRoom further. The rest of the pool
// is the firmware's: saves, reload, menus, fonts and pictures.
//
// Firmware thread only.

inline constexpr uint64_t LuaPoolCeiling = uint64_t{5} << 20;
inline constexpr uint64_t FirmwareWorkRoom = uint64_t{256} << 10;

// Bytes of the pool Lua holds.
uint64_t luaPoolShare();

// For the allocator: whether the state may take `bytes` more.
bool luaPoolMayGrow(std::size_t bytes);
// For the allocator: the state's blocks took (or gave back) `change` bytes.
void luaPoolStateChanged(int64_t change);
// The state is closed: it holds nothing any more.
void luaPoolStateClosed();

// Whether `bytes` more fit the share, after a full collection when they do
// not yet (finalizers may run).
bool luaPoolMakeRoom(lua_State* L, uint64_t bytes);
// Whether the share is within its bound (as luaPoolMakeRoom(L, 0)).
bool luaPoolWithinBound(lua_State* L);

// Counts bytes the firmware keeps for an object of the state on the C
// runtime heap (or gave back) as the state's memory; not in the share.
void countRuntimeHeapBytes(lua_State* L, int64_t change);

// Adds what work() took from the pool (or gave back) to the share and
// tells the collector. work() must not call into Lua.
void chargeKeptBytes(lua_State* L, int64_t change);
template <class Work> void luaPoolKeep(lua_State* L, Work&& work)
{
    const uint64_t before = heapUsedSize(firmwarePool());
    work();
    chargeKeptBytes(L, static_cast<int64_t>(heapUsedSize(firmwarePool()) - before));
}
