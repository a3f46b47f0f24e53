#pragma once

#include <cstdint>

struct lua_State;

// Registry name of the metatable of "SwitchItem" userdata (7 bytes).
inline constexpr const char* SwitchItemMetatable = "SwitchItem";

// The number at the stack index as a 32-bit integer: integers as they are,
// other numbers rounded to the nearest integer (halves away from zero) and
// held to the 32-bit range. Saved values (pSave) and telemetry-log variables
// both store this, so 12.5 becomes 13 (a plain integer conversion would
// give 0 for it).
int32_t storedInteger(lua_State* L, int index);
