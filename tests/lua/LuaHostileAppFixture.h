#pragma once

#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "support/ModelAppsList.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Runs a hostile application beside a well-behaved victim. The attacker runs
// first in identifier order, so a stop it leaves behind would reach the victim.
namespace hostile_apps {

namespace fs = std::filesystem;
using namespace lua_runtime;

constexpr const char* Hostile = "hostile.lua";

class LuaHostileAppFixture : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        // Outside the working folder: a file, a folder, and links to them.
        writeFile("outside.txt", "secret");
        fs::create_directory(workDir() + "/outdir");
        enterSubfolder("card");
        fs::create_directories("Data");
        fs::create_symlink(workDir() + "/outside.txt", "Data/out");
        fs::create_symlink(workDir() + "/missing.txt", "Data/gone");
        fs::create_directory_symlink(workDir() + "/outdir", "Data/outdir");
        victim = victimName();
    }
    void TearDown() override
    {
        forgetProps();
        appConfig().cpuLimit = 1;
        appConfig().debugOptions = 0;
        LuaTestHost::TearDown();
    }

    // A name that runs after the hostile application (ascending identifier).
    static std::string victimName()
    {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const std::string name = std::string("victim") + letter + ".lua";
            if (appIdOfName(name.c_str()) > appIdOfName(Hostile))
                return name;
        }
        return "";
    }
    void forgetProps() { clearModelApps(); }
    void listApp(const std::string& name) { ASSERT_EQ(listModelApp(appIdOfName(name.c_str())), 0); }
    // Boots the hostile application beside the victim and runs two passes;
    // answers the log they wrote.
    std::string runBeside(const std::string& hostileLoop)
    {
        return runApps("return {loop = function() " + hostileLoop + " end}",
                       "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}",
                       2);
    }
    // Boots both applications from their sources and runs `passes` loop
    // passes; answers the log they wrote.
    std::string runApps(const std::string& hostileSource, const std::string& victimSource,
                        int passes)
    {
        forgetProps();
        writeFile("card/Apps/" + std::string(Hostile), hostileSource);
        writeFile("card/Apps/" + victim, victimSource);
        listApp(Hostile);
        listApp(victim);
        const size_t start = desktopLog().size();
        scanModelApps(appConfig().model, false);
        lua_runtime::callApps(LuaAppInit, 1);
        for (int pass = 0; pass < passes; ++pass)
            lua_runtime::callApps(LuaAppLoop, 0);
        return desktopLog().substr(start);
    }
    uint8_t status(const std::string& name)
    {
        const LuaApp* app = findApp(appIdOfName(name.c_str()));
        return app ? app->status : 0xFF;
    }

    std::string victim;
};

} // namespace hostile_apps
