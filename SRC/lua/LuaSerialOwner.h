#pragma once

#include "lua/LuaRuntime.h"

#include <cstdint>

// The application that holds the Lua serial port (UserSerialPort) and its
// receive callback. Firmware thread only.

namespace lua_runtime {

struct LuaSerialOwner
{
    int32_t appId = 0;                // 0 = none
    int callbackRef = LuaNoReference; // registry reference of the read callback
};

LuaSerialOwner& luaSerialOwner();

// Back to the start state: port closed, rings freed, opened flag and mode
// cleared, no owner, no callback (the serial library's opener).
void resetLuaSerialPort();

} // namespace lua_runtime
