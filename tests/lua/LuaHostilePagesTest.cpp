#include "LuaHostileAppFixture.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/HelpPageForm.h"
#include "gui/help/PageChecker.h"
#include "lua/LuaExternalView.h"
#include "lua/LuaTimeBudgets.h"

#include <algorithm>
#include <chrono>
#include <climits>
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
        return text.size() <= page_limits::MaxPageBytes &&
               checker.check(text.c_str(), uint32_t(text.size()), nullptr) == PageCheck::Accepted &&
               checker.work() <= page_limits::LayoutBudgetMicros / 2;
    };
    // The largest count accepted with its layout within half the budget (so
    // that it is accepted again whatever the noise of the measure), or by
    // the size of the file, found by halving.
    int good = 0;
    int bad = int(page_limits::MaxPageBytes / page(1).size()) + 1;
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

// A page of nested blocks that links eight sheets of 64 KiB of long
// descendant rules: the check reads and styles them all and runs into its
// time limits. The hostile application writes them before it runs.
const std::string HeavySheetsData =
    "local links = ''\n"
    "for i = 1, 8 do\n"
    "  links = links .. '<link rel=stylesheet href=s' .. i .. '.css>'\n"
    "  local f = io.open('s' .. i .. '.css', 'w')\n"
    "  io.write(f, string.rep('div div div div div div div div div div div div div div div div "
    "p{color:red}\\n', 830))\n"
    "  io.close(f)\n"
    "end\n"
    "local f = io.open('heavy.htm', 'w')\n"
    "io.write(f, '<html><head>' .. links .. '</head><body>' .. string.rep('<div>', 20) .. 'x' "
    ".. string.rep('</div>', 20) .. '</body></html>')\n"
    "io.close(f)\n";
const std::string PlainPageData = "local f = io.open('plain.htm', 'w')\n"
                                  "io.write(f, '<html><body><p>Plain page</p></body></html>')\n"
                                  "io.close(f)\n";

// A page an application asks to see opens as a call of that application:
// the wait for the page check and the first layout count to its time budget,
// so a page that takes long to judge stops it, not the firmware, and an
// application has one view open at a time. The firmware's own loop runs the
// applications on a virtual clock; the victim's passes are counted over the
// same time of the test's own clock.
class LuaAppViewsTest : public LuaHostilePagesTest
{
protected:
    void SetUp() override
    {
        LuaHostilePagesTest::SetUp();
        harness->passLimit = INT_MAX; // the test's clock ends each run
    }

    struct Run
    {
        int victimPasses = 0;
        int mostPageForms = 0;
        std::string log;
    };

    // Boots the hostile application beside the victim and runs the
    // firmware's loop until `duration` of the test thread's time (running
    // or waiting, not queued) has passed.
    Run runLoop(const std::string& hostile, std::chrono::nanoseconds duration)
    {
        Run run;
        const size_t logStart = desktopLog().size();
        runApps(hostile, VictimSource, 0);
        const auto queuedStart = testThreadQueued();
        const auto wallStart = std::chrono::steady_clock::now();
        const std::function<void()> afterPass = harness->clock.afterSleep;
        harness->clock.afterSleep = [&] {
            afterPass();
            int pageForms = 0;
            for (int i = 0; i < harness->manager.formCount(); ++i)
                pageForms += dynamic_cast<HelpPageForm*>(harness->manager.forms().at(i)) != nullptr;
            run.mostPageForms = std::max(run.mostPageForms, pageForms);
            const auto used =
                std::chrono::steady_clock::now() - wallStart - (testThreadQueued() - queuedStart);
            if (used >= duration) {
                externalViewRequest().waiting = false; // nothing opens from here on
                harness->manager.closeAll();
                harness->manager.closeForm();
            }
        };
        harness->manager.pushForm(std::make_unique<Form>(), false);
        harness->clock.afterSleep = afterPass;
        harness->manager.closeAllRequested = false;
        externalViewRequest().waiting = false; // asked in the last pass
        run.log = desktopLog().substr(logStart);
        run.victimPasses = lastVictimPass(run.log);
        return run;
    }

    static int lastVictimPass(const std::string& log)
    {
        const size_t at = log.rfind("victim ");
        return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 7);
    }
};

// An application that asks for a page every pass has one page form open;
// one whose page takes the check past the application's budget is stopped
// by its first page, and the victim beside it makes its passes as beside an
// application that opened a plain page once.
TEST_F(LuaAppViewsTest, APageAskedEveryPassCountsToTheApplicationThatAsked)
{
    const auto duration =
        3 * std::max<std::chrono::nanoseconds>(PageChecker::CheckWallTime, TickTimeLimit);
    // The victim's passes may fall to this share of those beside a page
    // opened once (a busy machine, the stopped application's one check).
    constexpr int PassFactor = 3;
    const Run normal = runLoop(hostileSource(PlainPageData + "local opened = false\n",
                                             "if not opened then opened = true "
                                             "system.openExternal('plain.htm') end"),
                               duration);
    ASSERT_EQ(normal.mostPageForms, 1) << normal.log;
    ASSERT_GT(normal.victimPasses, 10) << normal.log;

    struct Case
    {
        const char* name;
        std::string source;
        bool stopped;
    };
    const Case cases[] = {
        {"plain page every pass", hostileSource(PlainPageData, "system.openExternal('plain.htm')"),
         false},
        {"heavy sheets every pass",
         hostileSource(HeavySheetsData, "system.openExternal('heavy.htm')"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runLoop(c.source, duration);
        EXPECT_EQ(run.mostPageForms, 1);
        EXPECT_GE(run.victimPasses * PassFactor, normal.victimPasses)
            << run.victimPasses << " victim passes beside " << normal.victimPasses;
        EXPECT_EQ(status(Hostile), c.stopped ? AppKilled : AppRunning) << run.log;
        EXPECT_EQ(run.log.find("Error in hostile: Script killed") != std::string::npos, c.stopped)
            << run.log;
        EXPECT_EQ(status(victim), AppRunning) << run.log;
    }
}

} // namespace
