#pragma once

#include "lua.hpp"

// Integer arguments of the firmware's own libraries (system, lcd, form, gps,
// gpio, serial, io, crc): published applications pass computed values such
// as `(310 - w) / 2`, so any number is taken and a non-integral one is
// truncated toward zero, as a C cast does. NaN reads as 0; infinities and
// values beyond the integer range are held to its ends. A value that is no
// number (nor a text that converts to one) raises Lua's standard argument
// error. Lua's own libraries keep their rules.

// The number truncated toward zero and held to the integer range.
lua_Integer truncateToInteger(lua_Number value);
// Argument `arg` as an integer.
lua_Integer luaCheckTruncatedInteger(lua_State* L, int arg);
// Argument `arg` as an integer; `fallback` when it is absent or nil.
lua_Integer luaOptTruncatedInteger(lua_State* L, int arg, lua_Integer fallback);
// The value at `index` as an integer; `isNumber` (may be null) tells whether
// it was a number or a text that converts to one (else the result is 0).
lua_Integer luaToTruncatedInteger(lua_State* L, int index, int* isNumber = nullptr);
