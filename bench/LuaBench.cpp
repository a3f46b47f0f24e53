#include "BenchLimits.h"
#include "RepeatedFrames.h"
#include "WorkingFolder.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageFile.h"
#include "graphics/LcdBridge.h"
#include "gui/ModelApps.h"
#include "gui/ScreenManager.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "lua/LuaTelemetryWindows.h"
#include "lua/LuaTimeBudgets.h"
#include "model/record/LuaPropsEntry.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include "lua.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The colour every drawn frame starts from.
constexpr uint32_t ScreenBackground = 0x202020;
// The time between two firmware ticks.
constexpr std::chrono::milliseconds FirmwareTick{ScreenManager::LoopPauseMs};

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

// A new state with the loop function of the application `source` in the
// registry.
int loadApp(const char* source)
{
    restartLua();
    lua_State* L = luaState;
    luaL_loadstring(L, source);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "loop");
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return loop;
}

int startApp(const char* source)
{
    initFirmwareHeap();
    installLuaRuntime();
    return loadApp(source);
}

// Runs the registry's function `function` in a call frame of its own (the
// count hook counting Lua instructions, C work checking the time budget), as
// the firmware calls an application; `arguments` are on the stack.
void callInFrame(lua_State* L, int function, int arguments)
{
    // A tick's worth of calls draws on one budget, as in the firmware.
    constexpr int CallsPerTick = 100;
    static int calls = 0;
    if (++calls % CallsPerTick == 0)
        lua_runtime::startTickBudgets(FirmwareTick);
    underRecoveryPoint([L, function, arguments] {
        lua_runtime::pushFrame(L, {lua_runtime::FrameKind::Call});
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        lua_insert(L, -1 - arguments);
        if (lua_pcall(L, arguments, 0, 0) != LUA_OK)
            std::abort();
        lua_runtime::popFrame();
    });
}

// One tick of the application: its loop through a protected call under a
// recovery point, as the firmware calls it.
void BM_LuaAppLoop(benchmark::State& state)
{
    const int loop = startApp(SmallApp);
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

// A typical application's loop: it formats a reading, keeps a short history
// in a table, joins and searches text and (when asked) draws the history.
constexpr const char* TypicalApp = R"(
local history = {}
local app = {}
function app.loop(tick, draw)
  local line = string.format('%5.1f V %3d%% %s', 7 + tick % 10 / 10, tick % 101, 'RSSI')
  table.insert(history, 1, line)
  if #history > 8 then table.remove(history) end
  local joined = table.concat(history, ' | ')
  local name = ('cell ' .. tick % 6):upper()
  if draw and joined:find('V', 1, true) and name:match('%u+') then
    for i = 1, #history do lcd.drawText(10, i * 20, history[i]) end
  end
end
return app
)";

// One pass of the typical application as the firmware runs it: in a call
// frame of its own (the count hook counting Lua instructions, C work
// checking the time bound), on a canvas; the argument tells whether it
// draws.
void BM_LuaTypicalAppLoop(benchmark::State& state)
{
    const int loop = startApp(TypicalApp);
    lua_State* L = luaState;
    auto display = std::make_unique<DisplayDriver>();
    Canvas root;
    Canvas form(&root);
    form.setRect(0, 40, DisplayDriver::Width, DisplayDriver::Height - 40);
    const bool draw = state.range(0) != 0;
    lua_Integer tick = 0;
    for (auto _ : state) {
        lcdClear(ScreenBackground);
        lua_runtime::ScopedLuaCanvas scope(&form);
        lua_pushinteger(L, ++tick);
        lua_pushboolean(L, draw);
        callInFrame(L, loop, 2);
        lcdFlush();
    }
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaTypicalAppLoop)->ArgName("draw")->Arg(0)->Arg(1);

// The full garbage collection that follows every pass of application calls.
void BM_LuaFullGcPerTick(benchmark::State& state)
{
    const int loop = startApp(SmallApp);
    lua_State* L = luaState;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_pcall(L, 0, 0, 0);
        reportLuaMemory();
    }
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaFullGcPerTick);

