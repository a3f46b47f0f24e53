#include "LuaHostileAppFixture.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/HelpPageForm.h"
#include "gui/help/PageChecker.h"
#include "lua/LuaExternalView.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>

// A page an application asks to see (system.openExternal) opens as a call of
// that application: the wait for the page check and the first layout count
// to its time budget, so a page that takes long to judge stops it, not the
// firmware, and an application has one view open at a time. The firmware's
// own loop runs the applications on a virtual clock; the victim's passes are
// counted over the same time of the test's own clock.
namespace {

using namespace hostile_apps;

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

class LuaAppViewsTest : public LuaHostileAppFixture
{
protected:
    void SetUp() override
    {
        LuaHostileAppFixture::SetUp();
        checkHeapReturned = false; // the fonts live on the heap
        engineStarter = std::make_unique<Font>(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        harness = std::make_unique<LoopHarness>();
        harness->passLimit = INT_MAX; // the test's clock ends each run
        registerDialogForms();        // the help page and its busy sign
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
        engineStarter.reset();
        LuaHostileAppFixture::TearDown();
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

    std::unique_ptr<Font> engineStarter;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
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
