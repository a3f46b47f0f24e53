#include "lua/LuaBusPolling.h"

namespace lua_runtime {

void pollLuaSerial() {}

void dispatchDeviceReplies() {}

} // namespace lua_runtime
