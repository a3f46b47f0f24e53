#pragma once

#include "lua.hpp"

#include <cstddef>

// Text arguments of the drawing and form functions. Drawing, measuring or
// keeping a text counts as C work of the steps a glyph costs per byte
// (lua_cwork), added before the work, so that a loop over long texts is
// stopped at the time bound instead of holding the firmware.

// Argument `arg` as a text (a number is converted, as luaL_checkstring does).
const char* luaCheckText(lua_State* L, int arg);
// The same; `fallback` when the argument is absent or nil.
const char* luaOptText(lua_State* L, int arg, const char* fallback);
// Counts a text of `bytes` read another way (a table field).
void luaChargeText(lua_State* L, std::size_t bytes);
