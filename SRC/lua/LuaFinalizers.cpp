#include "lua/LuaFinalizers.h"

#include "lua/LuaAppCalls.h"

#include "lua.hpp"

extern "C" {
// LuaSocket's limit on blocking (timeout.c).
extern double (*socket_timeleft)(void);
}

namespace {

using namespace lua_runtime;

// Registry table: table with a finalizer -> appID of the application that
// set it (weak keys).
constexpr const char* FinalizerOwners = "finalizerOwners";

extern "C" double socketTimeLeft(void)
{
    return cpuTimeLeft();
}

// Whether the metatable of the value at `index` has a "__gc" field.
bool hasFinalizer(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return false;
    lua_pushliteral(L, "__gc");
    const bool finalized = lua_rawget(L, -2) != LUA_TNIL;
    lua_pop(L, 2);
    return finalized;
}

// setmetatable(table, metatable): the base library's, run in this frame so
// that it returns and reports exactly as the original; notes the calling
// application as the owner of a table that gets a finalizer.
int ownedSetmetatable(lua_State* L)
{
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    const LuaApp* app = currentApp();
    if (app && lua_istable(L, 1) && hasFinalizer(L, 1)) {
        if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, app->appId);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return results;
}

// The failed finalizer's message at -2 and its object at -1; raises nothing.
extern "C" void reportFinalizerError(lua_State* L)
{
    LuaApp* owner = nullptr;
    if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, -2) == LUA_TNUMBER)
            owner = findApp(static_cast<int32_t>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!owner)
        owner = currentApp();
    const char* message = lua_tostring(L, -2);
    if (owner)
        reportAppFailure(*owner, message);
    else
        lua_writestringerror("Error in finalizer: %s\n", message ? message : "");
}

} // namespace

void watchFinalizersAndWaits(lua_State* L)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, FinalizerOwners);
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, ownedSetmetatable, 1);
    lua_setglobal(L, "setmetatable");
    lua_gcerror = reportFinalizerError;
    socket_timeleft = socketTimeLeft;
}
