#pragma once

#include "gui/ModelApps.h"
#include "lua/LuaApp.h"
#include "lua/LuaFormRegistration.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntimeServices.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "model/system/LuaServices.h"
#include "support/ModelAppsList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The Lua runtime with applications of ./Apps listed in the running model,
// for the screens that show them, and its forms in the form table. Start it inside the test's
// working folder, after the firmware heap is set up.
class LuaAppsOnDisk
{
public:
    void start()
    {
        luaStatus = 0;
        installLuaRuntime();
        registerLuaForms();
        restartLua();
        ASSERT_NE(luaState, nullptr);
    }
    void stop()
    {
        uninstallLuaRuntime();
        forgetProps();
    }

    // Writes ./Apps/<name>; answers its identifier.
    static int32_t write(const std::string& name, const std::string& source)
    {
        std::filesystem::create_directories("Apps");
        std::ofstream("Apps/" + name) << source;
        return appIdOfName(name.c_str());
    }
    // Lists the application in the running model; answers its identifier.
    static int32_t list(const std::string& name)
    {
        const int32_t appId = appIdOfName(name.c_str());
        EXPECT_EQ(listModelApp(appId), 0);
        return appId;
    }
    static int32_t add(const std::string& name, const std::string& source)
    {
        write(name, source);
        return list(name);
    }
    // The boot: loads the listed applications and runs their init with 1.
    static void boot()
    {
        scanModelApps(appConfig().model, false);
        ::callApps(LuaAppInit, 1);
    }

    static LuaPropsList& props() { return appConfig().model.luaProps; }
    static void forgetProps() { clearModelApps(); }
};
