#pragma once

#include "LuaTestHost.h"
#include "gui/LoopHarness.h"
#include "gui/ModelApps.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaFormRegistration.h"
#include "lua/LuaPropStore.h"
#include "model/system/Config.h"

#include <memory>
#include <string>

#include "lua.hpp"
#include "support/ModelAppsList.h"

// Starts the display and loop harness application forms draw on and are
// pushed onto, with the form kinds of the Lua runtime registered.
inline void startFormScreen(std::unique_ptr<DisplayDriver>& display,
                            std::unique_ptr<LoopHarness>& harness)
{
    Font engineStarter(FONT_NORMAL);
    display = std::make_unique<DisplayDriver>();
    harness = std::make_unique<LoopHarness>();
    registerLuaForms(); // application forms and select lists
}

// A Lua state with applications of ./Apps that the running model lists, on
// the loop harness with fonts and a display, so their forms can be pushed
// and driven with keys.
class LuaFormFixture : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        checkHeapReturned = false;
        startFormScreen(display, harness);
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
        LuaTestHost::TearDown();
        clearModelApps();
    }

    // Writes the application, lists it in the model and starts every listed
    // one; answers its identifier.
    int32_t startApp(const std::string& name, const std::string& source)
    {
        writeFile("Apps/" + name, source);
        const int32_t appId = appIdOfName(name.c_str());
        EXPECT_EQ(listModelApp(appId), 0);
        EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
        lua_runtime::callApps(LuaAppInit, 1);
        return appId;
    }
    // A global of the state as text ("nil" when unset).
    std::string global(const char* name) { return eval(std::string("return ") + name); }

    // Paints the form as the screen manager does below a 40-pixel header.
    static void paintScreen(Form& form)
    {
        constexpr int HeaderBarHeight = 40;
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas area(&root);
        area.setRect(0, HeaderBarHeight, DisplayDriver::Width,
                     DisplayDriver::Height - HeaderBarHeight);
        form.paintScreen(area);
        lcdFlush();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};
