#include "LuaHostileFormFixture.h"

#include "graphics/Canvas.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaTelemetryWindows.h"
#include "lua/LuaTimeBudgets.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// Each application's code draws on one time budget per tick, whatever kind
// of call runs it, from its first moment; a stop ends the application: no
// handler, coroutine or finalizer of it runs on, and no error of it turns
// Lua off for the others. Times are the test's own clocks.
namespace {

using namespace hostile_apps;
using std::chrono::milliseconds;

constexpr const char* VictimSource =
    "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

// Lua that burns `fraction` of the tick's limit of CPU time (os.clock).
std::string burn(double fraction)
{
    const double seconds = std::chrono::duration<double>(TickTimeLimit).count() * fraction;
    return "local t0 = os.clock() while os.clock() - t0 < " + std::to_string(seconds) + " do end ";
}

class LuaTickBudgetTest : public LuaHostileFormFixture
{
protected:
    // One tick: the loop pass, the log variables, then a frame with the
    // hostile application's two telemetry windows.
    void runTick()
    {
        timePass([] {
            lua_runtime::callApps(LuaAppLoop, 0);
            LogVariableSample samples[MaxLogVariables];
            lua_runtime::sampleLogVariables(samples);
            Canvas root;
            Canvas window(&root);
            window.setRect(0, 0, WindowWidth, WindowHeight);
            for (int index = 1; index <= LuaApp::Slots; ++index)
                lua_runtime::callTelemetryWindow(appIdOfName(Hostile), index, window);
        });
    }
    static constexpr int WindowWidth = 200;
    static constexpr int WindowHeight = 100;
    // Boots both applications and runs three ticks; answers their log.
    std::string runTicks(const std::string& hostileSource, const std::string& victimSource)
    {
        const std::string log = runApps(hostileSource, victimSource, 0);
        const size_t start = desktopLog().size();
        for (int tick = 0; tick < 3; ++tick)
            runTick();
        return log + desktopLog().substr(start);
    }
    std::string global(const char* name) { return eval(std::string("return ") + name); }
};

// Message handlers that loop, in a loop call, a coroutine and a finalizer:
// the handler is never called for a stop, so nothing runs unchecked.
TEST_F(LuaTickBudgetTest, AStopCallsNoMessageHandler)
{
    const std::string xpcall =
        "xpcall(function() while true do end end, function(m) handled = true while true do end "
        "end) ";
    const struct
    {
        const char* what;
        bool cpuLimit;
        std::string attack;
    } cases[] = {
        {"in the loop", true, xpcall},
        {"in the loop, no count", false, xpcall},
        {"in a coroutine", true, "coroutine.wrap(function() " + xpcall + " end)() "},
        {"in a finalizer", false,
         "setmetatable({}, {__gc = function() " + xpcall + " end}) collectgarbage() "},
        {"a handler that asks first", false,
         "xpcall(function() while true do end end, function(m) form.question('Why', '', '', 1) "
         "while true do end end) "},
        {"caught again and again", false,
         "while true do pcall(xpcall, function() while true do end end, "
         "function(m) while true do end end) end "},
    };
    for (const auto& c : cases) {
        appConfig().cpuLimit = c.cpuLimit ? 1 : 0;
        const std::string log =
            runApps("return {loop = function() " + c.attack + " end}", VictimSource, 2);
        expectStopped(c.what, log);
        EXPECT_EQ(global("handled"), "nil") << c.what;
    }
}

// A stop caught by resume with the collector at its busiest, then an error
// whose value is a number: reporting it runs no check, Lua stays on.
TEST_F(LuaTickBudgetTest, ReportingAFailureRunsNoCheck)
{
    appConfig().cpuLimit = 0;
    const std::string log = runApps(
        "return {loop = function() collectgarbage('setpause', 0) "
        "collectgarbage('setstepmul', 1000000) "
        "coroutine.resume(coroutine.create(function() while true do end end)) error(42) end}",
        VictimSource, 2);
    expectStopped("error(42) after a caught stop", log);
}

// Log variables that each take most of a tick's limit, and the same work
// split over every kind of call in one tick (a loop, log variables, a
// finalizer run in the victim's call): one budget, stopped at its limit.
TEST_F(LuaTickBudgetTest, OneBudgetPerApplicationAndTick)
{
    appConfig().cpuLimit = 0;
    std::string variables;
    for (int slot = 0; slot < MaxLogVariables; ++slot)
        variables += "system.registerLogVariable('v" + std::to_string(slot) + "', '', function() " +
                     burn(0.9) + " return 1 end) ";
    const struct
    {
        const char* what;
        std::string hostile;
        std::string victim;
    } cases[] = {
        {"24 log variables of 90 % each",
         "return {init = function() " + variables + " end, loop = function() end}", VictimSource},
        {"a loop, a log variable and a finalizer of 40 % each",
         "local mt = {__gc = function() " + burn(0.4) +
             " end} return {init = function() system.registerLogVariable('w', '', function() " +
             burn(0.4) + " return 1 end) end, loop = function() " + burn(0.4) +
             " setmetatable({}, mt) end}",
         "local n = 0 return {loop = function() collectgarbage() n = n + 1 "
         "print('victim ' .. n) end}"},
    };
    for (const auto& c : cases) {
        expectStopped(c.what, runTicks(c.hostile, c.victim));
    }
}

// Sleeps in the loop that leave 40 % of the budget, then in every log
// variable and telemetry window, each a small part of the budget and all of
// them as much as the loop's: each wait is cut to a tick and all of them to
// what is left of the application's budget in the tick.
TEST_F(LuaTickBudgetTest, WaitsShareTheApplicationsBudget)
{
    appConfig().cpuLimit = 0;
    const long long sleeps = TickTimeLimit * 6 / 10 / WaitTimeLimit;
    constexpr int Callbacks = MaxLogVariables + 2;
    const long long callbackSleeps = (sleeps + Callbacks - 1) / Callbacks;
    std::string variables =
        "local function sleep() for i = 1, " + std::to_string(callbackSleeps) +
        " do require('socket').sleep(1) end end "
        "system.registerTelemetry(1, 'S1', 1, sleep) system.registerTelemetry(2, 'S2', 1, sleep) ";
    for (int slot = 0; slot < MaxLogVariables; ++slot)
        variables += "system.registerLogVariable('s" + std::to_string(slot) +
                     "', '', function() sleep() return 1 end) ";
    const std::string log =
        runTicks("return {init = function() " + variables + " end, loop = function() for i = 1, " +
                     std::to_string(sleeps) + " do require('socket').sleep(1) end end}",
                 VictimSource);
    expectStopped("sleeping log variables", log);
}

// A short loop is charged what it ran: over many ticks its budget sees
// about the time each call burned, from the call's first moment.
TEST_F(LuaTickBudgetTest, ShortCallsAreCountedFromTheirFirstMoment)
{
    appConfig().cpuLimit = 0;
    constexpr double Share = 0.04;
    constexpr int Ticks = 40;
    runApps("return {loop = function() " + burn(Share) + " end}", VictimSource, 0);
    const auto burned =
        std::chrono::duration_cast<std::chrono::microseconds>(TickTimeLimit * Share);
    long long charged = 0;
    for (int tick = 0; tick < Ticks; ++tick) {
        lua_runtime::callApps(LuaAppLoop, 0);
        charged += findApp(appIdOfName(Hostile))->lastCallMicros;
    }
    const long long mean = charged / Ticks;
    EXPECT_GT(mean, burned.count() * 6 / 10);
    EXPECT_LT(mean, burned.count() * 2);
    EXPECT_EQ(desktopLog().find("used"), std::string::npos) << desktopLog();
}

// A print whose argument's __tostring raises after a long first one: the
// unfinished line ends with the call, the next call's line is whole.
TEST_F(LuaTickBudgetTest, AnUnfinishedLineEndsWithItsCall)
{
    const std::string log =
        runApps("local t = setmetatable({}, {__tostring = function() error('no') end}) "
                "return {loop = function() if done then return end done = true "
                "print(string.rep('a', 1100), t) end}",
                VictimSource, 2);
    EXPECT_NE(log.find("\nvictim 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nvictim 2\n"), std::string::npos) << log;
}

// An application over half its budget in every tick, the ticks 400 ms
// apart by the firmware's clock: a margin line at its first tick, then at
// most one a second, each with the ticks over half since the one before.
TEST_F(LuaTickBudgetTest, TheMarginLineComesOnceASecondWithItsTicks)
{
    appConfig().cpuLimit = 0;
    constexpr auto TickStep = milliseconds(400);
    constexpr int Ticks = 5;
    runApps("return {loop = function() " + burn(0.7) + " end}", VictimSource, 0);
    const size_t start = desktopLog().size();
    for (int tick = 0; tick < Ticks; ++tick) {
        lua_runtime::startTick(TickStep);
        lua_runtime::callApps(LuaAppLoop, 0);
    }
    const std::string log = desktopLog().substr(start);
    const std::regex line(R"(hostile: loop used \d+ ms of its \d+ ms; (\d+) ticks? over half)");
    std::vector<int> reported;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        reported.push_back(std::stoi((*it)[1]));
    // At 0.4 s its own tick; at 1.6 s those of 0.8, 1.2 and 1.6 s.
    EXPECT_EQ(reported, (std::vector<int>{1, 3})) << log;
}

// A chunk stopped while it loads: its failure names the stop, and where
// when the stop ended the chunk. A stop a coroutine caught is raised again
// at the chunk's next check: in its last line when the clock that paces
// the checks moves on there, else as the chunk ends.
TEST_F(LuaTickBudgetTest, AStopWhileLoadingSaysScriptKilledWithItsPosition)
{
    appConfig().cpuLimit = 1;
    const struct
    {
        const char* what;
        const char* chunk;
        const char* message; // a pattern
    } cases[] = {
        {"a loop at the top level", "local n = 0\nwhile true do n = n + 1 end",
         "Error in hostile: \\./Apps/hostile\\.lua:2: Script killed\n"},
        {"a stop caught in a coroutine",
         "coroutine.resume(coroutine.create(function() while true do end end))\n"
         "return {loop = function() end}",
         "Error in hostile: (\\./Apps/hostile\\.lua:2: )?Script killed\n"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(c.chunk, VictimSource, 2);
        EXPECT_TRUE(std::regex_search(log, std::regex(c.message))) << c.what << ":\n" << log;
        EXPECT_NE(status(Hostile), AppRunning) << c.what;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
    }
}

// The thread's CPU time in whole microseconds, for the applications of a
// test to measure what their own code ran.
int threadMicros(lua_State* L)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(testThreadCpu());
    lua_pushinteger(L, static_cast<lua_Integer>(micros.count()));
    return 1;
}

// After an idle gap an empty loop runs first, then a loop that burns 50 us,
// 0.8 ms or 5 ms and measures its own CPU time: each time it is charged at
// least what it ran by the thread's CPU clock, however busy the machine.
TEST_F(LuaTickBudgetTest, ACallRightAfterAnotherIsChargedWhatItRan)
{
    appConfig().cpuLimit = 0;
    constexpr int Passes = 200;
    constexpr auto IdleGap = milliseconds(3);
    for (const int burnedMicros : {50, 800, 5000}) {
        runApps("return {loop = function() end}",
                "return {loop = function() local t0 = threadMicros() "
                "repeat ran = threadMicros() - t0 until ran >= " +
                    std::to_string(burnedMicros) + " end}",
                0);
        lua_register(luaState, "threadMicros", threadMicros);
        int underCharged = 0;
        std::string first;
        for (int pass = 0; pass < Passes; ++pass) {
            std::this_thread::sleep_for(IdleGap);
            lua_runtime::callApps(LuaAppLoop, 0);
            lua_getglobal(luaState, "ran");
            const lua_Integer ran = lua_tointeger(luaState, -1);
            lua_pop(luaState, 1);
            // Both readings of `ran` are whole microseconds: one more at most.
            const long long charged = findApp(appIdOfName(victim.c_str()))->lastCallMicros;
            if (charged + 1 < ran && underCharged++ == 0)
                first = "pass " + std::to_string(pass) + ": ran " + std::to_string(ran) +
                        " us, charged " + std::to_string(charged) + " us";
        }
        EXPECT_EQ(underCharged, 0) << burnedMicros << " us, of " << Passes << "; first " << first;
    }
}

} // namespace
