#include "lua/LuaTelemetryWindows.h"

namespace lua_runtime {

AppTelemetrySlot* findTelemetryWindow(int32_t /*appId*/, int /*index*/)
{
    return nullptr;
}

int callTelemetryWindow(int32_t /*appId*/, int /*index*/, Canvas& /*canvas*/)
{
    return 1;
}

int listTelemetryWindows(Vector<String*>& /*names*/, Vector<TimerTelemList>& /*items*/)
{
    return 0;
}

} // namespace lua_runtime
