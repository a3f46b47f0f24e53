/*
 * Checks the telemetry windows that applications register from Lua. startApp writes an application
 * file, lists it in the model, loads it and runs its init function, which registers the windows.
 * The tests then look up windows by application id and index, run their print functions on a
 * canvas, and build the list of choices. While a print function runs, the current Lua canvas is
 * the window's, and canvasProbe records it so that C++ can check it afterwards.
 */
#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "graphics/Canvas.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaTelemetryWindows.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"

#include <string>
#include <vector>

#include "lua.hpp"
#include "support/ModelAppsList.h"

// Telemetry windows of applications: finding them, running their print
// function on a canvas and listing them for the displayed-telemetry choices.
namespace {

using lua_runtime::findApp;
using lua_runtime::luaCanvas;
using lua_runtime::setLuaCanvas;

// The canvas seen by the last call of the Lua function canvasProbe().
const Canvas* probedCanvas = nullptr;

// Called from inside a print function, the only time the window's canvas is set. It leaves no
// result for Lua.
int canvasProbe(lua_State* /*L*/)
{
    probedCanvas = luaCanvas();
    return 0;
}

class LuaTelemetryWindowsTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        // Clears the pointer left by the previous test, whose canvas no longer exists.
        probedCanvas = nullptr;
    }
    void TearDown() override
    {
        clearModelApps();
        LuaTestHost::TearDown();
    }
    // Writes ./Apps/<name>, lists it in the running model and boots.
    int32_t startApp(const std::string& name, const std::string& source)
    {
        writeFile("Apps/" + name, source);
        const int32_t appId = appIdOfName(name.c_str());
        // EXPECT is used because ASSERT needs a function that returns nothing. The id is returned
        // even after a failure.
        EXPECT_EQ(listModelApp(appId), 0);
        EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
        // Init runs before canvasProbe is registered. That works because the print function looks
        // up the global only when it is called.
        lua_runtime::callApps(LuaAppInit, 1);
        lua_register(L(), "canvasProbe", canvasProbe); // the scan made a new state
        return appId;
    }
    // Answers an empty application for an unknown id, so a test can read its status without a null
    // check.
    static const LuaApp& app(int32_t appId)
    {
        static const LuaApp none;
        const LuaApp* found = findApp(appId);
        return found ? *found : none;
    }
};

// Window 1 prints its size and records the canvas, and window 2 always fails. The third argument
// of registerTelemetry sets the size, and the 2 makes the second window a double one in the list.
constexpr const char* WindowApp = R"(
    local function draw(w, h)
      print('print ' .. w .. ' ' .. h)
      canvasProbe()
    end
    return {init = function()
      system.registerTelemetry(1, 'Speed', 1, draw)
      system.registerTelemetry(2, 'Wide', 2, function() error('no drawing') end)
    end})";

// Valid indexes start at 1. The rows try 0, a negative index, one past the last window and an
// application id that is not loaded, and each must give null.
TEST_F(LuaTelemetryWindowsTest, FindAnswersOnlyRegisteredWindowsOfLoadedApps)
{
    const int32_t appId = startApp("window.lua", WindowApp);
    struct Case
    {
        int32_t appId;
        int index;
        const char* label; // null: no window
    } cases[] = {
        {appId, 1, "Speed"}, {appId, 2, "Wide"},   {appId, 0, nullptr},
        {appId, 3, nullptr}, {appId, -1, nullptr}, {appId + 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        const AppTelemetrySlot* slot = lua_runtime::findTelemetryWindow(c.appId, c.index);
        if (c.label == nullptr) {
            EXPECT_EQ(slot, nullptr) << c.index;
        } else {
            ASSERT_NE(slot, nullptr) << c.index;
            EXPECT_STREQ(slot->label.c_str(), c.label);
            EXPECT_EQ(slot->index, c.index);
        }
    }
    // The service the home screen calls answers the same.
    EXPECT_EQ(::findTelemetryWindow(appId, 1), lua_runtime::findTelemetryWindow(appId, 1));
}

// The sizes passed to Lua are scaled by about 0.696 and rounded to the nearest whole number: 480
// becomes 334, 81 becomes 56, and 1 stays 1 where cutting off would give 0.
TEST_F(LuaTelemetryWindowsTest, PrintGetsTheCanvasSizeInLuaUnitsAndDrawsOnIt)
{
    const int32_t appId = startApp("window.lua", WindowApp);
    struct Case
    {
        int32_t width, height;
        const char* printed;
    } cases[] = {
        {480, 480, "print 334 334\n"},
        {240, 81, "print 167 56\n"},
        {1, 0, "print 1 0\n"},
    };
    for (const Case& c : cases) {
        Canvas root;
        Canvas window(&root);
        window.setRect(10, 20, c.width, c.height);
        // The log keeps growing over the loop, so only the part after this position belongs to the
        // current call.
        const size_t before = desktopLog().size();
        EXPECT_EQ(lua_runtime::callTelemetryWindow(appId, 1, window), 0);
        EXPECT_EQ(desktopLog().substr(before), c.printed);
        EXPECT_EQ(probedCanvas, &window);
        // No canvas was set before the call, so none may remain after it. The window is destroyed
        // at the end of this pass.
        EXPECT_EQ(luaCanvas(), nullptr);
    }
    EXPECT_EQ(app(appId).status, AppRunning);
    Canvas root;
    // An application that is not loaded gives 1, unlike the 0 for a window that was found.
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appId + 1, 1, root), 1);
}

