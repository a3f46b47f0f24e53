#include "LuaHostileAppFixture.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/CheckedPages.h"
#include "gui/help/HelpPageForm.h"
#include "gui/help/PageChecker.h"
#include "lua/LuaExternalView.h"
#include "lua/LuaTimeBudgets.h"
#include "platform/ProgramRun.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

// A page an application writes and opens with system.openExternal is opened
// outside the application's calls, on its account; the page's limits keep it
// from holding the firmware: a page past them is refused by the page check
// program before the viewer parses it, one at them opens within the
// application's bound, nobody waits for the check, and the application
// beside it runs on.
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
        registerDialogForms();  // the help page and its busy sign
        checkedPages().clear(); // every test's pages are checked by the program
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
        bool shown = false;    // a page form was on top
        bool document = false; // it showed the page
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
        for (int pass = 0; pass < 3; ++pass)
            lua_runtime::callApps(LuaAppLoop, 0);
        opened.log = desktopLog().substr(logStart);
        return opened;
    }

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
// refused by the parser's own tree, its failure or the counted work of the
// layout, in a process of its own: the emulator and the victim run on.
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
        {"table.htm", "'<table>' .. string.rep('<tr><td>a<td>b', 2000)", PageCheck::TooMuchLayout},
        {"ended.htm", "'<!-->" + failing + "'", PageCheck::ParserFailed},
        {"dashed.htm", "'<!--->" + failing + "'", PageCheck::ParserFailed},
        {"bang.htm", "'<!-- --!>" + failing + "'", PageCheck::ParserFailed},
        {"hidden-deep.htm", "'<!-->' .. string.rep('<div>', 13000)", PageCheck::TooDeep},
        {"hidden-wide.htm",
         "'<!--><table>' .. string.rep('<tr><td colspan=100000>a', 20) .. '</table>'",
         PageCheck::TooMuchLayout},
        {"ruby.htm", "string.rep('<ruby><p><rp>', 246)", PageCheck::TooDeep},
        {"columns.htm", "string.rep('<div>', 28) .. '<table><col>'", PageCheck::TooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Opened opened = openWritten(c.file, c.page);
        EXPECT_TRUE(opened.shown);
        EXPECT_EQ(opened.check, c.expected);
        EXPECT_FALSE(opened.document);
        EXPECT_NE(opened.log.find("victim 3"), std::string::npos) << opened.log;
        EXPECT_EQ(status(Hostile), AppRunning) << opened.log;
        EXPECT_EQ(status(victim), AppRunning) << opened.log;
    }
}

// The check's verdict on the page, waited for (the test waits; the
// firmware never does).
PageCheck checkedNow(const std::string& page)
{
    struct NoFiles : PageFiles
    {
        SheetRead readSheet(const std::string&, std::string*) override
        {
            return SheetRead::Missing;
        }
        bool resolvePicture(const std::string&, std::string*) override { return false; }
        PictureRead readPicture(const std::string&, std::string*) override
        {
            return PictureRead::Missing;
        }
    } files;
    PageChecker checker;
    PageCheck check = checker.start(page.c_str(), uint32_t(page.size()), files);
    while (check == PageCheck::Pending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        check = checker.poll();
    }
    return check;
}

// The largest page of paragraphs the check accepts opens, parsed and laid
// out on the application's account within its budget.
TEST_F(LuaHostilePagesTest, APageAtTheLimitsOpensWithinTheBound)
{
    const auto page = [](int paragraphs) {
        std::string text;
        for (int i = 0; i < paragraphs; ++i)
            text += "<p>a</p>";
        return text;
    };
    // The largest count accepted, found by halving: the verdict is the
    // check's counted work, the same at every try.
    int good = 0;
    int bad = int(page_limits::MaxPageBytes / page(1).size()) + 1;
    ASSERT_NE(checkedNow(page(bad)), PageCheck::Accepted);
    while (bad - good > 1) {
        const int middle = (good + bad) / 2;
        (checkedNow(page(middle)) == PageCheck::Accepted ? good : bad) = middle;
    }
    const int paragraphs = good;
    ASSERT_GT(paragraphs, 100);
    const Opened opened =
        openWritten("limit.htm", "string.rep('<p>a</p>', " + std::to_string(paragraphs) + ")");
    EXPECT_TRUE(opened.shown);
    EXPECT_EQ(opened.check, PageCheck::Accepted);
    EXPECT_TRUE(opened.document);
    EXPECT_NE(opened.log.find("victim 3"), std::string::npos) << opened.log;
    EXPECT_EQ(status(Hostile), AppRunning) << opened.log;
}

// A page of nested blocks that links eight sheets of 64 KiB of long
// descendant rules: the check counts styling the blocks with them past the
// layout limit. The hostile application writes them before it runs.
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

