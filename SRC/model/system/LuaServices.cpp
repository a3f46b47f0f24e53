/*
 * Routes the free functions that model code calls to one LuaServices object held in a file-level
 * pointer, so a Lua runtime can be swapped in without its callers knowing the class.
 */
#include "model/system/LuaServices.h"

namespace {
LuaServices noLua;
LuaServices* installed = &noLua;
} // namespace

void setLuaServices(LuaServices* services)
{
    // A null argument puts the default object back, which keeps the pointer valid for the
    // forwarding functions, as they use it unchecked.
    installed = services ? services : &noLua;
}

bool isLuaRunning()
{
    return installed->isLuaRunning();
}

void restartLua()
{
    installed->restartLua();
}

void luaTelemetryHook(const uint8_t* bytes, int length)
{
    installed->luaTelemetryHook(bytes, length);
}

int listTelemetryWindows(Vector<String*>& names, Vector<TimerTelemList>& items)
{
    return installed->listTelemetryWindows(names, items);
}

int logVariableSlots()
{
    return installed->logVariableSlots();
}

bool logVariableInfo(int slot, String* name, String* unit)
{
    return installed->logVariableInfo(slot, name, unit);
}

int sampleLogVariables(LogVariableSample* samples)
{
    return installed->sampleLogVariables(samples);
}

bool writeRunningLuaProps(JsonDoc& writer, const Vector<LuaPropsEntry>* list, int* result)
{
    return installed->writeRunningLuaProps(writer, list, result);
}

void stopLuaApplications()
{
    installed->stopLuaApplications();
}