TEST_F(LuaTelemetryWindowsTest, AFailingPrintStopsTheAppAndRestoresTheCanvas)
{
    const int32_t appId = startApp("window.lua", WindowApp);
    Canvas outer;
    // Sets a canvas beforehand to show that the call puts back the former one and does not simply
    // clear it, even when the Lua code raises an error.
    setLuaCanvas(&outer);
    testing::internal::CaptureStderr();
    Canvas root;
    // The result is 0 although the print function fails. The failure shows only in the error text
    // and in the application's status.
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appId, 2, root), 0);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("Error in window: "), std::string::npos) << error;
    EXPECT_NE(error.find("no drawing"), std::string::npos) << error;
    EXPECT_EQ(luaCanvas(), &outer);
    // The outer canvas is local to this test, so it is unset before the ASSERT below could end the
    // function early.
    setLuaCanvas(nullptr);
    EXPECT_EQ(app(appId).status, AppFailed);
    // A failed application keeps its windows; their print no longer runs.
    ASSERT_NE(lua_runtime::findTelemetryWindow(appId, 1), nullptr);
    const size_t before = desktopLog().size();
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appId, 1, root), 0);
    // An unchanged log shows that the print function of window 1 was not run, since it would have
    // written its size.
    EXPECT_EQ(desktopLog().size(), before);
}

// Starts a second application without windows, which must add nothing to the two lists. Entries
// with the same index in both lists describe the same window.
TEST_F(LuaTelemetryWindowsTest, ListAppendsALabelAndAnItemPerWindow)
{
    const int32_t windowId = startApp("window.lua", WindowApp);
    const int32_t plainId = startApp("plain.lua", "return {}");
    Vector<String*> names;
    Vector<TimerTelemList> items;
    EXPECT_EQ(lua_runtime::listTelemetryWindows(names, items), 2);
    ASSERT_EQ(names.count(), 2);
    ASSERT_EQ(items.count(), 2);
    EXPECT_STREQ(names[0]->c_str(), "Speed");
    EXPECT_STREQ(names[1]->c_str(), "Wide");
    EXPECT_EQ(int{items[0].kind}, TimerTelemList::TypeLuaWindow);
    // The kind combines bits: the window type plus a flag for the double size that 'Wide' asked
    // for.
    EXPECT_EQ(int{items[1].kind}, TimerTelemList::TypeLuaWindow | TimerTelemList::DoubleSize);
    for (uint16_t i = 0; i < 2; ++i) {
        const int32_t itemId = items[i].itemId;
        const int param = items[i].itemParam;
        EXPECT_EQ(itemId, windowId);
        // The item keeps the window's index, which starts at 1, while the list starts at 0.
        EXPECT_EQ(param, i + 1);
        // The list holds plain pointers, and the caller has to delete the strings.
        delete names[i];
    }
    EXPECT_NE(plainId, windowId);
}

} // namespace
