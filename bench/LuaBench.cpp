#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "model/system/LuaServices.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include "lua.hpp"

namespace {

// A small application: its loop updates a few values and a table per tick.
constexpr const char* SmallApp = R"(
local app = { ticks = 0, samples = {} }
function app.loop()
  app.ticks = app.ticks + 1
  local sum = 0
  for i = 1, 16 do sum = sum + i * app.ticks % 7 end
  app.samples[app.ticks % 32 + 1] = { value = sum, text = tostring(sum) }
end
return app
)";

// The state with the application's loop function in the registry.
int startApp()
{
    initFirmwareHeap();
    installLuaRuntime();
    restartLua();
    lua_State* L = luaState;
    luaL_loadstring(L, SmallApp);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "loop");
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return loop;
}

// One tick of the application: its loop through a protected call under a
// recovery point, as the firmware calls it.
void BM_LuaAppLoop(benchmark::State& state)
{
    const int loop = startApp();
    lua_State* L = luaState;
    for (auto _ : state) {
        underRecoveryPoint([L, loop] {
            lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
            if (lua_pcall(L, 0, 0, 0) != LUA_OK)
                lua_pop(L, 1);
        });
    }
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaAppLoop);

// The full garbage collection that follows every pass of application calls.
void BM_LuaFullGcPerTick(benchmark::State& state)
{
    const int loop = startApp();
    lua_State* L = luaState;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_pcall(L, 0, 0, 0);
        reportLuaMemory();
    }
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaFullGcPerTick);

} // namespace
