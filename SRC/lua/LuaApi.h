#pragma once

struct lua_State;
struct luaL_Reg;

// Registration of the device Lua API: the library openers, the global
// constants and the userdata metatables (registry names "SwitchItem",
// "ImageData", "Renderer", "GpsData", "GpsPoint" and "LuaDir"). The device
// io library is luaopen_io (declared by lualib.h).
// Each opener adds its library's functions (lua/LuaLibraryFunctions.h).

// Each opener returns its library table.
int luaopen_system(lua_State* L); // also sets the 47 global constants
int luaopen_lcd(lua_State* L);    // width and height 334
int luaopen_form(lua_State* L);
int luaopen_json(lua_State* L); // encode and decode from lua-cjson
int luaopen_gps(lua_State* L);
int luaopen_gpio(lua_State* L);
int luaopen_serial(lua_State* L);

// luaL_newmetatable for a userdata type: a new metatable also gets a
// "__metatable" field, so applications can neither read nor change it and
// no userdata can be made to look like another kind.
void newProtectedMetatable(lua_State* L, const char* name);

// Gives the metatable on top of the stack an "__index" that answers the
// named methods and nothing else: the method table is not a value an
// application can reach, so it can neither read the metatable through it
// nor replace a method for everyone.
void setProtectedMethods(lua_State* L, const luaL_Reg* methods);

// The global function dir(path): iterates over a folder of the working
// folder, answering name, "folder" or "file", and size per entry.
void registerDirFunction(lua_State* L);

// The Lua grid of the lcd library.
inline constexpr int LuaLcdSize = 334;
