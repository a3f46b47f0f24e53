/*
 * Runs small Lua applications that register log variables and compares the lines the telemetry
 * logger writes with expected ones. startApps puts the sources on disk and calls init, tick
 * alternates the applications' loop with one logger step, and logLines ends the log and reads it
 * back. The fixture's logger and clock carry over from one tick to the next. Variables have to be
 * registered before the logger opens a log, and logLines comes after the last tick because it
 * stops the log.
 */
#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaLogVariables.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "model/telemetry/TelemetryLogger.h"
#include "model/tick/TimerRuntime.h"
#include "support/FreshSystemState.h"
#include "support/ModelAppsList.h"

#include <dirent.h>
#include <sstream>
#include <string>
#include <vector>

// The applications' log variables as the telemetry logger writes them.
namespace {

constexpr int32_t TickMs = 20;
constexpr int SampleTicks = 11;
// Second field of the header and data lines. The tests never set it, so it has to match what the
// system state holds after the reset.
const std::string Tx = "1234557890";

class LuaLogVariablesTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        resetSystemState();
        Config& config = appConfig();
        // Written after resetSystemState, so that the reset cannot replace the logging settings.
        config.loggingStatus = 2;
        config.loggingStopped = 0;
        config.modelLockCode = Config::NoModelLock;
        setLoggerState(LoggerStarted);
    }
    void TearDown() override
    {
        {
            // The edit ends with this inner block, before the logger state and the system state
            // are reset.
            const ModelEdit edit(appConfig().model);
            appConfig().model.stopTelemetryLog();
        }
        setLoggerState(LoggerStopped);
        resetSystemState();
        clearModelApps();
        LuaTestHost::TearDown();
    }

    void startApps(const std::vector<std::pair<std::string, std::string>>& apps)
    {
        for (const auto& [name, source] : apps) {
            writeFile("Apps/" + name, source);
            listModelApp(appIdOfName(name.c_str()));
        }
        // The files have to exist and be listed before the scan, and init comes last because it
        // needs the scanned applications.
        scanModelApps(appConfig().model, false);
        lua_runtime::callApps(LuaAppInit, 1);
    }
    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            wallClock += TickMs;
            // The loop runs before the logger, so a variable registered in the very first loop
            // still reaches the log header. bad.lua relies on this.
            lua_runtime::callApps(LuaAppLoop, 0);
            logger.tick(appConfig().model, TickMs, wallClock);
        }
    }
    std::vector<std::string> logLines()
    {
        {
            const ModelEdit edit(appConfig().model);
            appConfig().model.stopTelemetryLog();
        }
        std::string day;
        if (DIR* dir = opendir((workDir() + "/Log").c_str())) {
            // Keeps the last entry whose name does not start with a dot. readdir promises no
            // order, so this is reliable only while a test leaves a single day folder and, below,
            // a single log file.
            while (const dirent* entry = readdir(dir))
                day = entry->d_name[0] != '.' ? entry->d_name : day;
            closedir(dir);
        }
        std::string name;
        if (DIR* dir = opendir((workDir() + "/Log/" + day).c_str())) {
            while (const dirent* entry = readdir(dir))
                name = entry->d_name[0] != '.' ? entry->d_name : name;
            closedir(dir);
        }
        std::vector<std::string> lines;
        std::istringstream in(readFile("Log/" + day + "/" + name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TelemetryLogger logger;
    // Lies above 2^32, so it needs 64 bits, while a data line carries only the low 32. After 11
    // ticks of 20 ms it is 5000000220, written as 5000000220 - 4294967296 = 705032924.
    int64_t wallClock = 5000000000LL;
};

TEST_F(LuaLogVariablesTest, VariablesGiveHeaderAndDataLinesAndATypeErrorStopsOnlyItsApp)
{
    startApps({
        {"vars.lua", "return {init = function() print(\n"
                     "  system.registerLogVariable('Alt', 'm', function(s) return 12.0, 1 end),\n"
                     "  system.registerLogVariable('Text', '', function() return 'abc' end),\n"
                     "  system.registerLogVariable('Neg', 'V', function() return -5 end)) end}"},
        {"bad.lua", "local done\n"
                    "return {loop = function() if not done then done = true\n"
                    "  print(system.registerLogVariable('Bad', '', function() return 1, {} end))\n"
                    "end end}"},
    });
    tick(SampleTicks);
    const std::vector<std::string> lines = logLines();
    // Two leading lines, four variable headers and at least one data line make seven.
    ASSERT_GE(lines.size(), 7u);
    const std::string header = "000000000;" + Tx + ";";
    EXPECT_EQ(lines[2], header + "51;Alt;m");
    EXPECT_EQ(lines[3], header + "52;Text; ");
    EXPECT_EQ(lines[4], header + "53;Neg;V");
    EXPECT_EQ(lines[5], header + "54;Bad; ");
    const std::string key = std::to_string(static_cast<uint32_t>(wallClock)) + ";" + Tx + ";";
    // A variable's fields end in its decimals and its value: Alt returned 12.0 and 1, hence 1;12.
    // Neg returned no decimals, which gives 0, and its -5 as an unsigned 32-bit number is
    // 4294967296 - 5 = 4294967291. Text (52) returned no number and Bad (54) failed, so neither
    // appears.
    EXPECT_EQ(lines.back(), key + "51;1;1;12;53;1;0;4294967291");

    const std::string log = desktopLog();
    // The numbers registerLogVariable answered: 1 to 3 from the init of vars.lua, then 4 from the
    // first loop of bad.lua. The log file shows them as 51 to 54.
    EXPECT_EQ(log.substr(0, 8), "1\t2\t3\n4\n");
    EXPECT_NE(log.find("Error in bad: log variable decimals: number expected, got table\n"),
              std::string::npos)
        << log;
    EXPECT_NE(luaStatus, LuaStatusDisabled);
    EXPECT_EQ(lua_runtime::findApp(appIdOfName("bad.lua"))->status, AppFailed);
    EXPECT_EQ(lua_runtime::findApp(appIdOfName("vars.lua"))->status, AppRunning);
}

// The functions of one sampling pass share one CPU budget: two that each
// take well over half of it stop the second one.
TEST_F(LuaLogVariablesTest, OnePassOfTheVariablesSharesOneCpuBudget)
{
    appConfig().cpuLimit = 1;
    appConfig().debugOptions = 0;
    const std::string busy =
        "local function busy() local x = 0 for i = 1, 6000 do x = x + i end return 1 end\n";
    startApps({
        {"first.lua",
         busy + "return {init = function() system.registerLogVariable('A', '', busy) end}"},
        {"second.lua",
         busy + "return {init = function() system.registerLogVariable('B', '', busy) end}"},
    });
    testing::internal::CaptureStderr();
    tick(SampleTicks);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(lua_runtime::logVariableCount(), 2);
    // Variables count from 1. Going through their owners keeps the checks valid whichever
    // application ran its init first.
    const LuaApp* sampledFirst = lua_runtime::findApp(lua_runtime::logVariable(1)->owner);
    const LuaApp* sampledSecond = lua_runtime::findApp(lua_runtime::logVariable(2)->owner);
    ASSERT_NE(sampledFirst, nullptr);
    ASSERT_NE(sampledSecond, nullptr);
    EXPECT_EQ(+sampledFirst->status, AppRunning);
    // Running out of budget gives AppKilled, whereas the Lua error in the test above gives
    // AppFailed.
    EXPECT_EQ(+sampledSecond->status, AppKilled);
    EXPECT_NE(desktopLog().find("Script killed"), std::string::npos) << desktopLog();
}

TEST_F(LuaLogVariablesTest, NoVariableIsAddedWhileALogIsWritten)
{
    startApps(
        {{"late.lua", "local n = 0\n"
                      "return {loop = function() n = n + 1\n"
                      "  if n == 3 then print(system.registerLogVariable('x', '', print)) end\n"
                      "end}"}});
    // The logger has already run twice when the third loop registers, so the log is open.
    // registerLogVariable then returns no value at all and print writes a bare line end; a
    // returned nil would show as text.
    tick(3);
    EXPECT_EQ(desktopLog(), "\n");
    EXPECT_EQ(lua_runtime::logVariableCount(), 0);
}

} // namespace
