#pragma once

#include "lua.hpp"

#include <cstddef>

// Text arguments of the drawing and form functions. Drawing, measuring or
// keeping a text costs the running CPU budget one step per byte, charged
// before the work, so a huge text stops its application instead of the
// firmware.

// Argument `arg` as a text (a number is converted, as luaL_checkstring does).
const char* luaCheckText(lua_State* L, int arg);
// The same; `fallback` when the argument is absent or nil.
const char* luaOptText(lua_State* L, int arg, const char* fallback);
// Charges a text of `bytes` read another way (a table field).
void luaChargeText(lua_State* L, std::size_t bytes);
