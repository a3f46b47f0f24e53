#pragma once

#include "platform/Vector.h"

#include <cstdint>

class String;
struct TimerTelemList;

// What the model data needs of the Lua applications. These answer "no Lua"
// until the Lua subsystem provides the state: it replaces LuaServices.cpp
// with the real operations, keeping these declarations.

// True while the Lua state exists.
bool isLuaRunning();

// Closes the Lua state and creates it again with the application set of the
// running model.
void restartLua();

// Called with every telemetry packet the model has read.
void luaTelemetryHook(const uint8_t* bytes, int length);

// Appends the label (a new String the caller owns) and the displayed item of
// every registered Lua telemetry window; answers the number of applications.
int listTelemetryWindows(Vector<String*>& names, Vector<TimerTelemList>& items);
