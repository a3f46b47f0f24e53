#include "LuaHostileAppFixture.h"

#include "lua/LuaPoolShare.h"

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
// cycle's end) and the passes in which the collector was stopped for it;
// `keeps` runs first in each pass.
std::string countingVictim(const std::string& keeps = "")
{
    return "local passes, cycles, stopped = 0, 0, 0 "
           "local probe = setmetatable({}, {__mode = 'v'}) "
           "return {loop = function() passes = passes + 1 " +
           keeps +
           " if not collectgarbage('isrunning') then stopped = stopped + 1 end "
           "probe[1] = {} for i = 1, 150 do local t = {i} "
           "if probe[1] == nil then cycles = cycles + 1 probe[1] = {} end end "
           "print('victim ' .. passes .. ' cycles ' .. cycles .. ' stopped ' .. stopped) end}";
}
// The victim takes half a megabyte at its fifteenth pass: a megabyte while
// the text is made, within its share beside one other application.
constexpr int LateBytes = 1 << 19;
constexpr const char* LateTake = "if passes == 15 then kept = string.rep('v', 1 << 19) end";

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
    const std::string control = runApps(hostileSource(HeldTables, ""), countingVictim(), Passes);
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
        const std::string log = runApps(hostileSource(c.data, c.loop), countingVictim(), Passes);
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

// Memory counts to the application whose code allocates it: a text one
// makes is its own; a table it made and the other fills grows on the
// other's count; freed, the text's bytes go back to its maker. The two
// listed applications are each sure of a quarter of Lua's memory.
TEST_F(LuaHostileSharedStateTest, MemoryCountsToTheApplicationWhoseCodeAllocatesIt)
{
    constexpr uint64_t Text = uint64_t{1} << 20;
    constexpr uint64_t Slack = uint64_t{64} << 10;
    constexpr int Filled = 50000;
    const std::string maker = "return {loop = function() if phase == 1 then "
                              "text = string.rep('h', " +
                              std::to_string(Text) +
                              ") shared = {} elseif phase == 3 then text = nil end end}";
    const std::string filler = "return {loop = function() if phase == 2 then for i = 1, " +
                               std::to_string(Filled) + " do shared[i] = i end end end}";
    appConfig().cpuLimit = 0;
    runApps(maker, filler, 0);
    EXPECT_EQ(luaAppShare(), LuaPoolCeiling / 4);
    const int32_t makerId = appIdOfName(Hostile);
    const int32_t fillerId = appIdOfName(victim.c_str());
    uint64_t made[4] = {};
    uint64_t filled[4] = {};
    for (int phase = 1; phase <= 3; ++phase) {
        run("phase = " + std::to_string(phase));
        lua_runtime::callApps(LuaAppLoop, 0);
        made[phase] = luaAppMemory(makerId);
        filled[phase] = luaAppMemory(fillerId);
    }
    EXPECT_GE(made[1], Text);
    EXPECT_LT(filled[1], Slack);
    EXPECT_LT(made[2], made[1] + Slack);
    EXPECT_GE(filled[2], filled[1] + Filled * sizeof(int32_t));
    EXPECT_LT(made[3] + Text, made[2] + Slack);
    EXPECT_EQ(status(Hostile), AppRunning);
    EXPECT_EQ(status(victim), AppRunning);
}

// A large application beside a small one holds what the small one leaves,
// past its own share, while the small one can still take its share (half a
// megabyte, late); neither is stopped.
TEST_F(LuaHostileSharedStateTest, AnApplicationMayHoldWhatTheOthersLeave)
{
    constexpr int Texts = 48; // 64 KiB each: 3 MiB
    appConfig().cpuLimit = 0;
    const std::string large = "return {loop = function() if texts then return end texts = {} "
                              "for i = 1, " +
                              std::to_string(Texts) +
                              " do texts[i] = string.rep('l', 65536 - 8) .. i end "
                              "print('large holds ' .. #texts) end}";
    const std::string log = runApps(large, countingVictim(LateTake), Passes);
    EXPECT_NE(log.find("large holds " + std::to_string(Texts) + "\n"), std::string::npos) << log;
    EXPECT_GT(luaAppMemory(appIdOfName(Hostile)), LuaPoolCeiling / 2);
    EXPECT_GE(luaAppMemory(appIdOfName(victim.c_str())), uint64_t{LateBytes});
    EXPECT_EQ(log.find("Error in"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppRunning);
    EXPECT_EQ(status(victim), AppRunning);
}

// An attacker's finalizers: a fan-out that arms two more each (each too
// cheap to reach a bound of time) and catches its errors grows its memory
// to its share and fails it with "not enough memory"; in debug mode, endless ones set with
// debug.setmetatable that arm another are its code too, so its budget
// stops it once. None of them runs again, none as nobody's, and the victim
// (which takes half a megabyte late) runs every pass.
TEST_F(LuaHostileSharedStateTest, FinalizersStopTheirOwnerAlone)
{
    appConfig().cpuLimit = 0;
    const struct
    {
        const char* what;
        bool debugMode;
        const char* setter;
        const char* finalizer;
        int armed;
        const char* message;
        uint8_t status;
    } cases[] = {
        {"a fan-out that catches its errors", false, "setmetatable", "pcall(armTwo)", 5000,
         "Error in hostile: not enough memory", AppFailed},
        {"endless finalizers set through the debug library", true, "debug.setmetatable",
         "debug.setmetatable({}, mt) while true do end", 10, "Error in hostile: Script killed",
         AppKilled},
    };
    for (const auto& c : cases) {
        appConfig().debugOptions = c.debugMode ? 1 : 0;
        const std::string hostile =
            "local armed = false local mt local function armTwo() "
            "setmetatable({}, mt) setmetatable({}, mt) end mt = {__gc = function() " +
            std::string(c.finalizer) +
            " end} return {loop = function() if armed then return end "
            "armed = true for i = 1, " +
            std::to_string(c.armed) + " do " + c.setter + "({}, mt) end end}";
        const std::string log = runApps(hostile, countingVictim(LateTake), Passes);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), c.status) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("Error in finalizer"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("Error in victim"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_GE(victimCounts(log, Passes).cycles, 0) << c.what << ":\n" << log;
    }
}

} // namespace