// The same heap with strong or with weak keys: a chain t[k1] = k2,
// t[k2] = k3, ... of small tables, only k1 held: 30,000 links in one table or
// 10,000 in a table per link (link i in the table at the front and at the
// back of the list in turn). With weak keys each round of the collector's
// convergence finds a few more live keys until an index by key takes over,
// so weak keys cost a small multiple of strong ones. Release, medians of
// five (without the index):
//   one table       strong 1.0 ms, weak 1.9 ms (580 ms)
//   table per link  strong 0.25 ms, weak 0.8-0.9 ms (230 ms)
constexpr const char* ChainData = R"(
local perLink, weak = ...
local mt = {__mode = weak and 'k' or nil}
local links = perLink and 10000 or 30000
local tables, k = {}, {}
held = {tables, k}
for i = 1, perLink and links or 1 do tables[i] = setmetatable({}, mt) end
local function at(i)
  if not perLink then return 1 end
  return i % 2 == 1 and (i + 1) // 2 or links + 1 - i // 2
end
for i = 1, links do local n = {} tables[at(i)][k] = n k = n end
)";

// The full collection that follows a pass, of the chain in one table or a
// table per link, with strong or weak keys.
void BM_LuaFullCollectionOfAChain(benchmark::State& state)
{
    initFirmwareHeap();
    installLuaRuntime();
    restartLua();
    lua_State* L = luaState;
    luaL_loadstring(L, ChainData);
    lua_pushboolean(L, state.range(0) != 0);
    lua_pushboolean(L, state.range(1) != 0);
    lua_call(L, 2, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    for (auto _ : state)
        lua_gc(L, LUA_GCCOLLECT, 0);
    state.counters["heap_kb"] = lua_gc(L, LUA_GCCOUNT, 0);
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaFullCollectionOfAChain)
    ->ArgNames({"table_per_link", "weak"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// An application that makes files, many in one call.
constexpr const char* CreatingApp = R"(
return {loop = function(count)
  for i = 1, count do io.close(io.open('Data/new' .. i, 'w')) end
end}
)";
constexpr int CreatedInOneCall = 300;

// One call of an application that makes 300 new files in a folder that holds
// as many entries as the argument says, each name looked up and counted
// against the application's entries. Each call runs in a new state (a new
// count) after the files of the last one are gone.
void BM_LuaCreatingFiles(benchmark::State& state)
{
    const bench::WorkingFolder folder("lua-create-bench");
    std::filesystem::create_directories("Data");
    for (int64_t i = 0; i < state.range(0); ++i)
        std::ofstream("Data/held" + std::to_string(i));
    int loop = startApp(CreatingApp);
    const double bound = std::chrono::duration<double>(lua_runtime::TickTimeLimit).count();
    bench::timeAgainst(
        state, "call_bound", bound,
        [&loop] {
            for (int i = 1; i <= CreatedInOneCall; ++i)
                std::filesystem::remove("Data/new" + std::to_string(i));
            loop = loadApp(CreatingApp);
        },
        [&loop] {
            lua_pushinteger(luaState, CreatedInOneCall);
            callInFrame(luaState, loop, 1);
        });
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaCreatingFiles)->ArgName("held")->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

// The applications scripts/measure-idle.sh runs, read from their files.
std::string idleAppPath(const char* name)
{
    return std::string(RCE_IDLE_APPS_DIR) + "/" + name;
}

// The print callback of an application form that draws the same picture
// again: clear, the callback on the form's canvas, flush, as the screen
// manager redraws every 40 ms.
void BM_LuaPictureUnchanged(benchmark::State& state)
{
    initFirmwareHeap();
    auto display = std::make_unique<DisplayDriver>();
    installLuaRuntime();
    restartLua();
    lua_State* L = luaState;
    // The picture application's print callback, which its table lends.
    if (luaL_loadfile(L, idleAppPath("picture.lua").c_str()) != LUA_OK)
        std::abort();
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "paint");
    const int paint = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    Canvas root;
    Canvas form(&root);
    form.setRect(0, 40, DisplayDriver::Width, DisplayDriver::Height - 40);
    const auto frame = [&] {
        lcdClear(ScreenBackground);
        {
            lua_runtime::ScopedLuaCanvas scope(&form);
            underRecoveryPoint([L, paint] {
                lua_rawgeti(L, LUA_REGISTRYINDEX, paint);
                if (lua_pcall(L, 0, 0, 0) != LUA_OK)
                    lua_pop(L, 1);
            });
        }
        lcdFlush();
    };
    bench::timeRepeatedFrames(state, *display, frame);
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaPictureUnchanged)->Unit(benchmark::kMicrosecond);

// A telemetry window that draws the same frame, text and curve every time.
constexpr const char* WindowAppName = "window.lua";

// The telemetry window on a one-slot tile of the home screen, its print
// function run as the home screen runs it: the same frame again.
void BM_LuaTelemetryWindowUnchanged(benchmark::State& state)
{
    const bench::WorkingFolder folder("lua-bench");
    bench::WorkingFolder::copyInto(idleAppPath(WindowAppName), "Apps");
    initFirmwareHeap();
    auto display = std::make_unique<DisplayDriver>();
    installLuaRuntime();
    restartLua();
    Model& model = appConfig().model;
    LuaPropsEntry entry;
    entry.appId = appIdOfName(WindowAppName);
    {
        const ModelEdit edit(model);
        model.luaProps.append(entry);
    }
    scanModelApps(model, false);
    lua_runtime::callApps(LuaAppInit, 1);
    Canvas root;
    Canvas tile(&root);
    constexpr int TileX = 245, TileY = 230, TileWidth = 214, TileHeight = 60;
    tile.setRect(TileX, TileY, TileWidth, TileHeight);
    const auto frame = [&] {
        lua_runtime::startTick(FirmwareTick);
        lcdClear(ScreenBackground);
        lua_runtime::callTelemetryWindow(entry.appId, 1, tile);
        lcdFlush();
    };
    bench::timeRepeatedFrames(state, *display, frame);
    uninstallLuaRuntime();
    const ModelEdit edit(model);
    model.luaProps.clear();
}
BENCHMARK(BM_LuaTelemetryWindowUnchanged)->Unit(benchmark::kMicrosecond);

// The library calls that take longest, one call per iteration as an
// application makes it: the port listing (kept for a second, so a loop
// lists once) and pictures of about a million pixels.
constexpr struct
{
    const char* label;
    const char* chunk;
} SlowCalls[] = {
    {"serial.getPorts", "serial.getPorts()"},
    {"lcd.loadImage 1200x900 jpeg", "lcd.loadImage('Apps/flat1200x900.jpg')"},
    {"lcd.loadImage 1000x1000 png", "lcd.loadImage('Apps/large.png')"},
};
constexpr int PngSide = 1000;

// Writes ./Apps/large.png: PngSide x PngSide pixels of varied colours.
void writeLargePng()
{
    std::vector<uint8_t> rgb(size_t{PngSide} * PngSide * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    uint8_t* png = nullptr;
    size_t size = 0;
    if (encodeRgbPng(rgb.data(), PngSide, PngSide, &png, &size) != 0)
        std::abort();
    std::ofstream file("Apps/large.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(png), static_cast<std::streamsize>(size));
    if (!file)
        std::abort();
    heapFree(png, firmwarePool());
}

void BM_LuaSlowLibraryCall(benchmark::State& state)
{
    const auto& call = SlowCalls[state.range(0)];
    state.SetLabel(call.label);
    const bench::WorkingFolder folder("lua-bench");
    bench::WorkingFolder::copyInto(std::string(RCE_TEST_IMAGES_DIR) + "/flat1200x900.jpg", "Apps");
    initFirmwareHeap();
    writeLargePng();
    installLuaRuntime();
    restartLua();
    lua_State* L = luaState;
    if (luaL_loadstring(L, call.chunk) != LUA_OK)
        std::abort();
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        underRecoveryPoint([L, chunk] {
            lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(L, 0, 0, 0) != LUA_OK)
                std::abort();
        });
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    uninstallLuaRuntime();
}
BENCHMARK(BM_LuaSlowLibraryCall)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
