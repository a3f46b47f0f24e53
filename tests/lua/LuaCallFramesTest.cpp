#include "LuaHostileFormFixture.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/dialogs/DialogRegistration.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaDescriptors.h"
#include "lua/LuaOutput.h"
#include "lua/LuaTelemetryWindows.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// Every entry of application code runs in one stack of call frames: what a
// call starts inside itself (finalizers, change callbacks, a question's
// loop, waits, prints) sets the call aside and puts it back exactly, so
// nothing gets around the time bound of the call, a stop stays a stop, and
// Lua is never closed under a running call. Each time is measured with the
// test's own clocks.
namespace {

using namespace hostile_apps;

constexpr const char* VictimSource =
    "local n = 0 return {loop = function() n = n + 1 print('victim ' .. n) end}";

class LuaCallFramesTest : public LuaHostileFormFixture
{
protected:
    std::string global(const char* name) { return eval(std::string("return ") + name); }
};

// Each attack in the hostile application's loop, plain and inside a pcall
// that catches the stop again and again.
TEST_F(LuaCallFramesTest, WorkNestedInACallIsStoppedWithinItsBound)
{
    const std::string bound = "local u = socket.udp() u:setsockname('127.0.0.1', 0) ";
    const struct
    {
        const char* what;
        bool cpuLimit;
        bool debugMode;
        std::string setup;
        const char* attack;
    } cases[] = {
        {"finalizers with the collector tuned", true, false, "",
         "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
         "local mt = {__gc = function() end} while true do setmetatable({}, mt) end"},
        {"finalizers with the collector tuned, no count", false, false, "",
         "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
         "local mt = {__gc = function() end} while true do setmetatable({}, mt) end"},
        {"sleeps", false, false, "", "while true do socket.sleep(1e6) end"},
        {"sleeps in debug mode", true, true, "", "while true do socket.sleep(1e6) end"},
        {"blocking receives", false, false, bound,
         "u:settimeout(-1) while true do u:receive() end"},
        {"blocking accepts", false, false,
         "local s = socket.tcp() s:bind('127.0.0.1', 0) s:listen() ",
         "s:settimeout(-1) while true do s:accept() end"},
        {"selects", false, false, bound, "while true do socket.select({u}, nil, 1e6) end"},
        {"prints of 256 long texts", true, false,
         "local t = {} local s = string.rep('p', 1 << 20) for i = 1, 256 do t[i] = s end ",
         "while true do print(table.unpack(t)) end"},
    };
    for (const auto& c : cases) {
        for (const bool caught : {false, true}) {
            const std::string what = std::string(c.what) + (caught ? ", caught" : "");
            appConfig().cpuLimit = c.cpuLimit ? 1 : 0;
            appConfig().debugOptions = c.debugMode ? 1 : 0;
            const std::string attack =
                caught ? std::string("while true do pcall(function() ") + c.attack + " end) end"
                       : std::string(c.attack);
            const std::string log = runApps("local socket = require('socket') " + c.setup +
                                                "return {loop = function() " + attack + " end}",
                                            VictimSource, 2);
            expectStopped(what, log);
        }
    }
}

// A print callback that sets a box with a change function again and again,
// and one that catches its stop in a coroutine before every set: the change
// callbacks are the print call's own work, and its stop stays.
TEST_F(LuaCallFramesTest, ChangeCallbacksInsideAPrintCallAreItsWork)
{
    const std::string form =
        "local box local function init() box = form.addIntbox(0, 0, 1000000, 0, 0, 1, "
        "function(v) changes = (changes or 0) + 1 end) end ";
    const struct
    {
        const char* what;
        bool cpuLimit;
        const char* print;
    } cases[] = {
        {"sets in a loop", false,
         "local i = 0 while true do i = i + 1 form.setValue(box, i % 1000) end"},
        // The first stop is the count's.
        {"sets after a caught stop", true,
         "for i = 1, 20 do pcall(coroutine.wrap(function() while true do end end)) "
         "form.setValue(box, i) caught = i end while true do end"},
    };
    for (const auto& c : cases) {
        appConfig().cpuLimit = c.cpuLimit ? 1 : 0;
        const std::string log =
            runApps(form +
                        "return {init = function() system.registerForm(1, MENU_APPS, 'Box', init, "
                        "nil, function() " +
                        c.print + " end) end}",
                    VictimSource, 0);
        const int32_t hostileId = appIdOfName(Hostile);
        ASSERT_EQ(status(Hostile), AppRunning) << c.what << ":\n" << log;
        const size_t start = desktopLog().size();
        {
            LuaAppForm shown(hostileId, 1, String("Box"), 0);
            Canvas canvas;
            canvas.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
            timePass([&] { EXPECT_EQ(callFormPrint(hostileId, 1, canvas), 0) << c.what; });
        }
        for (int pass = 0; pass < 2; ++pass)
            lua_runtime::callApps(LuaAppLoop, 0);
        const std::string after = desktopLog().substr(start);
        expectStopped(c.what, after);
        // The stop ended the loop that caught it, and was reported once.
        EXPECT_NE(global("caught"), "20") << c.what;
        EXPECT_EQ(after.find("Error in hostile", after.find("Error in hostile") + 1),
                  std::string::npos)
            << c.what << ":\n"
            << after;
    }
}

// Lines of output are cut at their limit with a mark, whatever prints them.
TEST_F(LuaCallFramesTest, LongLinesOfOutputAreCutWithAMark)
{
    const std::string log =
        runBeside("if not done then done = true local s = string.rep('q', 1 << 20) "
                  "print(s, s) error(s) end");
    const std::string kept(LuaLogLineLimit, 'q');
    EXPECT_NE(log.find(kept + LuaLogCutMark + "\n"), std::string::npos);
    EXPECT_EQ(log.find(kept + "q"), std::string::npos);
    EXPECT_NE(log.find("Error in hostile: "), std::string::npos);
    EXPECT_EQ(status(Hostile), AppFailed);
    EXPECT_LT(log.size(), 8 * LuaLogLineLimit);
}

// What a chunk writes and opens while it loads, and what the finalizers of
// its tables write later, count for the application.
TEST_F(LuaCallFramesTest, WritesAndDescriptorsOfALoadingChunkAreItsOwn)
{
    constexpr int ChunkBytes = 5000;
    constexpr int FinalizerBytes = 1000;
    const std::string log =
        runApps("local f = io.open('Data/w.bin', 'w') io.write(f, string.rep('y', " +
                    std::to_string(ChunkBytes) +
                    ")) local mt = {} mt.__gc = function(o) io.write(f, string.rep('x', " +
                    std::to_string(FinalizerBytes) +
                    ")) setmetatable(o, mt) end setmetatable({}, mt) "
                    "return {loop = function() collectgarbage() return f end}",
                VictimSource, 3);
    const LuaApp* app = findApp(appIdOfName(Hostile));
    ASSERT_NE(app, nullptr) << log;
    EXPECT_EQ(app->status, AppRunning) << log;
    EXPECT_GE(app->disk.bytes, static_cast<uint64_t>(ChunkBytes + 2 * FinalizerBytes)) << log;
    EXPECT_EQ(luaDescriptorsOf(appIdOfName(Hostile)), 1);
}

// Where plain Lua raises an error, so does every call here, before any
// check of the time bound; a text too long for the screen is drawn cut.
TEST_F(LuaCallFramesTest, PlainLuaErrorsComeFirst)
{
    const std::string log = runBeside(
        "if done then return end done = true "
        "print('concat', pcall(table.concat, {}, '', 1, 1 << 30)) "
        "local refusing = setmetatable({}, {__newindex = function() error('first write', 0) end}) "
        "print('move', pcall(table.move, {1, 2, 3}, 1, math.maxinteger, 1, refusing)) "
        "local endless = setmetatable({}, {__len = function() return math.maxinteger - 1 end, "
        "__newindex = function() error('first move', 0) end}) "
        "print('insert', pcall(table.insert, endless, 1, 'x'))");
    EXPECT_NE(log.find("concat\tfalse\tinvalid value (nil) at index 1 in table for 'concat'"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("move\tfalse\tfirst write"), std::string::npos) << log;
    EXPECT_NE(log.find("insert\tfalse\tfirst move"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppRunning) << log;

    const std::string drawn =
        runApps("huge = string.rep('W', 600 * 1024) return {init = function() "
                "system.registerTelemetry(1, 'Huge', 1, function() lcd.drawText(0, 0, huge) "
                "drawn = true end) end}",
                VictimSource, 1);
    Canvas root;
    Canvas window(&root);
    constexpr int WindowWidth = 200, WindowHeight = 100;
    window.setRect(0, 0, WindowWidth, WindowHeight);
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appIdOfName(Hostile), 1, window), 0);
    EXPECT_EQ(status(Hostile), AppRunning) << drawn;
    EXPECT_EQ(global("drawn"), "true");
}

} // namespace

