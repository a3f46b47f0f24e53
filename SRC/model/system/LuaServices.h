#pragma once

#include "platform/Vector.h"

#include <cstdint>

class String;
struct TimerTelemList;

// What the model data needs of the Lua applications. The calls go to the
// installed LuaServices; the defaults answer "no Lua" (the state never
// exists), which is what the subsystems below the Lua runtime and their tests
// see. The Lua runtime installs its own with setLuaServices().
class LuaServices
{
public:
    virtual ~LuaServices() = default;
    virtual bool isLuaRunning() { return false; }
    virtual void restartLua() {}
    virtual void luaTelemetryHook(const uint8_t* /*bytes*/, int /*length*/) {}
    virtual int listTelemetryWindows(Vector<String*>& /*names*/, Vector<TimerTelemList>& /*items*/)
    {
        return 0;
    }
};

// Installs the services (null: the defaults). They must outlive their use.
// Firmware thread only.
void setLuaServices(LuaServices* services);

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
