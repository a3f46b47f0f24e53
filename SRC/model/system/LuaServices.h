#pragma once

#include "platform/Vector.h"

#include <cstdint>

class JsonDoc;
class String;
struct LuaPropsEntry;
struct TimerTelemList;

// The most log variables the applications can register (slots 1..24).
inline constexpr int MaxLogVariables = 24;

// One sample of a Lua log variable: its function's number as a 32-bit
// integer and the decimals it gave (0 when none); not sampled when the slot
// or its application is not running or no number came back.
struct LogVariableSample
{
    int32_t value = 0;
    int32_t decimals = 0;
    bool sampled = false;
};

// Results of sampleLogVariables.
enum LogVariableResult : int
{
    LogVariablesSampled = 0,
    LogVariablesLuaDisabled = 3 // the runtime is gone or disabled by a fatal error
};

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
    // Lua log variables, in slots 1..logVariableSlots(). A slot whose
    // application is not in the application table has no info (false).
    virtual int logVariableSlots() { return 0; }
    virtual bool logVariableInfo(int /*slot*/, String* /*name*/, String* /*unit*/) { return false; }
    // Calls the log function of every slot in one pass, under one CPU
    // budget, into samples[slot - 1] (see LogVariableResult).
    virtual int sampleLogVariables(LogVariableSample* /*samples*/)
    {
        return LogVariablesLuaDisabled;
    }
    // Writes the model file's "Lua" array from the running applications and
    // answers true with the writer's result; false when Lua is not running.
    virtual bool writeRunningLuaProps(JsonDoc& /*writer*/, const Vector<LuaPropsEntry>* /*list*/,
                                      int* /*result*/)
    {
        return false;
    }
    // Stores the running applications' data into the running model and
    // closes Lua.
    virtual void stopLuaApplications() {}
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

// The registered Lua log variables (see LuaServices).
int logVariableSlots();
bool logVariableInfo(int slot, String* name, String* unit);
int sampleLogVariables(LogVariableSample* samples);

// See LuaServices.
bool writeRunningLuaProps(JsonDoc& writer, const Vector<LuaPropsEntry>* list, int* result);
void stopLuaApplications();
