#include "LuaHostileAppFixture.h"

#include <fstream>
#include <string>

// Finalizers of a hostile application run while a victim collects garbage:
// each runs as its owner's code, so its stop or error and the garbage it
// makes stay with the hostile application and the victim runs on.
namespace {

using namespace hostile_apps;

class LuaHostileFinalizersTest : public LuaHostileAppFixture
{
};

constexpr int Passes = 3;

TEST_F(LuaHostileFinalizersTest, AVictimThatCollectsGarbageRunsOn)
{
    struct Case
    {
        const char* what;
        const char* garbage; // made once by the hostile application's loop
        const char* message; // in the log
        uint8_t hostileStatus;
    } cases[] = {
        {"endless finalizers",
         "for i = 1, 50 do setmetatable({}, {__gc = function() while true do end end}) end",
         "Error in hostile: Script killed", AppKilled},
        {"endless finalizers that collect garbage themselves",
         "for i = 1, 50 do setmetatable({}, {__gc = function() collectgarbage() "
         "while true do end end}) end",
         "Error in hostile: Script killed", AppKilled},
        {"a finalizer that makes garbage with a failing finalizer",
         "setmetatable({}, {__gc = function() "
         "setmetatable({}, {__gc = function() error('blame') end}) end})",
         "blame", AppFailed},
    };
    const std::string victimSource =
        "local n = 0 return {loop = function() collectgarbage() n = n + 1 "
        "print('victim ' .. n) end}";
    for (const Case& c : cases) {
        const std::string hostileSource = std::string("local made = false return {loop = "
                                                      "function() if made then return end "
                                                      "made = true ") +
                                          c.garbage + " end}";
        const std::string log = runApps(hostileSource, victimSource, Passes);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), c.hostileStatus) << c.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        EXPECT_NE(log.find("victim " + std::to_string(Passes)), std::string::npos)
            << c.what << ":\n"
            << log;
        EXPECT_EQ(log.find("Error in victim"), std::string::npos) << c.what << ":\n" << log;
    }
}

// What a finalizer opens while Lua closes (a file, a renderer) is finalized
// too before the state goes: the file is flushed and closed, nothing leaks;
// one that makes objects round after round is stopped by its budget.
TEST_F(LuaHostileFinalizersTest, WhatFinalizersMakeAsLuaClosesIsFinalizedToo)
{
    const std::string log = runApps("keep = setmetatable({}, {__gc = function() "
                                    "local f = io.open('Data/late.txt', 'w') io.write(f, 'late') "
                                    "local r = lcd.renderer() r:addPoint(1, 1) end}) "
                                    "local mt = {} mt.__gc = function() setmetatable({}, mt) end "
                                    "chain = setmetatable({}, mt) return {loop = function() end}",
                                    "return {loop = function() end}", 1);
    EXPECT_EQ(status(Hostile), AppRunning) << log;
    appConfig().cpuLimit = 0;
    lua_runtime::close();
    std::string text;
    std::getline(std::ifstream("Data/late.txt"), text);
    EXPECT_EQ(text, "late");
    EXPECT_EQ(luaState, nullptr);
}

// An object a finalizer makes as Lua closes is finalized after the json
// library's own state: decoding answers as before, encoding raises an error
// instead of writing through the freed buffer.
TEST_F(LuaHostileFinalizersTest, JsonInAFinalizerMadeAsLuaClosesIsSafe)
{
    const std::string log = runApps(
        "late = setmetatable({}, {__gc = function() setmetatable({}, {__gc = function() "
        "print('late ' .. json.decode('[3]')[1] .. ' ' .. select(2, pcall(json.encode, {2}))) "
        "end}) end}) "
        "return {loop = function() end}",
        "return {loop = function() end}", 1);
    EXPECT_EQ(status(Hostile), AppRunning) << log;
    const size_t start = desktopLog().size();
    lua_runtime::close();
    const std::string closing = desktopLog().substr(start);
    EXPECT_NE(closing.find("late 3 json.encode: Lua is closing"), std::string::npos) << closing;
    EXPECT_EQ(luaState, nullptr);
}

} // namespace
