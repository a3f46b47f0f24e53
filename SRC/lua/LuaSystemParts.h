#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lua.hpp"

// The parts of the system library that addSystemInfoFunctions adds besides
// its own information, message, vario, vibration and sound functions. Each
// adds its functions to the library table at the top of the stack.

// getInputs, getInputsVal, getSwitchInfo, createSwitch, getServos,
// getRawIMU and getIMU.
void addSystemInputFunctions(lua_State* L);
// getSensors, getSensorByID, getSensorValueByID, getDevices and
// getDeviceInfo.
void addSystemSensorFunctions(lua_State* L);
// getProperty and setProperty.
void addSystemPropertyFunctions(lua_State* L);

// Control and output values (-4000..4000) as the Lua API hands them (-1..1).
inline constexpr float LuaControlScale = 4000.0f;

// Writes one status line to standard output and flushes it.
void printStatusLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number limited to -1..1; NaN counts as 0.
inline lua_Number clampToUnit(lua_Number value)
{
    return std::isnan(value) ? 0 : std::clamp<lua_Number>(value, -1, 1);
}

// Fields of the table at the top of the stack.
inline void setIntegerField(lua_State* L, const char* name, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}
inline void setNumberField(lua_State* L, const char* name, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}
inline void setStringField(lua_State* L, const char* name, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, name);
}
inline void setBooleanField(lua_State* L, const char* name, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, name);
}
