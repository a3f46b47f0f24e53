#include "LuaHostileAppFixture.h"
#include "LuaLcdTestSupport.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "lua/LuaDescriptors.h"
#include "lua/LuaPoolShare.h"
#include "mainmenu/MainMenuForm.h"
#include "platform/FirmwareHeap.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// Applications that take what the firmware holds for them (descriptors,
// memory of the pool) as far as they can: they stop at their bound, and
// another application, the saves, the reload and the menus keep working.
namespace {

using namespace hostile_apps;

// The descriptor limit most systems give a process.
constexpr rlim_t CommonDescriptorLimit = 1024;
// More than the process may hold under that limit.
constexpr int Attempts = 1100;
constexpr int VictimFilesPerPass = AppDescriptorLimit / 2;
constexpr const char* StoredValue = "kept by the victim";
// Stored values that together need more than the crumbs a filled pool has
// left (a stored text has at most 63 bytes).
constexpr int StoredValueCount = 64;

class LuaHostileResourcesTest : public LuaHostileAppFixture
{
protected:
    void SetUp() override
    {
        getrlimit(RLIMIT_NOFILE, &savedLimit);
        rlimit lowered = savedLimit;
        lowered.rlim_cur = std::min(savedLimit.rlim_cur, CommonDescriptorLimit);
        setrlimit(RLIMIT_NOFILE, &lowered);
        LuaHostileAppFixture::SetUp();
        // Long loops in one call: the bound, not the time, is under test.
        appConfig().cpuLimit = 0;
    }
    void TearDown() override
    {
        LuaHostileAppFixture::TearDown();
        setrlimit(RLIMIT_NOFILE, &savedLimit);
    }

