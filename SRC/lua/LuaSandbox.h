#pragma once

struct lua_State;

// The limits of what Lua code may reach, applied once the libraries are open:
// - application paths (loadfile, dofile, require, package.searchpath, and the
//   io and dir libraries through luaCheckAppPath) stay inside the working
//   folder: absolute paths, drive letters and ".." are refused with a Lua
//   error, and files are read through the firmware's file layer;
// - precompiled chunks load only from files under ./Apps (the chunk header
//   is checked by the loader); `load` accepts text chunks only;
// - `os` keeps clock, date, time and difftime; `debug` keeps traceback and
//   getinfo unless the settings' debug mode ("Dbg") is 1;
// - no native module is loaded: package.cpath is empty whatever LUA_CPATH
//   says, and package.loadlib answers that dynamic libraries are not enabled.
void applyLuaSandbox(lua_State* L);

// Raises a Lua error for a path that leaves the working folder; answers the
// path otherwise.
const char* luaCheckAppPath(lua_State* L, const char* path);

// Loads a chunk file through the file layer (`mode` as for load; binary
// chunks only under ./Apps) and pushes the function, or pushes the error
// message and answers the load's error status. Raises an error for a path
// that leaves the working folder.
int luaLoadAppFile(lua_State* L, const char* path, const char* mode);
