#pragma once

#include <cstdint>

struct lua_State;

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
