#include "LuaHostileFormFixture.h"

#include "graphics/Canvas.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaTelemetryWindows.h"
#include "lua/LuaTimeBudgets.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>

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
// variable and telemetry window: each wait is cut to a tick and all of
// them to what is left of the application's budget in the tick.
TEST_F(LuaTickBudgetTest, WaitsShareTheApplicationsBudget)
{
    appConfig().cpuLimit = 0;
    const long long sleeps = TickTimeLimit * 6 / 10 / WaitTimeLimit;
    std::string variables =
        "local function sleep() require('socket').sleep(1) end "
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

// An application over half its budget in every tick for a second and a
// half: at most one margin line a second, each with the ticks over half
// since the one before, which add up to the ticks that ran.
TEST_F(LuaTickBudgetTest, TheMarginLineComesOnceASecondWithItsTicks)
{
    appConfig().cpuLimit = 0;
    using Clock = std::chrono::steady_clock;
    constexpr auto Watched = milliseconds(1500);
    runApps("return {loop = function() " + burn(0.6) + " end}", VictimSource, 0);
    const size_t start = desktopLog().size();
    const Clock::time_point begin = Clock::now();
    int ticks = 0;
    while (Clock::now() - begin < Watched || ticks < 2) {
        lua_runtime::callApps(LuaAppLoop, 0);
        ++ticks;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - begin);
    const std::string log = desktopLog().substr(start);
    const std::regex line(R"(hostile: loop used \d+ ms of its \d+ ms; (\d+) ticks? over half)");
    int lines = 0;
    int reported = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        ++lines;
        reported += std::stoi((*it)[1]);
    }
    EXPECT_GE(lines, 1) << log;
    EXPECT_LE(lines, seconds.count() + 1) << ticks << " ticks:\n" << log;
    EXPECT_LE(reported, ticks) << log;
    EXPECT_GT(reported, ticks / 2) << ticks << " ticks:\n" << log;
}

// A chunk stopped while it loads: its failure names the stop, and where
// when the stop ended the chunk.
TEST_F(LuaTickBudgetTest, AStopWhileLoadingSaysScriptKilledWithItsPosition)
{
    appConfig().cpuLimit = 1;
    const struct
    {
        const char* what;
        const char* chunk;
        const char* message;
    } cases[] = {
        {"a loop at the top level", "local n = 0\nwhile true do n = n + 1 end",
         "Error in hostile: ./Apps/hostile.lua:2: Script killed\n"},
        {"a stop caught in a coroutine",
         "coroutine.resume(coroutine.create(function() while true do end end))\n"
         "return {loop = function() end}",
         "Error in hostile: Script killed\n"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(c.chunk, VictimSource, 2);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_NE(status(Hostile), AppRunning) << c.what;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
    }
}

// Calls of 5 ms, each after the firmware was idle for 3 ms (long enough for
// the monitor to fall asleep): each is charged from its start, none nothing.
TEST_F(LuaTickBudgetTest, NoCallAfterAnIdleGapIsChargedNothing)
{
    appConfig().cpuLimit = 0;
    constexpr int Calls = 600;
    constexpr auto Burned = milliseconds(5);
    constexpr auto IdleGap = milliseconds(3);
    const double seconds = std::chrono::duration<double>(Burned).count();
    runApps("return {loop = function() local t0 = os.clock() while os.clock() - t0 < " +
                std::to_string(seconds) + " do end end}",
            "return {loop = function() end}", 0);
    int unchargedCalls = 0;
    for (int call = 0; call < Calls; ++call) {
        std::this_thread::sleep_for(IdleGap);
        lua_runtime::callApps(LuaAppLoop, 0);
        if (findApp(appIdOfName(Hostile))->lastCallMicros == 0)
            ++unchargedCalls;
    }
    EXPECT_EQ(unchargedCalls, 0) << "of " << Calls;
}

} // namespace
