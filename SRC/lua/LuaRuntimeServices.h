#pragma once

// Puts the Lua runtime behind the firmware's Lua calls (isLuaRunning,
// restartLua, scanApps, closeLua, ...: model/system/LuaServices.h and
// gui/SystemServices.h). Firmware thread; the emulator's firmware thread
// installs it at its start.
void installLuaRuntime();
// Closes the Lua state and restores the firmware without Lua.
void uninstallLuaRuntime();