    // A victim that stores a value and opens, writes and closes files in
    // every pass, printing how many it could open.
    static std::string victimSource()
    {
        return "return {init = function() system.pSave('kept', '" + std::string(StoredValue) +
               "') end, loop = function() local opened = 0 for i = 1, " +
               std::to_string(VictimFilesPerPass) +
               " do local f = io.open('Data/victim' .. i .. '.txt', 'w') "
               "if f then io.write(f, 'v') io.close(f) opened = opened + 1 end end "
               "print('victim opened ' .. opened) end}";
    }
    // Saves the running model, answering the save's result and the file.
    static std::string saveModel(int* result)
    {
        Model& model = appConfig().model;
        model.runtime.runState = Model::RunRunning;
        std::snprintf(model.fileName, sizeof model.fileName, "%s", "saved.jsn");
        fs::create_directories("Model");
        *result = model.save(true);
        std::ifstream file("Model/saved.jsn");
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    rlimit savedLimit{};
};

struct DescriptorCase
{
    const char* what;
    const char* make; // one descriptor, or nil
};

TEST_F(LuaHostileResourcesTest, DescriptorsStopAtTheApplicationsLimit)
{
    const DescriptorCase cases[] = {
        {"sockets", "require('socket').udp4()"},
        {"files", "io.open('Data/h' .. i .. '.txt', 'w')"},
        {"folder listings", "dir('Data')"},
        {"all kinds", "(i % 3 == 0 and require('socket').tcp4()) or (i % 3 == 1 and "
                      "io.open('Data/h' .. i .. '.txt', 'w')) or dir('Data')"},
    };
    for (const DescriptorCase& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string hostile = "held = {} for i = 1, " + std::to_string(Attempts) +
                                    " do local d = " + row.make +
                                    " if not d then break end held[#held + 1] = d end "
                                    "print('hostile holds ' .. #held) "
                                    "return {loop = function() end}";
        const std::string log = runApps(hostile, victimSource(), 2);
        EXPECT_NE(log.find("hostile holds " + std::to_string(AppDescriptorLimit) + "\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(luaDescriptorsOf(appIdOfName(Hostile)), AppDescriptorLimit);
        const std::string victimLine = "victim opened " + std::to_string(VictimFilesPerPass);
        EXPECT_NE(log.find(victimLine + "\n"), std::string::npos) << log;
        EXPECT_EQ(status(victim), AppRunning) << log;

        int saved = -1;
        const std::string file = saveModel(&saved);
        EXPECT_EQ(saved, 0);
        EXPECT_NE(file.find(StoredValue), std::string::npos) << file;
        appConfig().markChanged();
        EXPECT_EQ(appConfig().save(), 0);
    }
}

class LuaHostilePoolTest : public LuaHostileResourcesTest
{
protected:
    void SetUp() override
    {
        LuaHostileResourcesTest::SetUp();
        checkHeapReturned = false; // the fonts live on the heap
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
    }
    void TearDown() override
    {
        display.reset();
        LuaHostileResourcesTest::TearDown();
    }
    // The main menu as the screen shows it.
    static std::vector<uint8_t> paintMainMenu()
    {
        MainMenuForm menu;
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas screen(&root);
        menu.paintScreen(screen);
        const uint8_t* pixels = lcdFrameBuffer();
        return {pixels, pixels + DisplayDriver::BufferSize};
    }

    std::unique_ptr<DisplayDriver> display;
};

// The pixels of the largest image an application can make.
constexpr uint64_t LargestImageBytes = 720 * 720 * 4;
// What the hostile application may hold beside the victim, which holds
// less than its share: Lua's part of the pool less the victim's share.
constexpr uint64_t ListedApps = 2;
constexpr uint64_t HostileRoom = LuaPoolCeiling - LuaPoolCeiling / (2 * ListedApps);
// Then smaller and smaller images, as long as any is made, and tables
// until memory runs out: nothing of the pool is left that Lua may take.
constexpr const char* FillTheRest =
    " held = held or {} pcall(function() for _, side in ipairs({256, 64, 16, 4, 1}) do "
    "while true do local image = lcd.createImage(side, side) if not image then break end "
    "held[#held + 1] = image end end while true do chain = {chain} end end)";

struct PoolCase
{
    const char* what;
    const char* hostile;
    uint64_t images; // the count it prints
};

TEST_F(LuaHostilePoolTest, ImagesStopAtLuasShareOfThePool)
{
    const PoolCase cases[] = {
        {"images kept",
         "held = {} for i = 1, 100 do local image = lcd.createImage(720, 720) "
         "if not image then break end held[#held + 1] = image end "
         "print('hostile images ' .. #held)",
         HostileRoom / LargestImageBytes},
        // Dropped images are collected as they pile up: every one is made.
        {"images dropped",
         "local made = 0 for i = 1, 100 do if lcd.createImage(720, 720) then made = made + 1 "
         "end end print('hostile images ' .. made)",
         100},
    };
    // The victim stores its values before the hostile application fills its
    // share of Lua's memory in its loop.
    const std::string values =
        "local function value(i) return '" + std::string(StoredValue) + " ' .. i end ";
    const std::string keeper =
        values + "return {init = function() local restored = 0 for i = 1, " +
        std::to_string(StoredValueCount) +
        " do if system.pLoad('k' .. i) == value(i) then restored = restored + 1 end "
        "system.pSave('k' .. i, value(i)) end print('victim has ' .. restored) end}";
    for (const PoolCase& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string hostile = "return {loop = function() if filled then return end "
                                    "filled = true " +
                                    std::string(row.hostile) + FillTheRest + " end}";
        const std::string log = runApps(hostile, keeper, 1);
        EXPECT_NE(log.find("hostile images " + std::to_string(row.images) + "\n"),
                  std::string::npos)
            << log;
        EXPECT_LE(luaAppMemory(appIdOfName(Hostile)), HostileRoom);

        int saved = -1;
        const std::string file = saveModel(&saved);
        EXPECT_EQ(saved, 0);
        const std::vector<uint8_t> menuBeside = paintMainMenu();
        for (int i = 1; i <= StoredValueCount; ++i) {
            const std::string value = StoredValue + (" " + std::to_string(i)) + "\"";
            EXPECT_NE(file.find(value), std::string::npos) << value;
        }

        const size_t start = desktopLog().size();
        EXPECT_EQ(scanModelApps(appConfig().model, true), 0);
        lua_runtime::callApps(LuaAppInit, 0);
        EXPECT_EQ(status(victim), AppRunning);
        const std::string restored = "victim has " + std::to_string(StoredValueCount) + "\n";
        EXPECT_NE(desktopLog().substr(start).find(restored), std::string::npos);
        EXPECT_TRUE(menuBeside == paintMainMenu()) << "the main menu differs beside the images";
    }
}

// Ten renderers, each keeping an outline of about a megabyte (a zigzag
// across the screen): together more than the pool.
constexpr const char* LargeOutlines = "renderers = {} for i = 1, 10 do local r = lcd.renderer() "
                                      "for k = 0, 63 do r:addPoint(k % 2 * 333, k * 5) end "
                                      "r:renderPolyline(1) renderers[i] = r end";
// The room the firmware keeps beside them.
constexpr std::size_t FirmwareRoomProbe = 2u << 20;

using LuaHostileRendererTest = LuaLcdTest;

TEST_F(LuaHostileRendererTest, RenderersKeepOutlinesWithinLuasShare)
{
    ASSERT_EQ(print(LargeOutlines), "");
    EXPECT_LE(luaPoolShare(), LuaPoolCeiling);
    void* room = heapMalloc(FirmwareRoomProbe, firmwarePool());
    EXPECT_NE(room, nullptr);
    heapFree(room, firmwarePool());
    // A renderer that kept no outline still draws.
    EXPECT_GT(drawnPixels().count, 0);
}

} // namespace
