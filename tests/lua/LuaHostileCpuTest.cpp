#include "LuaHostileAppFixture.h"

#include "graphics/Canvas.h"
#include "lua/LuaTelemetryWindows.h"

#include <string>

// Single calls whose work runs in C (string, table and utf8 functions, text
// drawing) charge the CPU budget as they go: a hostile application is
// stopped within its tick, and the application beside it runs on.
namespace {

using namespace hostile_apps;

// The firmware tick a call may block, and what its stop may take beyond it.
constexpr uint32_t TickMicros = 20000;
constexpr uint32_t StopMarginMicros = 5000;

// Builds the hostile application's data with the limit off (as an
// application may), then attacks from its loop under the limit.
std::string hostileSource(const std::string& data, const std::string& loop)
{
    return "system.setProperty('CpuLimit', 0) " + data +
           " system.setProperty('CpuLimit', 1) return {loop = function() " + loop + " end}";
}

constexpr const char* VictimSource =
    "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

// Data of the rows: long texts, a long array and a huge length.
const std::string Subject = "subject = string.rep('a', 1000000) ";
const std::string Numbers = "numbers = {} for i = 1, 30000 do numbers[i] = -i end ";
const std::string Endless = "endless = {__len = function() return math.maxinteger - 1 end} ";

class LuaHostileCpuTest : public LuaHostileAppFixture
{
protected:
    void expectStoppedInItsTick(const std::string& what, const std::string& log)
    {
        EXPECT_NE(log.find("Error in hostile: Script killed"), std::string::npos) << what << ":\n"
                                                                                  << log;
        EXPECT_EQ(status(Hostile), AppKilled) << what << ":\n" << log;
        const LuaApp* app = findApp(appIdOfName(Hostile));
        ASSERT_NE(app, nullptr) << what;
        EXPECT_LE(app->lastCallMicros, TickMicros + StopMarginMicros) << what;
        EXPECT_EQ(status(victim), AppRunning) << what << ":\n" << log;
        EXPECT_NE(log.find("victim 2"), std::string::npos) << what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << what;
    }
};

TEST_F(LuaHostileCpuTest, EveryLongCallInCIsStoppedWithinItsTick)
{
    const std::string longPattern = "pattern = string.rep('a', 400000) .. 'b' ";
    const std::string longClass = "class = '[' .. string.rep('b', 400000) .. ']' ";
    const std::string opens = "opens = string.rep('(', 1000000) ";
    const struct
    {
        const char* what;
        std::string data;
        const char* loop;
    } cases[] = {
        {"rep of the empty text", "", "for i = 1, 10 do string.rep('', math.maxinteger) end"},
        {"move of a huge range", "", "table.move({}, 1, math.maxinteger - 1, 1)"},
        {"plain find of a long pattern", Subject + longPattern, "subject:find(pattern, 1, true)"},
        {"insert below a huge length", Endless, "table.insert(setmetatable({}, endless), 1, 'x')"},
        {"remove below a huge length", Endless, "table.remove(setmetatable({}, endless), 1)"},
        {"balance over unbalanced text", opens, "opens:find('%b()')"},
        {"a long class at every character", Subject + longClass, "subject:find(class)"},
        {"greedy scans again and again", Subject, "for i = 1, 1e9 do subject:match('a*') end"},
        {"gsub with a long replacement again and again", "subject = string.rep('a', 500000)",
         "for i = 1, 1e9 do subject:gsub('^', subject) end"},
        {"gmatch over a long text", opens, "for word in opens:gmatch('%(+') do end"},
        {"format of a long text again and again", Subject,
         "for i = 1, 1e9 do string.format('%s', subject) end"},
        {"upper of a long text again and again", Subject, "for i = 1, 1e9 do subject:upper() end"},
        {"concat of a long text again and again", Subject,
         "local parts = {subject} for i = 1, 1e9 do table.concat(parts) end"},
        {"unpack of a long array again and again", Numbers,
         "for i = 1, 1e9 do table.unpack(numbers) end"},
        {"sort of a long array", Numbers, "table.sort(numbers)"},
        {"utf8 length of a long text again and again", Subject,
         "for i = 1, 1e9 do utf8.len(subject) end"},
        {"concatenation of a long text again and again", Subject,
         "for i = 1, 1e9 do local joined = subject .. 'b' end"},
        {"load of a long source again and again", "source = string.rep('x = 1 ', 150000)",
         "for i = 1, 1e9 do load(source) end"},
        {"pack with a long format again and again", "format = string.rep('x', 500000) ",
         "for i = 1, 1e9 do string.pack(format) end"},
        {"unpack with a long format again and again",
         "format = string.rep('b', 500000) data = string.rep('a', 500000) ",
         "for i = 1, 1e9 do string.unpack(format, data) end"},
        {"dump of a long function again and again",
         "big = load('return function() ' .. string.rep('local x = 1 ', 150) .. "
         "string.rep('x = x + 1 ', 40000) .. ' end')() ",
         "for i = 1, 1e9 do string.dump(big) end"},
        {"comparison of long texts again and again", Subject + "copy = string.rep('a', 1000000)",
         "for i = 1, 1e9 do local same = subject == copy and subject <= copy end"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(hostileSource(c.data, c.loop), VictimSource, 2);
        expectStoppedInItsTick(c.what, log);
    }
}

TEST_F(LuaHostileCpuTest, AHugeTextDrawnInAPrintCallbackIsStoppedWithinItsTick)
{
    const size_t start = desktopLog().size();
    const std::string log =
        runApps(hostileSource("huge = string.rep('W', 1000000)",
                              "system.registerTelemetry(1, 'Huge', 1, function() "
                              "lcd.drawText(0, 0, huge) end)"),
                VictimSource, 1);
    ASSERT_EQ(status(Hostile), AppRunning) << log;
    Canvas root;
    Canvas window(&root);
    constexpr int WindowWidth = 200, WindowHeight = 100;
    window.setRect(0, 0, WindowWidth, WindowHeight);
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appIdOfName(Hostile), 1, window), 0);
    lua_runtime::callApps(LuaAppLoop, 0);
    expectStoppedInItsTick("lcd.drawText in a print callback", desktopLog().substr(start));
}

} // namespace
