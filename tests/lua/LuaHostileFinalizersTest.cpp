#include "LuaHostileAppFixture.h"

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

} // namespace