namespace {

// The firmware's loop that a question runs inside the asking call.
class LuaQuestionFramesTest : public LuaFormFixture
{
protected:
    void SetUp() override
    {
        LuaFormFixture::SetUp();
        registerDialogForms();
    }
    void TearDown() override
    {
        FormTable::clear();
        LuaFormFixture::TearDown();
        appConfig().cpuLimit = 1;
    }
    // Runs the loop on a plain form until every form closes at `endMs`.
    void runLoopUntil(int64_t endMs)
    {
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(std::make_unique<Form>(), true);
    }
};

// A header bar that takes the firmware a while to paint, as a real screen's
// frames do.
class PaintedHeader : public Form
{
public:
    static constexpr int Layers = 40;
    PaintedHeader() { contentHeight = HeaderHeight; }
    void paintForm(Canvas& canvas) override
    {
        for (int layer = 0; layer < Layers; ++layer)
            canvas.fillRect(0, 0, formWidth, HeaderHeight);
    }

private:
    static constexpr int HeaderHeight = 40;
};

// A notice that stays open 20 s while the firmware ticks, paints and runs
// the other applications, pausing between ticks as the program does: none of
// that is the asking call's time, also when the call had worked and waited
// before it asked.
TEST_F(LuaQuestionFramesTest, AQuestionOpenForLongIsNotTheAskersTime)
{
    PaintedHeader header;
    harness->manager.setHeaderBar(&header);
    constexpr int64_t NoticeMs = 20000;
    // A tenth of the program's pause, in real time.
    constexpr auto RealPause = std::chrono::milliseconds(2);
    harness->clock.afterSleep = [previous = harness->clock.afterSleep, RealPause] {
        std::this_thread::sleep_for(RealPause);
        previous();
    };
    constexpr int64_t TickMs = 20;
    constexpr int64_t FrameMs = 40;
    constexpr int Slack = 50;
    const std::string work = "local t = {} for i = 1, 1000 do t[i] = i * 2 end ";
    startApp("counter.lua", "return {loop = function() counted = (counted or 0) + 1 end}");
    startApp("asker.lua", "return {loop = function() if asked then return end asked = true " +
                              work + "require('socket').sleep(0.01) " +
                              "answer = form.question('Notice', 'Wait', '', " +
                              std::to_string(NoticeMs) + ", true) " + work +
                              "finished = true end}");
    runLoopUntil(NoticeMs + 2000);
    EXPECT_EQ(global("finished"), "true");
    EXPECT_EQ(findApp(appIdOfName("asker.lua"))->status, AppRunning);
    EXPECT_GT(std::stoi(global("counted")), static_cast<int>(NoticeMs / TickMs) - Slack);
    EXPECT_GT(harness->redrawTimes.size(), static_cast<size_t>(NoticeMs / FrameMs - Slack));
    EXPECT_EQ(desktopLog().find("Error in"), std::string::npos) << desktopLog();
    harness->manager.setHeaderBar(nullptr);
}

// A chain of finalizers, each asking a question and giving a new object the
// finalizer, as Lua closes: the entries the questions' loops start leave the
// owner's finalizer budget as it was, so the budget ends the chain long
// before the chain ends itself.
TEST_F(LuaQuestionFramesTest, FinalizersThatAskAreStoppedByTheirOwnersBudget)
{
    appConfig().cpuLimit = 0;
    constexpr int ChainEnd = 20000;
    startApp("counter.lua", "return {loop = function() counted = (counted or 0) + 1 end}");
    startApp("chain.lua", "local links = 0 local mt = {} mt.__gc = function() links = links + 1 "
                          "if links == " +
                              std::to_string(ChainEnd) +
                              " then print('the chain ended itself') return end "
                              "for i = 1, 20000 do end form.question('Again', '', '', 1) "
                              "setmetatable({}, mt) serial.getPorts() end "
                              "chain = setmetatable({}, mt) "
                              "return {loop = function() end}");
    const TestTime closing = timed([] { lua_runtime::close(); });
    EXPECT_EQ(luaState, nullptr);
    EXPECT_LT(closing.used(), TickTimeLimit * 2 + StopMargin);
    EXPECT_NE(desktopLog().find("Error in chain: Script killed"), std::string::npos);
    EXPECT_EQ(desktopLog().find("the chain ended itself"), std::string::npos) << desktopLog();
}

// A finalizer that asks a short question and arms the next one keeps a
// question's loop on the stack at every tick; once a reload is asked for,
// questions answer at once and no call starts, so the reload is taken
// within a tick of the stack unwinding.
TEST_F(LuaQuestionFramesTest, AReloadAskedForWinsOverQuestionsInFinalizers)
{
    appConfig().cpuLimit = 0;
    constexpr int64_t ReloadAtMs = 100;
    constexpr int64_t TakenWithinMs = 200;
    // The chain starts once; the reloaded application only says it started.
    startApp("chain.lua", "if io.open('chained') then print('reloaded') return {} end "
                          "io.close(io.open('chained', 'w')) local mt = {} "
                          "mt.__gc = function() form.question('Again', '', '', 1) "
                          "setmetatable({}, mt) end chain = setmetatable({}, mt) "
                          "return {loop = function() chain = nil collectgarbage() end}");
    int64_t reloadedAt = -1;
    harness->at(ReloadAtMs, [this] { harness->services.luaReloadRequested = true; });
    harness->clock.afterSleep = [this, &reloadedAt, previous = harness->clock.afterSleep] {
        if (reloadedAt < 0 && desktopLog().find("reloaded") != std::string::npos)
            reloadedAt = harness->clock.now;
        previous();
    };
    runLoopUntil(ReloadAtMs + 2000);
    ASSERT_GE(reloadedAt, ReloadAtMs) << desktopLog();
    EXPECT_LT(reloadedAt, ReloadAtMs + TakenWithinMs);
}

// When the stand-in for the New Model form first opened (-1: never).
int64_t newModelOpenedAt = -1;

// Stands in for the New Model form: it stores the applications' data and
// closes Lua as it opens.
class ClosingLuaForm : public AnsweringForm
{
public:
    ClosingLuaForm() : AnsweringForm(0)
    {
        if (newModelOpenedAt < 0)
            newModelOpenedAt = screenManager().loopClock().nowMs();
        stopLuaApps();
    }
};

// A view asked for before a question is not opened by the question's loop
// (the New Model form closes Lua): it opens after the asking call returned.
TEST_F(LuaQuestionFramesTest, AViewThatClosesLuaWaitsForTheAskingCall)
{
    newModelOpenedAt = -1;
    FormTable::add(form_key::NewModel,
                   []() -> std::unique_ptr<Form> { return std::make_unique<ClosingLuaForm>(); });
    startApp("viewer.lua", "return {loop = function() if asked then return end asked = true "
                           "system.openExternal(':newModel') form.question('Sure?') end}");
    harness->holdKey(KEY_ESC, 500, 600);
    runLoopUntil(3000);
    ASSERT_FALSE(harness->services.messageTitles.empty());
    EXPECT_EQ(harness->services.messageTitles[0], "Sure?");
    // The question was open until Escape; the form came after it.
    EXPECT_GT(newModelOpenedAt, 500);
    EXPECT_EQ(desktopLog().find("Lua not closed"), std::string::npos) << desktopLog();
    EXPECT_NE(luaStatus, LuaStatusDisabled);
}

} // namespace
