#include "LuaHostileAppFixture.h"

#include <cstdio>
#include <string>

// What an application sets or leaves in the one Lua state it shares with
// the others stays its own: its collector settings hold in its own code
// only, the memory it allocates counts to its share, and the finalizers it
// sets run on its budget, however it sets them. A victim beside it keeps
// the collector work of its control run and is never stopped.
namespace {

using namespace hostile_apps;

// 15,000 small tables held in a global.
constexpr const char* HeldTables = "held = {} for i = 1, 15000 do held[i] = {} end ";

// Makes 150 small tables a pass and counts the collector's cycles that end
// inside its own calls (a table that only a weak table holds goes at each
// cycle's end) and the passes in which the collector was stopped for it.
constexpr const char* CountingVictim =
    "local passes, cycles, stopped = 0, 0, 0 "
    "local probe = setmetatable({}, {__mode = 'v'}) "
    "return {loop = function() passes = passes + 1 "
    "if not collectgarbage('isrunning') then stopped = stopped + 1 end "
    "probe[1] = {} for i = 1, 150 do local t = {i} "
    "if probe[1] == nil then cycles = cycles + 1 probe[1] = {} end end "
    "print('victim ' .. passes .. ' cycles ' .. cycles .. ' stopped ' .. stopped) end}";

struct VictimCounts
{
    int cycles = -1;
    int stopped = -1;
};

// The counts of the victim's line for pass `passes` in `log`.
VictimCounts victimCounts(const std::string& log, int passes)
{
    VictimCounts counts;
    const std::string line = "victim " + std::to_string(passes) + " cycles ";
    const size_t at = log.find(line);
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at + line.size(), "%d stopped %d", &counts.cycles,
                    &counts.stopped);
    return counts;
}

class LuaHostileSharedStateTest : public LuaHostileAppFixture
{
};

constexpr int Passes = 20;

// An attacker that asks for a whole cycle at every allocation, or stops
// the collector: while the victim's code runs, the collector works for it
// as in the control run (the same tables held, no settings).
TEST_F(LuaHostileSharedStateTest, CollectorSettingsHoldInTheirApplicationsCodeOnly)
{
    const std::string control = runApps(hostileSource(HeldTables, ""), CountingVictim, Passes);
    const VictimCounts expected = victimCounts(control, Passes);
    ASSERT_GE(expected.cycles, 0) << control;
    const char* const eager =
        "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) ";
    const struct
    {
        const char* what;
        std::string data;
        const char* loop;
    } cases[] = {
        {"a cycle at every allocation, then nothing", HeldTables + std::string(eager), ""},
        {"a cycle at every allocation, a table a pass", HeldTables + std::string(eager),
         "junk = {}"},
        {"the collector stopped", HeldTables + std::string("collectgarbage('stop') "), ""},
        {"the collector restarted every pass", HeldTables, "collectgarbage('restart')"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(hostileSource(c.data, c.loop), CountingVictim, Passes);
        const VictimCounts counts = victimCounts(log, Passes);
        EXPECT_GE(counts.cycles, 0) << c.what << ":\n" << log;
        EXPECT_LE(counts.cycles, expected.cycles + 1)
            << c.what << ": cycles in the victim's calls against the control's " << expected.cycles;
        EXPECT_EQ(counts.stopped, 0) << c.what;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), AppRunning) << c.what << ":\n" << log;
    }
}

// Each application's collectgarbage answers as if it ran alone: the
// settings it reads back are the ones it set last, whatever the other set
// meanwhile; "count" is the state's memory in kilobytes, "collect" 0.
TEST_F(LuaHostileSharedStateTest, EachApplicationReadsBackItsOwnSettings)
{
    const std::string hostile = "local n = 0 return {loop = function() n = n + 1 "
                                "print('hostile', collectgarbage('setpause', 50 + n), "
                                "collectgarbage('setstepmul', 400 + n), collectgarbage('stop'), "
                                "collectgarbage('isrunning')) end}";
    const std::string reader =
        "local n = 0 return {loop = function() n = n + 1 "
        "print('victim', collectgarbage('setpause', 100 + n), "
        "collectgarbage('setstepmul', 300 + n), collectgarbage('isrunning'), "
        "collectgarbage('collect'), math.type(collectgarbage('count'))) end}";
    const std::string log = runApps(hostile, reader, 2);
    for (const char* line :
         {"hostile\t200\t200\t0\tfalse\n", "hostile\t51\t401\t0\tfalse\n",
          "victim\t200\t200\ttrue\t0\tfloat\n", "victim\t101\t301\ttrue\t0\tfloat\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// Finalizers that each arm two more (each too cheap to reach a bound of
// time): the attacker's memory grows to its share and the attacker fails
// with "not enough memory"; the victim, which makes 150 tables a pass, runs
// every pass.
TEST_F(LuaHostileSharedStateTest, AFinalizerFanOutStopsItsOwnerAlone)
{
    appConfig().cpuLimit = 0;
    const std::string fanOut =
        "local armed = false local mt "
        "mt = {__gc = function() setmetatable({}, mt) setmetatable({}, mt) end} "
        "return {loop = function() if armed then return end armed = true "
        "for i = 1, 5000 do setmetatable({}, mt) end end}";
    const int passes = 60;
    const std::string log = runApps(fanOut, CountingVictim, passes);
    EXPECT_NE(log.find("Error in hostile: not enough memory"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppFailed) << log;
    EXPECT_EQ(status(victim), AppRunning) << log;
    EXPECT_EQ(log.find("Error in victim"), std::string::npos) << log;
    EXPECT_GE(victimCounts(log, passes).cycles, 0) << log;
}

// In debug mode, finalizers set with debug.setmetatable that arm another
// one and then run forever: they are the attacker's code, so its budget
// stops it once and none of them runs again.
TEST_F(LuaHostileSharedStateTest, FinalizersSetThroughTheDebugLibraryAreTheirSetters)
{
    appConfig().debugOptions = 1;
    const std::string burning =
        "local armed = false local mt "
        "mt = {__gc = function() debug.setmetatable({}, mt) while true do end end} "
        "return {loop = function() if armed then return end armed = true "
        "for i = 1, 10 do debug.setmetatable({}, mt) end end}";
    const int passes = 4;
    const std::string log = runApps(burning, VictimSource, passes);
    EXPECT_NE(log.find("Error in hostile: Script killed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error in finalizer"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppKilled) << log;
    EXPECT_EQ(status(victim), AppRunning) << log;
    EXPECT_NE(log.find("victim " + std::to_string(passes)), std::string::npos) << log;
}

} // namespace
