#include "lua/LuaPoolShare.h"

#include "lua/LuaAppCalls.h"

#include "lua.hpp"

namespace {

// Pool bytes of the state's blocks and of the objects kept for it.
uint64_t stateBytes = 0;
uint64_t keptBytes = 0;

uint64_t currentBound()
{
    return lua_runtime::applicationCodeRuns() ? LuaPoolCeiling : LuaPoolCeiling + FirmwareWorkRoom;
}

void addTo(uint64_t& counter, int64_t change)
{
    const uint64_t released = static_cast<uint64_t>(-change);
    counter = change >= 0 ? counter + static_cast<uint64_t>(change)
                          : (released < counter ? counter - released : 0);
}

} // namespace

uint64_t luaPoolShare()
{
    return stateBytes + keptBytes;
}

bool luaPoolMayGrow(std::size_t bytes)
{
    return luaPoolShare() + bytes <= currentBound();
}

void luaPoolStateChanged(int64_t change)
{
    addTo(stateBytes, change);
}

void luaPoolStateClosed()
{
    stateBytes = 0;
    keptBytes = 0;
}

bool luaPoolMakeRoom(lua_State* L, uint64_t bytes)
{
    if (luaPoolShare() + bytes > currentBound())
        lua_gc(L, LUA_GCCOLLECT, 0);
    return luaPoolShare() + bytes <= currentBound();
}

bool luaPoolWithinBound(lua_State* L)
{
    return luaPoolMakeRoom(L, 0);
}

void countRuntimeHeapBytes(lua_State* L, int64_t change)
{
    if (change != 0)
        lua_gc(L, LUA_GCEXTERNAL, static_cast<int>(change));
}

void chargeKeptBytes(lua_State* L, int64_t change)
{
    addTo(keptBytes, change);
    countRuntimeHeapBytes(L, change);
}
