#pragma once

struct lua_State;

// The limits of what Lua code may reach, applied once the libraries are open:
// - application paths (loadfile, dofile, require, package.searchpath, and the
//   io and dir libraries through luaCheckAppPath) stay inside the working
//   folder: absolute paths, drive letters and ".." are refused with a Lua
//   error, and files are read through the firmware's file layer;
// - precompiled chunks load only from chunk files (.lc, .lc2) under ./Apps,
//   which the io library never creates, writes or renames to; they run
//   unchecked, like a native program, and each load is logged; `load`
//   accepts text chunks only;
// - `os` keeps clock, date, time and difftime; `debug` keeps traceback and
//   getinfo (whose records of stack levels hold no function value) unless
//   the settings' debug mode ("Dbg") is 1;
// - no native module is loaded: package.cpath is empty whatever LUA_CPATH
//   says, and package.loadlib answers that dynamic libraries are not enabled.
void applyLuaSandbox(lua_State* L);

// True for the name of a precompiled chunk file (extension lc or lc2, any
// case), judged on the path the file layer opens ("Apps/x.lc/." and
// "Apps//x.LC" are chunk files).
bool luaIsChunkFile(const char* path);

// True for a path an application may use: relative to the working folder
// (not empty, no leading '/') and not refused by the file layer's name rules.
bool luaIsAppPath(const char* path);
// Raises a Lua error for a path luaIsAppPath refuses; answers the path
// otherwise.
const char* luaCheckAppPath(lua_State* L, const char* path);

// Loads a chunk file through the file layer (`mode` as for load; binary
// chunks only under ./Apps) and pushes the function, or pushes the error
// message and answers the load's error status. Raises an error for a path
// that leaves the working folder.
int luaLoadAppFile(lua_State* L, const char* path, const char* mode);
