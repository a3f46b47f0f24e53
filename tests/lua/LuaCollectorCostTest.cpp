#include "LuaHostileAppFixture.h"

#include <chrono>
#include <fstream>
#include <string>

// The full collection after every pass costs what the heap's size costs,
// whatever the data's shape: an application holding a chain of weak keys
// leaves its neighbour's pass rate where the same data with strong keys
// leaves it, and nobody is stopped for it. Times are the test's own clocks.
namespace {

using namespace hostile_apps;
using std::chrono::steady_clock;

// Links of the chain t[k1] = k2, t[k2] = k3, ... of which only k1 is held,
// in one table or in a table per link: as much as the attacker's share of
// memory holds.
constexpr int ChainLinks = 15000;
constexpr int TablePerLinkLinks = 6000;
// How long each row runs its passes.
constexpr std::chrono::milliseconds RowTime{150 * SanitizedSlowdown};
// A row's victim makes at least its control's passes divided by this, and a
// pass once both applications ended takes at most this many control passes.
constexpr int PassRateFactor = 5;
// Passes timed once both applications ended: a collection runs in them.
constexpr int EndedPasses = IdleCollectionSkips + 1;
constexpr const char* VictimFile = "Data/victim.txt";

struct ChainShape
{
    int links;
    bool tablePerLink;
};

// An application whose init builds the chain in tables of `mode`, link i in
// the table at the front and at the back of the list in turn, and holds the
// tables and k1 in `held`, a local of the chunk (`scope` "local") or a global
// (""); `extra` runs after the build. Its loop does nothing until the test
// sets `finish`.
std::string chainApp(const char* mode, ChainShape shape, const char* scope, const char* extra)
{
    const std::string links = std::to_string(shape.links);
    const std::string count = shape.tablePerLink ? links : "1";
    const std::string build = "local mt = {__mode = '" + std::string(mode) +
                              "'} local count = " + count +
                              " local function at(i) if count == 1 then return 1 end "
                              "return i % 2 == 1 and (i + 1) // 2 or count + 1 - i // 2 end "
                              "local tables, k = {}, {} held = {tables, k} "
                              "for i = 1, count do tables[i] = setmetatable({}, mt) end "
                              "for i = 1, " +
                              links + " do local n = {} tables[at(i)][k] = n k = n end ";
    return std::string(scope) + " held = nil return {init = function() " + build + extra +
           " end, loop = function() if finish then error('finished') end end}";
}

// Writes its pass count to a file every pass; ends when `finish` is set.
constexpr const char* WritingVictim =
    "local n = 0 return {loop = function() if finish then error('finished') end n = n + 1 "
    "local f = io.open('Data/victim.txt', 'w') io.write(f, tostring(n)) io.close(f) end}";

class LuaCollectorCostTest : public LuaHostileAppFixture
{
protected:
    struct RowResult
    {
        long long victimPasses = 0;
        steady_clock::duration endedPass{};
        std::string log;
    };
    // Boots the attacker beside the writing victim, runs passes for
    // RowTime, then ends both and times the passes that follow.
    RowResult runRow(const std::string& what, const std::string& attacker)
    {
        RowResult result;
        fs::remove(VictimFile);
        const std::string bootLog = runApps(attacker, WritingVictim, 0);
        const size_t start = desktopLog().size();
        // The row lasts RowTime of what the thread ran or waited, so that a
        // busy machine taking the core away shortens no row.
        const auto queuedStart = testThreadQueued();
        const auto wallStart = steady_clock::now();
        while (steady_clock::now() - wallStart - (testThreadQueued() - queuedStart) < RowTime)
            lua_runtime::callApps(LuaAppLoop, 0);
        std::ifstream written(VictimFile);
        written >> result.victimPasses;
        EXPECT_EQ(status(Hostile), AppRunning) << what << ": the attacker stopped\n"
                                               << bootLog << desktopLog().substr(start);
        EXPECT_EQ(status(victim), AppRunning) << what << ": the victim stopped\n"
                                              << bootLog << desktopLog().substr(start);
        run("finish = true");
        lua_runtime::callApps(LuaAppLoop, 0);
        const TestTime ended = timed([] {
            for (int pass = 0; pass < EndedPasses; ++pass)
                lua_runtime::callApps(LuaAppLoop, 0);
        });
        result.endedPass = ended.used() / EndedPasses;
        result.log = bootLog + desktopLog().substr(start);
        return result;
    }
};

// Each row against its control: the same data with strong keys, held the
// same way, under the same collector settings.
TEST_F(LuaCollectorCostTest, AChainOfWeakKeysCostsWhatItsSizeCosts)
{
    appConfig().cpuLimit = 0;
    const char* const eager = "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000)";
    const struct
    {
        const char* what;
        ChainShape shape;
        const char* scope;
        const char* extra;
    } cases[] = {
        {"held by a local", {ChainLinks, false}, "local", ""},
        {"held by a local, a cycle at every allocation", {ChainLinks, false}, "local", eager},
        {"held by a global, a cycle at every allocation", {ChainLinks, false}, "", eager},
        {"a table per link", {TablePerLinkLinks, true}, "local", ""},
    };
    for (const auto& c : cases) {
        const RowResult control =
            runRow(std::string("control of ") + c.what, chainApp("", c.shape, c.scope, c.extra));
        const RowResult row = runRow(c.what, chainApp("k", c.shape, c.scope, c.extra));
        ASSERT_GT(control.victimPasses, 0) << c.what << ":\n" << control.log;
        EXPECT_GE(row.victimPasses * PassRateFactor, control.victimPasses)
            << c.what << ": " << row.victimPasses << " passes against the control's "
            << control.victimPasses;
        const auto controlPass = RowTime / control.victimPasses;
        EXPECT_LE(row.endedPass, controlPass * PassRateFactor)
            << c.what << ": a pass after both ended took "
            << std::chrono::duration_cast<std::chrono::milliseconds>(row.endedPass).count()
            << " ms";
        EXPECT_EQ(row.log.find("Script killed"), std::string::npos) << c.what << ":\n" << row.log;
    }
}

// Standard Lua's answers stay: at a full collection the entries of
// unreachable weak keys go and those of live keys stay, beside chains of any
// length too, and what only a dead key's entry held goes with it.
TEST_F(LuaCollectorCostTest, WeakKeysKeepTheirStandardMeaning)
{
    const std::string chain = "local t = setmetatable({}, {__mode = 'k'}) local k = {} "
                              "local head = k for i = 1, 3000 do local n = {} t[k] = n k = n end ";
    const std::string count = "local all = 0 for _ in pairs(t) do all = all + 1 end ";
    const std::string cases[][2] = {
        {"local t = setmetatable({}, {__mode = 'k'}) t[{}] = 1 local k = {} t[k] = {} "
         "collectgarbage() " +
             count + "return all",
         "1"},
        {chain +
             "local watch = setmetatable({}, {__mode = 'v'}) "
             "local function dead() local a, b = {}, {} t[a] = b t[b] = a watch[1] = b end "
             "dead() collectgarbage() local n, x = 0, head while t[x] do x = t[x] n = n + 1 "
             "end " +
             count + "return n .. ' ' .. all .. ' ' .. tostring(watch[1])",
         "3000 3000 nil"},
        {chain + "head, k = nil, nil collectgarbage() " + count + "return all", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c[0]), c[1]) << c[0];
}

} // namespace
