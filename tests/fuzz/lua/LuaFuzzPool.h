#pragma once

// The Lua target's arguments and functions. The pool is a fixed set of named
// values, each made by a Lua expression on its first use in a state and kept
// in the registry for the rest of that state; the functions are every C
// function an application reaches, found once per process by walking the
// loaded libraries and the metatables of the pool's userdata.
//
// An argument token is a number ("-1", "1e30"), a text in quotes, a form
// key (":newModel"; an unknown one picks a key of the form table by its
// hash), "r1" or "r2" (the kept results), "callback" (the input's callback
// function), "new" (a new empty table each time) or a pool name ("gps",
// "nan", "CpuLimit", "setpause"); any other name picks a pool value by its
// hash.

#include <string>

struct lua_State;

namespace lua_fuzz {

// Registry field of the pool's table in the running state: "made" (the
// values made so far), "r1", "r2", "callback" and the chunk steps'
// functions live in it.
inline constexpr const char* PoolCache = "fuzz.pool";

// Makes the pool's table unless the state has one; false when it was there.
bool ensurePool(lua_State* L);
// Pushes the pool's table.
void pushPool(lua_State* L);

void pushArgument(lua_State* L, const std::string& token);

// Lists the functions once per process (the first call); with RCE_FUZZ_LIST
// set, prints them.
void listTargetsOnce(lua_State* L);
// Pushes the function a step's head names ("string.rep", "tcp:settimeout"),
// or one picked by its hash; nil when it is gone from this state.
void pushTarget(lua_State* L, const std::string& head);

} // namespace lua_fuzz
