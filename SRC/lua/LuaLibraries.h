#pragma once

struct lua_State;

// The library set of the applications' state. luaL_openlibs (declared by
// lualib.h) opens, in this order and each as a global of its name: _G,
// package, table, io (the device io library), string, utf8, debug,
// coroutine, os, math, system, lcd, form, json, gps, gpio, serial; then the
// global function dir, the LuaSocket and MIME preloads and the debugger
// preload, applies the sandbox (lua/LuaSandbox.h) and adds the query-only
// os.setlocale. bit32 is not opened.

// package.preload loaders of "socket.core", LuaSocket's Lua modules and
// "mime.core"; sockets count as the applications' descriptors.
void registerSocketPreloads(lua_State* L);
// os.setlocale, which answers queries and accepts "C" and "" but never
// changes the process's locale; any other locale answers nil.
void registerQuerySetlocale(lua_State* L);
// The remote debugger ("mobdebug") is not built in: its preload raises an
// error that says so.
void registerDebuggerPreload(lua_State* L);
