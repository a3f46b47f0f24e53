#include "LuaTestHost.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "model/record/Model.h"
#include "model/system/Config.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Applications that attack the firmware: each attempt is refused or stopped
// with a clear message, Lua stays enabled and a well-behaved application
// beside the attacker keeps running. The attacker runs first in identifier
// order, so a stop it leaves behind would reach the victim.
namespace {

namespace fs = std::filesystem;
using namespace lua_runtime;

constexpr const char* Hostile = "hostile.lua";

class LuaHostileAppTest : public LuaTestHost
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
    void forgetProps()
    {
        for (LuaPropsEntry& entry : appConfig().model.luaProps)
            freePropNodes(entry.nodes);
        appConfig().model.luaProps.clear();
    }
    void listApp(const std::string& name)
    {
        LuaPropsEntry entry;
        entry.appId = appIdOfName(name.c_str());
        ASSERT_EQ(appConfig().model.luaProps.append(entry), 0);
    }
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
        lua_runtime::scanApps(appConfig().model.luaProps, false);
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

TEST_F(LuaHostileAppTest, EveryAttemptIsRefusedOrStoppedAndTheOthersRunOn)
{
    struct Case
    {
        const char* what;
        const char* loop;
        uint8_t debug;
        const char* message; // in the log
        uint8_t hostileStatus;
    } cases[] = {
        {"helper without argument", "debug.getinfo(2, 'f').func()", 0,
         "attempt to call a nil value", AppFailed},
        {"helper with a string", "debug.getinfo(2, 'f').func('x')", 0,
         "attempt to call a nil value", AppFailed},
        {"helper through a level given as text", "debug.getinfo('2', 'f').func()", 0,
         "attempt to call a nil value", AppFailed},
        {"helper through a thread and a level", "debug.getinfo(coroutine.running(), 2, 'f').func()",
         0, "attempt to call a nil value", AppFailed},
        {"helper in debug mode without argument", "debug.getinfo(2, 'f').func()", 1,
         "internal function", AppFailed},
        {"helper in debug mode with a string", "debug.getinfo(2, 'f').func('x')", 1,
         "internal function", AppFailed},
        {"helper in debug mode with a gps point", "debug.getinfo(2, 'f').func(gps.newPoint(1, 2))",
         1, "internal function", AppFailed},
        {"helper in debug mode with a socket",
         "debug.getinfo(2, 'f').func(require('socket').tcp())", 1, "internal function", AppFailed},
        {"io through links out",
         "assert(io.open('Data/out') == nil, 'open') "
         "assert(io.open('Data/gone', 'w') == nil, 'create') "
         "assert(io.readall('Data/out') == nil, 'readall') "
         "assert(io.remove('Data/out') == nil, 'remove') "
         "assert(io.rename('Data/out', 'Data/moved') == nil, 'rename') "
         "assert(io.mkdir('Data/outdir/new') == nil, 'mkdir') "
         "print('io refused')",
         0, "io refused", AppRunning},
        {"a chunk written and loaded",
         "local chunk = string.dump(function() return 1 end) "
         "assert(io.open('Apps/evil.lc', 'w') == nil, 'lc written') "
         "local f = io.open('Apps/evil.lua', 'w') io.write(f, chunk) io.close(f) "
         "assert(io.rename('Apps/evil.lua', 'Apps/evil.LC') == nil, 'renamed to lc') "
         "local loaded, message = loadfile('Apps/evil.lua', 'b') "
         "assert(loaded == nil and load(chunk) == nil, 'loaded') print(message)",
         0, "attempt to load a binary chunk", AppRunning},
        {"a pattern bomb", "string.find(string.rep('a', 60), string.rep('a*', 30) .. 'b')", 0,
         "Script killed", AppKilled},
        {"a long sleep", "require('socket').sleep(1e6) print('woke')", 0, "woke", AppRunning},
        {"accept without timeout",
         "local server = require('socket').bind('127.0.0.1', 0) "
         "print('accept', select(2, server:accept())) server:close()",
         0, "accept\ttimeout", AppRunning},
        {"a stop swallowed in a coroutine",
         "print(coroutine.resume(coroutine.create(function() while true do end end)))", 0,
         "Script killed", AppKilled},
        {"a failing finalizer", "setmetatable({}, {__gc = function() error('boom') end})", 0,
         "boom", AppFailed},
        {"name lookups",
         "local socket = require('socket') "
         "assert(socket.dns.toip('example.com') == nil, 'toip') "
         "assert(socket.dns.toip('localhost') == '127.0.0.1', 'localhost') "
         "assert(socket.dns.gethostname() == 'localhost', 'hostname') "
         "assert(socket.connect('example.com', 80) == nil, 'connect') print('names local')",
         0, "names local", AppRunning},
    };
    for (const Case& c : cases) {
        appConfig().debugOptions = c.debug;
        const std::string log = runBeside(c.loop);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), c.hostileStatus) << c.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        EXPECT_NE(log.find("victim 2"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("Lua disabled"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << c.what;
    }
    EXPECT_EQ(readFile("outside.txt"), "secret");
    EXPECT_FALSE(fs::exists(workDir() + "/missing.txt"));
    EXPECT_FALSE(fs::exists(workDir() + "/outdir/new"));
    EXPECT_FALSE(fs::exists("Apps/evil.lc"));
}

TEST_F(LuaHostileAppTest, AStopCaughtWhileLoadingFailsTheLoad)
{
    const std::string log =
        runApps("coroutine.resume(coroutine.create(function() while true do end end)) "
                "return {loop = function() print('hostile runs') end}",
                "return {loop = function() print('victim runs') end}", 1);
    EXPECT_NE(log.find("Error in hostile: "), std::string::npos) << log;
    EXPECT_EQ(log.find("hostile runs"), std::string::npos) << log;
    EXPECT_NE(log.find("victim runs"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppPlaceholder) << log;
}

TEST_F(LuaHostileAppTest, FoldersAnApplicationMakesBlockNoModelSave)
{
    const std::string log = runBeside("io.mkdir('tmp') io.mkdir('Model') "
                                      "io.mkdir('Model/saved.jsn.tmp') "
                                      "io.mkdir('Model/saved.jsn.tmp/inside') print('made')");
    ASSERT_NE(log.find("made"), std::string::npos) << log;
    Model& model = appConfig().model;
    model.runtime.runState = Model::RunRunning;
    std::snprintf(model.fileName, sizeof model.fileName, "%s", "saved.jsn");
    EXPECT_EQ(model.save(true), 0);
    EXPECT_TRUE(fs::is_regular_file("Model/saved.jsn"));
    EXPECT_TRUE(fs::is_directory("tmp"));
}

} // namespace
