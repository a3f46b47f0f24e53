#include "lua/LuaFinalizers.h"

#include "lua/LuaAppCalls.h"

#include "lua.hpp"

extern "C" {
// LuaSocket's limit on blocking and its report of waits (timeout.c).
extern double (*socket_timeleft)(void);
extern void (*socket_waiting)(int begins);
// Runs every finalizer through the embedder (lgc.c).
// roads: allow void-notification - the Lua core's own callback signature
extern int (*lua_gcfinalizer)(lua_State* L, int (*call)(lua_State* L, void* object), void* object);
}

namespace {

using namespace lua_runtime;

// Registry table: table with a finalizer -> appID of the application that
// set it (weak keys).
constexpr const char* FinalizerOwners = "finalizerOwners";

extern "C" double socketTimeLeft(void)
{
    return waitTimeLeft();
}

extern "C" void socketWaiting(int begins)
{
    noteWait(begins != 0);
}

// Whether the metatable at argument 2 has a "__gc" field, as the collector
// looks for it.
bool givesFinalizer(lua_State* L)
{
    if (lua_type(L, 2) != LUA_TTABLE)
        return false;
    lua_pushliteral(L, "__gc");
    const bool finalized = lua_rawget(L, 2) != LUA_TNIL;
    lua_pop(L, 1);
    return finalized;
}

// setmetatable(table, metatable) of the base library and, in debug mode,
// debug.setmetatable(value, metatable): notes the calling application as
// the owner of a table or userdata that gets a finalizer, before the
// metatable is set (so no finalizer is ever set without its owner), then
// runs the original in this frame, so that it returns and reports exactly
// as the original.
int ownedSetmetatable(lua_State* L)
{
    const int32_t owner = runningAppId();
    const int type = lua_type(L, 1);
    if (owner != 0 && (type == LUA_TTABLE || type == LUA_TUSERDATA) && givesFinalizer(L)) {
        if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, owner);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// The application that gave the object at the top of the stack its
// finalizer (the table's or the loading one), or 0 when none did.
int32_t finalizerOwner(lua_State* L)
{
    if (!lua_checkstack(L, 2))
        return 0;
    int32_t owner = 0;
    if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, -2) == LUA_TNUMBER)
            owner = static_cast<int32_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owner;
}

// Whether the finalizer at -2 of the object at -1 is the release of a C
// object (a file, a listing, a picture, a socket, a renderer): a C function
// of a userdata, which only the libraries make.
bool isRelease(lua_State* L)
{
    return lua_type(L, -1) == LUA_TUSERDATA && lua_iscfunction(L, -2);
}

// Runs one finalizer (the finalized object at -1, its function below) as
// its owner's code in a frame of its own; the interrupted frame is set
// aside and put back exactly. The finalizers of an owner that was stopped,
// failed or is no longer loaded (its load failed) are dropped uncalled, so
// none of its code runs again, except releases of C objects: they always
// run (any Lua code they reach is stopped at once).
// roads: allow void-notification - the Lua core's own callback signature
extern "C" int runFinalizer(lua_State* L, int (*call)(lua_State* L, void* object), void* object)
{
    const int32_t ownerId = finalizerOwner(L);
    LuaApp* owner = appRecord(ownerId);
    if (appStopped(ownerId) || (ownerId != 0 && (!owner || owner->status != AppRunning))) {
        // A stop that came after the owner's last check is reported here.
        if (owner && owner->status == AppRunning)
            reportAppStop(*owner);
        if (!isRelease(L)) {
            lua_pop(L, 2);
            return LUA_OK;
        }
    }
    const bool framed = pushFrame(L, {FrameKind::Finalizer, ownerId, "finalizer"});
    const int status = call(L, object);
    if (framed)
        popFrame();
    return status;
}

// The failed finalizer's message at -2 and its object at -1, inside
// runFinalizer; raises nothing and runs no check of the finalizer.
extern "C" void reportFinalizerError(lua_State* L)
{
    frameReturned();
    const char* message = lua_tostring(L, -2);
    if (LuaApp* owner = appRecord(runningAppId())) {
        if (owner->status == AppRunning)
            reportAppFailure(*owner, message);
    } else {
        lua_writestringerror("Error in finalizer: %s\n",
                             runningFrameStopped() ? "Script killed" : (message ? message : ""));
    }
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
    lua_getglobal(L, "debug");
    if (lua_getfield(L, -1, "setmetatable") == LUA_TFUNCTION) {
        lua_pushcclosure(L, ownedSetmetatable, 1);
        lua_setfield(L, -2, "setmetatable");
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_gcerror = reportFinalizerError;
    lua_gcfinalizer = runFinalizer;
    socket_timeleft = socketTimeLeft;
    socket_waiting = socketWaiting;
}
