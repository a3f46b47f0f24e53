#include "lua/LuaCallFrames.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "lua/LuaTimeBudgets.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include "lua.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

// How exactly the time budgets charge a call: calls that burn a known CPU
// time, each after an idle gap and right after an empty call of another
// application, are charged what the firmware measured. Counters in
// microseconds: the median, 99th percentile and largest difference charged
// minus ran (over) and ran minus charged (under), where ran is the
// thread's CPU time the call's code measured around its own loop, and the
// calls charged nothing. Run it beside a loaded machine to see what other
// threads taking the core cost.
namespace {

using std::chrono::microseconds;

constexpr auto IdleGap = std::chrono::milliseconds(3);
// Any two applications: the bench charges budgets, it logs no margin.
constexpr int32_t BenchApp = 1;
constexpr int32_t OtherApp = 2;

constexpr const char* BurningApp = R"(
return function(micros)
  local t0, ran = threadMicros()
  repeat ran = threadMicros() - t0 until ran >= micros
  return ran
end
)";

int64_t threadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The thread's CPU time in whole microseconds since its first call.
int threadMicros(lua_State* L)
{
    static const int64_t base = threadCpuMicros();
    lua_pushinteger(L, static_cast<lua_Integer>(threadCpuMicros() - base));
    return 1;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// Calls of state.range(0) microseconds, each after an idle gap and an
// empty call of another application.
void BM_LuaChargeAfterAnotherCall(benchmark::State& state)
{
    initFirmwareHeap();
    installLuaRuntime();
    restartLua();
    // The burning loops run far past the transmitter's instruction count.
    appConfig().cpuLimit = 0;
    lua_State* L = luaState;
    lua_register(L, "threadMicros", threadMicros);
    if (luaL_dostring(L, BurningApp) != LUA_OK)
        std::abort();
    const int burn = luaL_ref(L, LUA_REGISTRYINDEX);
    const auto micros = static_cast<lua_Integer>(state.range(0));
    std::vector<double> over;
    std::vector<double> under;
    int uncharged = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(IdleGap);
        lua_runtime::startTickBudgets(IdleGap);
        lua_Integer ran = 0;
        lua_runtime::FrameEnd end;
        underRecoveryPoint([L, burn, micros, &ran, &end] {
            lua_runtime::pushFrame(L, {lua_runtime::FrameKind::Call, OtherApp});
            lua_runtime::popFrame();
            lua_runtime::pushFrame(L, {lua_runtime::FrameKind::Call, BenchApp});
            lua_rawgeti(L, LUA_REGISTRYINDEX, burn);
            lua_pushinteger(L, micros);
            if (lua_pcall(L, 1, 1, 0) != LUA_OK)
                std::abort();
            end = lua_runtime::popFrame();
            ran = lua_tointeger(L, -1);
            lua_pop(L, 1);
        });
        const auto charged = std::chrono::duration_cast<microseconds>(end.used).count();
        const double difference = static_cast<double>(charged - ran);
        (difference >= 0 ? over : under).push_back(difference >= 0 ? difference : -difference);
        if (charged == 0)
            ++uncharged;
    }
    state.counters["over_p50_us"] = percentile(over, 0.5);
    state.counters["over_p99_us"] = percentile(over, 0.99);
    state.counters["over_max_us"] = percentile(over, 1.0);
    state.counters["under_p50_us"] = percentile(under, 0.5);
    state.counters["under_p99_us"] = percentile(under, 0.99);
    state.counters["under_max_us"] = percentile(under, 1.0);
    state.counters["under_calls"] = static_cast<double>(under.size());
    state.counters["uncharged_calls"] = uncharged;
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaChargeAfterAnotherCall)
    ->ArgName("us")
    ->Arg(50)
    ->Arg(800)
    ->Arg(5000)
    ->Arg(30000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
