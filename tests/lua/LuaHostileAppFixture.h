#pragma once

#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "support/ModelAppsList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <time.h>

// Runs a hostile application beside a well-behaved victim. The attacker runs
// first in identifier order, so a stop it leaves behind would reach the victim.
namespace hostile_apps {

namespace fs = std::filesystem;
using namespace lua_runtime;

constexpr const char* Hostile = "hostile.lua";
// A well-behaved application that prints each of its passes.
constexpr const char* VictimSource =
    "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

// Builds the hostile application's data with the limit off (as an
// application may), then attacks from its loop under the limit.
inline std::string hostileSource(const std::string& data, const std::string& loop)
{
    return "system.setProperty('CpuLimit', 0) " + data +
           " system.setProperty('CpuLimit', 1) return {loop = function() " + loop + " end}";
}

// The test's own clocks, not the ones the runtime reads: the thread's CPU
// time, the wall time around what the firmware runs, and the time the
// thread was ready but another one ran (the kernel's scheduler statistics),
// so that wall minus that is the time it ran or waited, on a busy machine
// too.
struct TestTime
{
    std::chrono::nanoseconds cpu{0};
    std::chrono::nanoseconds wall{0};
    std::chrono::nanoseconds queued{0};
    // What the thread ran and waited for.
    std::chrono::nanoseconds used() const { return wall - queued; }
};
inline std::chrono::nanoseconds testThreadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
// Time the thread spent ready to run; zero where the kernel keeps no count.
inline std::chrono::nanoseconds testThreadQueued()
{
    long long running = 0;
    long long queued = 0;
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return {};
    if (std::fscanf(file, "%lld %lld", &running, &queued) != 2)
        queued = 0;
    std::fclose(file);
    return std::chrono::nanoseconds(queued);
}
template <class Body> TestTime timed(Body&& body)
{
    const auto queuedStart = testThreadQueued();
    const auto cpuStart = testThreadCpu();
    const auto wallStart = std::chrono::steady_clock::now();
    body();
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    const auto cpu = testThreadCpu() - cpuStart;
    return {cpu, wall, testThreadQueued() - queuedStart};
}
// What a call past its bound may still run: the work of one step between two
// checks (a collection, a write, a wait of the tick).
constexpr std::chrono::milliseconds StopMargin{30 * SanitizedSlowdown};

class LuaHostileAppFixture : public LuaTestHost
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
    void forgetProps() { clearModelApps(); }
    void listApp(const std::string& name) { ASSERT_EQ(listModelApp(appIdOfName(name.c_str())), 0); }
    // Boots the hostile application beside the victim and runs two passes;
    // answers the log they wrote.
    std::string runBeside(const std::string& hostileLoop)
    {
        return runApps("return {loop = function() " + hostileLoop + " end}", VictimSource, 2);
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
        slowestPass = {};
        scanModelApps(appConfig().model, false);
        timePass([] { lua_runtime::callApps(LuaAppInit, 1); });
        for (int pass = 0; pass < passes; ++pass)
            timePass([] { lua_runtime::callApps(LuaAppLoop, 0); });
        return desktopLog().substr(start);
    }
    // Runs what the firmware runs and keeps the slowest time.
    template <class Body> void timePass(Body&& body)
    {
        const TestTime time = timed(body);
        if (time.used() > slowestPass.used())
            slowestPass = time;
    }
    // Whether the slowest pass kept within `bound` and one step beyond: the
    // time its thread ran or waited.
    ::testing::AssertionResult passesKeptWithin(std::chrono::nanoseconds bound) const
    {
        const auto limit = bound + StopMargin;
        if (slowestPass.used() <= limit)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "slowest pass: " << slowestPass.used().count() / 1000000 << " ms ("
               << slowestPass.cpu.count() / 1000000 << " ms CPU, "
               << slowestPass.wall.count() / 1000000 << " ms wall); bound "
               << limit.count() / 1000000 << " ms";
    }
    // The hostile application was stopped within the bound of a tick, and
    // the victim ran on with Lua on.
    void expectStopped(const std::string& what, const std::string& log)
    {
        EXPECT_NE(log.find("Error in hostile: Script killed"), std::string::npos) << what << ":\n"
                                                                                  << log;
        EXPECT_EQ(status(Hostile), AppKilled) << what;
        EXPECT_TRUE(passesKeptWithin(TickTimeLimit)) << what;
        EXPECT_EQ(status(victim), AppRunning) << what << ":\n" << log;
        EXPECT_NE(log.find("victim 2"), std::string::npos) << what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << what;
    }
    uint8_t status(const std::string& name)
    {
        const LuaApp* app = findApp(appIdOfName(name.c_str()));
        return app ? app->status : 0xFF;
    }

    std::string victim;
    TestTime slowestPass;
};

} // namespace hostile_apps
