#pragma once

// The two services callApps runs before each pass: the Lua serial port's
// receive callback and the device answers addressed to applications.
// Firmware thread only.

namespace lua_runtime {

void pollLuaSerial();
void dispatchDeviceReplies();

} // namespace lua_runtime
