#include "LuaHostileAppFixture.h"

#include "gui/Form.h"
#include "lua/LuaDescriptors.h"

#include <filesystem>
#include <string>

// The firmware's own releases (a file's close, a listing's, a picture's
// pixels) run whatever any budget says: a finalizer that loops stops its
// application, and what other applications drop is still released.
namespace {

using namespace hostile_apps;

constexpr int VictimFiles = AppDescriptorLimit / 2;
constexpr int Passes = 3;

// Descriptors the process holds (the listing's own one included each time).
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class LuaFirmwareReleasesTest : public LuaHostileAppFixture
{
protected:
    void SetUp() override
    {
        LuaHostileAppFixture::SetUp();
        appConfig().debugOptions = 1;
        appConfig().cpuLimit = 0;
        restartLua();
    }
};

// In debug mode an application's endless finalizer, set with the debug
// library, stops it; the victim keeps its pass's files in a global and
// drops the previous pass's. After the stop, a reload and the close every
// file it dropped is closed.
TEST_F(LuaFirmwareReleasesTest, FilesOfOthersCloseAfterAFinalizerIsStopped)
{
    const std::string hostileSource =
        "local armed = false return {loop = function() if armed then return end armed = true "
        "debug.setmetatable({}, {__gc = function() while true do end end}) collectgarbage() end}";
    const std::string victimSource =
        "return {loop = function() kept = {} local opened = 0 for i = 1, " +
        std::to_string(VictimFiles) +
        " do kept[i] = io.open('Data/victim' .. i .. '.txt', 'w') "
        "if kept[i] then opened = opened + 1 end end print('victim opened ' .. opened) end}";
    const int baseline = openDescriptors();
    const std::string log = runApps(hostileSource, victimSource, Passes);
    EXPECT_NE(log.find("Error in hostile: Script killed"), std::string::npos) << log;
    EXPECT_EQ(status(victim), AppRunning) << log;
    EXPECT_EQ(log.rfind("victim opened " + std::to_string(VictimFiles)),
              log.rfind("victim opened "))
        << log;
    EXPECT_EQ(openDescriptors(), baseline + VictimFiles) << "after the stop:\n" << log;

    runApps(hostileSource, victimSource, Passes);
    stopLuaApps();
    EXPECT_EQ(openDescriptors(), baseline) << "after the reload's close";
    reloadLuaApps(0);
    for (int pass = 0; pass < Passes; ++pass)
        lua_runtime::callApps(LuaAppLoop, 0);
    EXPECT_EQ(openDescriptors(), baseline + VictimFiles) << "after the reload:\n" << desktopLog();

    lua_runtime::close();
    EXPECT_EQ(openDescriptors(), baseline) << "after Lua closed";
}

} // namespace
