#include "LuaHostileAppFixture.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/HelpPageForm.h"
#include "gui/help/PageScan.h"
#include "lua/LuaTimeBudgets.h"

#include <chrono>
#include <memory>
#include <string>

// A page an application writes and opens with system.openExternal is opened
// outside the application's calls, so its limits, not the time bound, keep
// it from holding the firmware: a page past them is refused before it is
// parsed, one at them opens within the bound, and the application beside it
// runs on.
namespace {

using namespace hostile_apps;

class LuaHostilePagesTest : public LuaHostileAppFixture
{
protected:
    void SetUp() override
    {
        LuaHostileAppFixture::SetUp();
        checkHeapReturned = false; // the fonts live on the heap
        engineStarter = std::make_unique<Font>(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        harness = std::make_unique<LoopHarness>();
        registerDialogForms(); // the help page and its busy sign
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
        engineStarter.reset();
        LuaHostileAppFixture::TearDown();
    }

    struct Opened
    {
        PageCheck check = PageCheck::Unreadable;
        bool shown = false;                      // a page form was on top
        bool document = false;                   // it showed the page
        std::chrono::nanoseconds slowestPass{0}; // of the firmware thread's CPU
        std::string log;
    };

    // The hostile application writes `page` (a Lua expression) to `file` in
    // its first pass and asks to see it; the page form opened before the
    // next pass is looked at and closed; three passes run in all.
    Opened openWritten(const std::string& file, const std::string& page)
    {
        const std::string hostile = "local asked = false\n"
                                    "return {loop = function()\n"
                                    "  if asked then return end\n"
                                    "  asked = true\n"
                                    "  local f = io.open('" +
                                    file + "', 'w') io.write(f, " + page +
                                    ") io.close(f)\n"
                                    "  system.openExternal('" +
                                    file +
                                    "')\n"
                                    "end}";
        Opened opened;
        const int64_t start = harness->clock.now;
        harness->at(start + 100, [&] {
            auto* form = dynamic_cast<HelpPageForm*>(harness->manager.topForm());
            opened.shown = form != nullptr;
            if (form) {
                opened.check = form->viewer().pageCheck();
                opened.document = form->viewer().hasDocument();
            }
        });
        harness->holdKey(KEY_ESC, start + 200, start + 300);
        const size_t logStart = desktopLog().size();
        runApps(hostile, VictimSource, 0);
        for (int pass = 0; pass < 3; ++pass) {
            const std::chrono::nanoseconds before = testThreadCpu();
            lua_runtime::callApps(LuaAppLoop, 0);
            opened.slowestPass = std::max(opened.slowestPass, testThreadCpu() - before);
        }
        opened.log = desktopLog().substr(logStart);
        return opened;
    }

    static constexpr const char* VictimSource =
        "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

    std::unique_ptr<Font> engineStarter;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

// A deep and a wide page, as a file larger than the limit and within it.
TEST_F(LuaHostilePagesTest, PagesPastTheLimitsAreRefusedAndTheVictimRunsOn)
{
    struct Case
    {
        const char* file;
        const char* page;
        PageCheck expected;
    };
    const Case cases[] = {
        {"deep.htm", "string.rep('<div>', 100000)", PageCheck::TooLarge},
        {"deeper.htm", "string.rep('<div>', 10000)", PageCheck::TooDeep},
        {"wide.htm", "'<table>' .. string.rep('<tr><td>cell<td>cell<td>cell', 40000)",
         PageCheck::TooLarge},
        {"table.htm", "'<table>' .. string.rep('<tr><td>a<td>b', 2000)", PageCheck::TooComplex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Opened opened = openWritten(c.file, c.page);
        EXPECT_TRUE(opened.shown);
        EXPECT_EQ(opened.check, c.expected);
        EXPECT_FALSE(opened.document);
        EXPECT_LT(opened.slowestPass, lua_runtime::TickTimeLimit);
        EXPECT_NE(opened.log.find("victim 3"), std::string::npos) << opened.log;
        EXPECT_EQ(status(Hostile), AppRunning) << opened.log;
        EXPECT_EQ(status(victim), AppRunning) << opened.log;
    }
}

// The largest page of paragraphs the check accepts opens, laid out and
// drawn, within the time bound of an application call.
TEST_F(LuaHostilePagesTest, APageAtTheLimitsOpensWithinTheBound)
{
    const auto page = [](int paragraphs) {
        std::string text;
        for (int i = 0; i < paragraphs; ++i)
            text += "<p>a</p>";
        return text;
    };
    int paragraphs = 0;
    for (PageScan scan;
         scan.scanHtml(page(paragraphs + 1).data(), uint32_t(page(paragraphs + 1).size())) ==
         PageCheck::Accepted;)
        ++paragraphs;
    ASSERT_GT(paragraphs, 100);
    const Opened opened =
        openWritten("limit.htm", "string.rep('<p>a</p>', " + std::to_string(paragraphs) + ")");
    EXPECT_TRUE(opened.shown);
    EXPECT_EQ(opened.check, PageCheck::Accepted);
    EXPECT_TRUE(opened.document);
    EXPECT_LT(opened.slowestPass, lua_runtime::TickTimeLimit);
    EXPECT_NE(opened.log.find("victim 3"), std::string::npos) << opened.log;
}

} // namespace
