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

// How exactly the time budgets charge a call that starts after the firmware
// was idle (the monitor asleep): calls that burn a known CPU time, each
// after an idle gap, are charged what the monitor saw. Counters in
// microseconds: the median, 99th percentile and largest difference charged
// minus ran (over) and ran minus charged (under), and the calls charged
// nothing. Run it beside a loaded machine to see what a late look does.
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

constexpr auto IdleGap = std::chrono::milliseconds(3);
// Any application: the bench charges budgets, it logs no margin.
constexpr int32_t BenchApp = 1;

constexpr const char* BurningApp = R"(
return function(seconds)
  local t0 = os.clock()
  while os.clock() - t0 < seconds do end
end
)";

nanoseconds threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// Calls of state.range(0) milliseconds, each after an idle gap.
void BM_LuaChargeAfterIdle(benchmark::State& state)
{
    initFirmwareHeap();
    installLuaRuntime();
    restartLua();
    // The burning loops run far past the transmitter's instruction count.
    appConfig().cpuLimit = 0;
    lua_State* L = luaState;
    if (luaL_dostring(L, BurningApp) != LUA_OK)
        std::abort();
    const int burn = luaL_ref(L, LUA_REGISTRYINDEX);
    const double seconds = static_cast<double>(state.range(0)) / 1000.0;
    std::vector<double> over;
    std::vector<double> under;
    int uncharged = 0;
    for (auto _ : state) {
        lua_runtime::startTickBudgets();
        std::this_thread::sleep_for(IdleGap);
        nanoseconds ran{0};
        lua_runtime::FrameEnd end;
        underRecoveryPoint([L, burn, seconds, &ran, &end] {
            const nanoseconds start = threadCpu();
            lua_runtime::pushFrame(L, {lua_runtime::FrameKind::Call, BenchApp});
            lua_rawgeti(L, LUA_REGISTRYINDEX, burn);
            lua_pushnumber(L, seconds);
            if (lua_pcall(L, 1, 0, 0) != LUA_OK)
                std::abort();
            end = lua_runtime::popFrame();
            ran = threadCpu() - start;
        });
        const double difference =
            static_cast<double>(std::chrono::duration_cast<microseconds>(end.used - ran).count());
        (difference >= 0 ? over : under).push_back(difference >= 0 ? difference : -difference);
        if (end.used.count() == 0)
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
BENCHMARK(BM_LuaChargeAfterIdle)
    ->ArgName("ms")
    ->Arg(1)
    ->Arg(5)
    ->Arg(30)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
