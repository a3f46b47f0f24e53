#include "lua/LuaLibraries.h"

#include "lua/LuaApi.h"
#include "lua/LuaFinalizers.h"
#include "lua/LuaSandbox.h"
#include "lua/SocketModules.h"

#include "lua.hpp"

extern "C" int luaopen_socket_core(lua_State* L);
extern "C" int luaopen_mime_core(lua_State* L);

namespace {

constexpr const char* DebuggerModule = "mobdebug";

const luaL_Reg libraries[] = {
    {"_G", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_IOLIBNAME, luaopen_io},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_UTF8LIBNAME, luaopen_utf8},
    {LUA_DBLIBNAME, luaopen_debug},
    {LUA_COLIBNAME, luaopen_coroutine},
    {LUA_OSLIBNAME, luaopen_os},
    {LUA_MATHLIBNAME, luaopen_math},
    {"system", luaopen_system},
    {"lcd", luaopen_lcd},
    {"form", luaopen_form},
    {"json", luaopen_json},
    {"gps", luaopen_gps},
    {"gpio", luaopen_gpio},
    {"serial", luaopen_serial},
    {nullptr, nullptr},
};

// Loads an embedded module (upvalue: its index in socketModules) and runs it
// with the arguments require passed, answering its one result.
int preloadChunkLoader(lua_State* L)
{
    const int arguments = lua_gettop(L);
    const EmbeddedModule& module =
        socketModules[static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)))];
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(module.bytes), module.size,
                         module.chunkName, "t") != LUA_OK)
        return lua_error(L);
    lua_insert(L, 1);
    lua_call(L, arguments, 1);
    return 1;
}

int missingDebugger(lua_State* L)
{
    return luaL_error(
        L, "module '%s' is not part of this emulator (the remote debugger is not included)",
        DebuggerModule);
}

} // namespace

extern "C" void luaL_openlibs(lua_State* L)
{
    for (const luaL_Reg* library = libraries; library->func; ++library) {
        luaL_requiref(L, library->name, library->func, 1);
        lua_pop(L, 1);
    }
    registerDirFunction(L);
    registerSocketPreloads(L);
    registerDebuggerPreload(L);
    applyLuaSandbox(L);
    watchFinalizersAndWaits(L);
}

void registerSocketPreloads(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    for (int i = 0; i < socketModuleCount; ++i) {
        lua_pushinteger(L, i);
        lua_pushcclosure(L, preloadChunkLoader, 1);
        lua_setfield(L, -2, socketModules[i].name);
    }
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 1);
}

void registerDebuggerPreload(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, missingDebugger);
    lua_setfield(L, -2, DebuggerModule);
    lua_pop(L, 1);
}
