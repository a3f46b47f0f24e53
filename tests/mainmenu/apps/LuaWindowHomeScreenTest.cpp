#include "LuaAppsTestSupport.h"
#include "mainmenu/HomeScreenTestSupport.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "lua/LuaCanvas.h"
#include "support/GoldenImage.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lua.hpp"

// Telemetry windows of Lua applications placed on the home screen.
namespace {

// The sizes the windows' print functions were called with.
std::vector<std::pair<int, int>> printedSizes;

// Lua units to display pixels.
int32_t toPixels(lua_Integer units)
{
    return static_cast<int32_t>((units * 4600 + 1600) / 3200);
}

// testPaint(w, h): frames the window's canvas and writes its size in Lua
// units, as an application's drawing would.
int testPaint(lua_State* L)
{
    const lua_Integer width = luaL_checkinteger(L, 1);
    const lua_Integer height = luaL_checkinteger(L, 2);
    printedSizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
    const Canvas* canvas = lua_runtime::luaCanvas();
    if (!canvas)
        return 0;
    const Canvas::Point origin = canvas->getAbsolutePosition();
    drawColor = 0xFF2080E0;
    canvas->fillRect(origin.x + 4, origin.y + 2, toPixels(width) - 12, toPixels(height) - 8);
    drawColor = 0xFFFFFFFF;
    const std::string text = std::to_string(width) + " x " + std::to_string(height);
    canvas->drawText(origin.x + 10, origin.y + 6, text.c_str(), FONT_NORMAL);
    return 0;
}

class LuaWindowHomeScreenTest : public HomeScreenFixture
{
protected:
    void SetUp() override
    {
        HomeScreenFixture::SetUp();
        lua.start();
        printedSizes.clear();
    }
    void TearDown() override
    {
        lua.stop();
        HomeScreenFixture::TearDown();
    }

    LuaAppsOnDisk lua;
};

TEST_F(LuaWindowHomeScreenTest, PlacedWindowsDrawThroughTheirPrintFunctions)
{
    const int32_t appId = lua.add("gauge.lua", R"(
        local function paint(w, h) testPaint(w, h) end
        return {init = function()
          system.registerTelemetry(1, 'Gauge', 1, paint)
          system.registerTelemetry(2, 'Big gauge', 2, paint)
        end})");
    lua.boot();
    lua_register(luaState, "testPaint", testPaint);
    FlightMode& mode = model().flightModes[0];
    mode.displayedItems.clear();
    show(TimerTelemList::TypeLuaWindow, appId, 1);
    show(TimerTelemList::TypeLuaWindow, appId, 2, true);
    show(TimerTelemList::TypeLuaWindow, appId + 1, 1); // no such application: "..."
    runHome(400);
    EXPECT_TRUE(matchesGoldenScreen("home_lua_window"));
    // The tiles' canvases in Lua units: 225 x 96 and 225 x 203 pixels.
    const std::set<std::pair<int, int>> sizes(printedSizes.begin(), printedSizes.end());
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{157, 67}, {157, 141}}));
    EXPECT_EQ(lua_runtime::luaCanvas(), nullptr);
}

} // namespace
