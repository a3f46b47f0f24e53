#pragma once

// The descriptors Lua applications hold: files opened through io, folders
// listed by dir and sockets, together. Each application holds at most
// AppDescriptorLimit of them and all of Lua at most LuaDescriptorLimit, room
// for every application of the table at its limit, so an application at its
// limit takes nothing from another one, and Lua stays far below the process's
// descriptor limit: the rest is the firmware's (saves, logs, reload, menus).
// A descriptor belongs to the application whose call opened it (or to none
// outside any application call) until it is closed, whoever closes it.
//
// Firmware thread only.

#include "lua/LuaApp.h"

inline constexpr int AppDescriptorLimit = 16;
inline constexpr int LuaDescriptorLimit = AppDescriptorLimit * MaxLuaApps;

// Whether the running application (the current one of the call stack, else
// the one being loaded) may open one more descriptor. Ask right before
// opening.
bool luaMayOpenDescriptor();
// Records a descriptor just opened for the running application.
void luaDescriptorOpened(int descriptor);
// Forgets a descriptor about to be closed; nothing for one not recorded.
void luaDescriptorClosing(int descriptor);
// Descriptors held by the application (0: opened outside any application).
int luaDescriptorsOf(int32_t appId);

// Makes LuaSocket's sockets count as the running application's descriptors.
void boundSocketDescriptors();
