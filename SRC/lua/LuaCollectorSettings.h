#pragma once

#include <cstdint>

struct lua_State;

// The collector's settings per application. What an application asks with
// collectgarbage ("setpause", "setstepmul", "stop", "restart") holds while
// its own code runs (its calls, its finalizers, its chunk while it loads);
// the firmware's code, and code of no application, runs under the
// collector's default settings. Handing the collector over also moves the
// start of its next cycle to where the incoming settings put it, so that no
// application's settings make another one's allocations pay (lua.h,
// lua_setgcsettings). Firmware thread only.

// A new state is made: the settings in effect are the defaults.
void collectorSettingsOpened(lua_State* L);
// The application whose code runs now (0: code of none); its settings take
// effect.
void useCollectorSettingsOf(int32_t appId);