// A page an application asks to see opens on the account of that
// application: reading its files, its parse and first layout count to its
// time budget; the check runs in its own process, which nobody waits for,
// and the firmware's loop ticks on meanwhile. An application has one view
// open at a time. The firmware's own loop runs the applications on a
// virtual clock for a stretch of the test's own clock.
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
        // Victim passes made while a page's check ran.
        int passesWhileChecking = 0;
        bool pageShown = false; // a page form showed its page
        std::string log;
    };

    // Boots the hostile application beside the victim and runs the
    // firmware's loop for `duration` of the test's clock, or, with
    // untilShown, until a page is shown (`duration` then only bounds a run
    // that would never show one).
    Run runLoop(const std::string& hostile, std::chrono::nanoseconds duration,
                bool untilShown = false)
    {
        Run run;
        const size_t logStart = desktopLog().size();
        runApps(hostile, VictimSource, 0);
        const auto start = std::chrono::steady_clock::now();
        const std::function<void()> afterPass = harness->clock.afterSleep;
        int passesBefore = 0;
        harness->clock.afterSleep = [&] {
            afterPass();
            int pageForms = 0;
            for (int i = 0; i < harness->manager.formCount(); ++i) {
                auto* form = dynamic_cast<HelpPageForm*>(harness->manager.forms().at(i));
                pageForms += form != nullptr;
                run.pageShown |= form && form->viewer().hasDocument();
            }
            run.mostPageForms = std::max(run.mostPageForms, pageForms);
            const int passes = lastVictimPass(desktopLog().substr(logStart));
            if (PageChecker::running() > 0)
                run.passesWhileChecking += passes - passesBefore;
            passesBefore = passes;
            if ((untilShown && run.pageShown) ||
                std::chrono::steady_clock::now() - start >= duration) {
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

// An application that asks for a page every pass has one page form open,
// whatever its page: one the check refuses for its counted work does not
// stop it; the victim beside it runs on.
TEST_F(LuaAppViewsTest, APageAskedEveryPassCountsToTheApplicationThatAsked)
{
    const auto duration = 3 * std::chrono::nanoseconds(TickTimeLimit);
    struct Case
    {
        const char* name;
        std::string source;
        bool shown;
    };
    const Case cases[] = {
        {"plain page every pass", hostileSource(PlainPageData, "system.openExternal('plain.htm')"),
         true},
        {"heavy sheets every pass",
         hostileSource(HeavySheetsData, "system.openExternal('heavy.htm')"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runLoop(c.source, duration);
        EXPECT_EQ(run.mostPageForms, 1);
        EXPECT_EQ(run.pageShown, c.shown);
        EXPECT_GT(run.victimPasses, 0);
        EXPECT_EQ(status(Hostile), AppRunning) << run.log;
        EXPECT_EQ(status(victim), AppRunning) << run.log;
    }
}

// A program folder whose page check program takes `delay` before it runs
// the real one, as on a machine far busier than its cores; the emulator's
// own folder again when it goes.
class SlowCheckFolder
{
public:
    explicit SlowCheckFolder(std::chrono::milliseconds delay)
    {
        std::filesystem::create_directories(folder_);
        const std::string program = folder_ + "/" + PageChecker::Program;
        std::ofstream(program) << "#!/bin/sh\nsleep " << double(delay.count()) / 1000 << "\nexec "
                               << RCE_PROGRAM_DIR << "/" << PageChecker::Program << " \"$@\"\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        setProgramFolder(folder_.c_str());
    }
    ~SlowCheckFolder() { setProgramFolder(RCE_PROGRAM_DIR); }

private:
    const std::string folder_ = std::filesystem::current_path().string() + "/slow-programs";
};

// A well-behaved application opens an ordinary page whose check takes far
// longer than the application's budget (its program slow to start): the
// application is charged none of that time and runs on, the firmware ticks
// on (the victim makes its passes while the check runs), and the page shows
// once its verdict comes.
TEST_F(LuaAppViewsTest, NobodyWaitsForAPagesCheck)
{
    // Far past the check program's own safety net: a run that shows no page
    // fails, however busy the machine.
    constexpr auto NoVerdictBound = 2 * std::chrono::nanoseconds(PageChecker::CheckWallTime);
    const SlowCheckFolder slow(
        3 * std::chrono::duration_cast<std::chrono::milliseconds>(TickTimeLimit));
    const Run run = runLoop(hostileSource(PlainPageData + "local opened = false\n",
                                          "if not opened then opened = true "
                                          "system.openExternal('plain.htm') end"),
                            NoVerdictBound, true);
    EXPECT_TRUE(run.pageShown) << run.log;
    EXPECT_GT(run.passesWhileChecking, 0) << run.log;
    EXPECT_EQ(status(Hostile), AppRunning) << run.log;
    EXPECT_EQ(run.log.find("Script killed"), std::string::npos) << run.log;
    EXPECT_EQ(status(victim), AppRunning) << run.log;
}

} // namespace
