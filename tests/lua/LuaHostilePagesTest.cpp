#include "LuaHostileAppFixture.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/HelpPageForm.h"
#include "gui/help/PageChecker.h"
#include "lua/LuaTimeBudgets.h"

#include <chrono>
#include <memory>
#include <string>

// A page an application writes and opens with system.openExternal is opened
// outside the application's calls, on its account; the page's limits keep it
// from holding the firmware: a page past them is refused by the page check
// program before the viewer parses it, one at them opens within the bound,
// and the application beside it runs on.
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
        std::chrono::nanoseconds slowestWall{0}; // of the test's own clock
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
            const auto wallBefore = std::chrono::steady_clock::now();
            lua_runtime::callApps(LuaAppLoop, 0);
            opened.slowestPass = std::max(opened.slowestPass, testThreadCpu() - before);
            opened.slowestWall = std::max<std::chrono::nanoseconds>(
                opened.slowestWall, std::chrono::steady_clock::now() - wallBefore);
        }
        opened.log = desktopLog().substr(logStart);
        return opened;
    }

    // What a pass takes besides the check itself, on a busy machine.
    static constexpr std::chrono::milliseconds WallMargin{2000};

    static constexpr const char* VictimSource =
        "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

    std::unique_ptr<Font> engineStarter;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

// A deep and a wide page, as a file larger than the limit and within it,
// and pages the parser reads otherwise than a copy of it would: a comment
// ended by "<!-->", "<!--->" or "--!>" before markup that fails the parser's
// assertion, is deep or is wide, and elements the parser nests deeper than
// they look (ruby parentheses, a column in its implied group). Each is
// refused by the parser's own tree or its failure, in a process of its own:
// the emulator and the victim run on, and the firmware waits for the check
// no longer than its wall time.
TEST_F(LuaHostilePagesTest, PagesPastTheLimitsAreRefusedAndTheVictimRunsOn)
{
    const std::string failing = "<table><math><td class=2><mi><select class=4></table>-->";
    struct Case
    {
        const char* file;
        std::string page; // a Lua expression
        PageCheck expected;
    };
    const Case cases[] = {
        {"deep.htm", "string.rep('<div>', 100000)", PageCheck::TooLarge},
        {"deeper.htm", "string.rep('<div>', 10000)", PageCheck::TooDeep},
        {"wide.htm", "'<table>' .. string.rep('<tr><td>cell<td>cell<td>cell', 40000)",
         PageCheck::TooLarge},
        {"table.htm", "'<table>' .. string.rep('<tr><td>a<td>b', 2000)", PageCheck::TooComplex},
        {"ended.htm", "'<!-->" + failing + "'", PageCheck::ParserFailed},
        {"dashed.htm", "'<!--->" + failing + "'", PageCheck::ParserFailed},
        {"bang.htm", "'<!-- --!>" + failing + "'", PageCheck::ParserFailed},
        {"hidden-deep.htm", "'<!-->' .. string.rep('<div>', 13000)", PageCheck::TooDeep},
        {"hidden-wide.htm",
         "'<!--><table>' .. string.rep('<tr><td colspan=100000>a', 20) .. '</table>'",
         PageCheck::TooComplex},
        {"ruby.htm", "string.rep('<ruby><p><rp>', 246)", PageCheck::TooDeep},
        {"columns.htm", "string.rep('<div>', 28) .. '<table><col>'", PageCheck::TooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Opened opened = openWritten(c.file, c.page);
        EXPECT_TRUE(opened.shown);
        EXPECT_EQ(opened.check, c.expected);
        EXPECT_FALSE(opened.document);
        EXPECT_LT(opened.slowestPass, lua_runtime::TickTimeLimit);
        EXPECT_LT(opened.slowestWall, PageChecker::CheckWallTime + WallMargin);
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
    const auto accepted = [&](int paragraphs) {
        const std::string text = page(paragraphs);
        PageChecker checker;
        return checker.check(text.c_str(), uint32_t(text.size()), nullptr) == PageCheck::Accepted;
    };
    // The largest count accepted, found by halving.
    int good = 0;
    int bad = 2048;
    ASSERT_FALSE(accepted(bad));
    while (bad - good > 1) {
        const int middle = (good + bad) / 2;
        (accepted(middle) ? good : bad) = middle;
    }
    const int paragraphs = good;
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
