/*
 * Sets up the libraries a Lua state starts with. luaL_openlibs opens the table of libraries first,
 * and the steps after it add to what those openers left behind: preload loaders go into the
 * registry's preload table, and os.setlocale is replaced inside the os table. The loaders run only
 * when a script requires their module, so registering them loads no module code.
 */
#include "lua/LuaLibraries.h"

#include "lua/LuaApi.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaDescriptors.h"
#include "lua/LuaFinalizers.h"
#include "lua/LuaSandbox.h"
#include "lua/SocketModules.h"

#include <cstring>

#include "lua.hpp"

extern "C" int luaopen_socket_core(lua_State* L);
extern "C" int luaopen_mime_core(lua_State* L);

namespace {

constexpr const char* DebuggerModule = "mobdebug";
// The locale Lua sees: the process's own is never changed by applications.
constexpr const char* LuaLocale = "C";
const char* const localeCategories[] = {"all",     "collate", "ctype", "monetary",
                                        "numeric", "time",    nullptr};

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
    // Counted before the chunk is pushed, so that the chunk itself is not taken for an argument.
    const int arguments = lua_gettop(L);
    const EmbeddedModule& module =
        socketModules[static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)))];
    // Mode "t" accepts source text only, so a precompiled chunk fails to load. On failure the
    // message is on top of the stack, where lua_error takes it from.
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(module.bytes), module.size,
                         module.chunkName, "t") != LUA_OK)
        return lua_error(L);
    // lua_call expects the function below its arguments: with two arguments the stack a, b, chunk
    // becomes chunk, a, b.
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

// os.setlocale([locale [, category]]): a query, "C" and "" (the native
// locale, which is "C" here) answer "C"; any other locale answers nil.
// Nothing changes.
int querySetlocale(lua_State* L)
{
    const char* locale = luaL_optstring(L, 1, nullptr);
    // Called for its check alone: an unknown category raises an error, while a missing one counts
    // as "all".
    luaL_checkoption(L, 2, "all", localeCategories);
    if (locale && *locale && std::strcmp(locale, LuaLocale) != 0)
        lua_pushnil(L);
    else
        lua_pushstring(L, LuaLocale);
    return 1;
}

} // namespace

extern "C" void luaL_openlibs(lua_State* L)
{
    for (const luaL_Reg* library = libraries; library->func; ++library) {
        // The last argument makes the library a global too; the call also leaves the module on the
        // stack, hence the pop.
        luaL_requiref(L, library->name, library->func, 1);
        lua_pop(L, 1);
    }
    registerDirFunction(L);
    registerSocketPreloads(L);
    registerDebuggerPreload(L);
    applyLuaSandbox(L);
    watchFinalizersAndWaits(L);
    lua_runtime::installCallTimeCheck();
    registerQuerySetlocale(L);
}

void registerQuerySetlocale(lua_State* L)
{
    // Needs the os table to exist already, since setting a field on nil would raise an error.
    lua_getglobal(L, LUA_OSLIBNAME);
    lua_pushcfunction(L, querySetlocale);
    lua_setfield(L, -2, "setlocale");
    lua_pop(L, 1);
}

void registerSocketPreloads(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    for (int i = 0; i < socketModuleCount; ++i) {
        // The loader gets the index as its upvalue, so one C function serves every embedded
        // module.
        lua_pushinteger(L, i);
        lua_pushcclosure(L, preloadChunkLoader, 1);
        lua_setfield(L, -2, socketModules[i].name);
    }
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 1);
    boundSocketDescriptors();
}

void registerDebuggerPreload(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, missingDebugger);
    lua_setfield(L, -2, DebuggerModule);
    lua_pop(L, 1);
}
