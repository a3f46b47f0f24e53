#include "model/system/LuaServices.h"

// No Lua state exists in this build.

bool isLuaRunning()
{
    return false;
}

void restartLua() {}

void luaTelemetryHook(const uint8_t* /*bytes*/, int /*length*/) {}

int listTelemetryWindows(Vector<String*>& /*names*/, Vector<TimerTelemList>& /*items*/)
{
    return 0;
}
