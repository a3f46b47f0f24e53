/*
 * Drives the application table through real Lua scripts that each test writes to disk, then
 * compares the log, the table entries and the model data with exact expectations. A test usually
 * writes a script, lists it in the running model, and calls boot(), which scans the list and then
 * makes the init pass. Loop passes come after that, because the table skips them until init has
 * run. The model in appConfig() holds the list and the saved values, so these outlive a stopped
 * Lua state and have to be cleared between tests.
 */
#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "gui/Form.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaPropStore.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lua.hpp"
#include "support/ModelAppsList.h"

// The application table: loading the listed files of ./Apps, running their
// functions under the CPU limit, and their saved values in the model file.
namespace {

using namespace lua_runtime;

// Output callback that collects a written document in the std::string passed as user. The opening
// call appends nothing, while the closing call still appends its count bytes. It answers 0 for the
// opening and closing calls and 1 for the ones between.
int appendText(const char* buffer, int16_t count, bool open, bool close, void* user)
{
    if (!open)
        static_cast<std::string*>(user)->append(buffer, static_cast<size_t>(count));
    return close || open ? 0 : 1;
}

class LuaAppsTest : public LuaTestHost
{
protected:
    // Puts the limit switches back to 1 and 0. The limit test ends with debugOptions at 1, which
    // would otherwise keep the CPU limit off for a later test that expects a script to be killed.
    void TearDown() override
    {
        forgetProps();
        appConfig().cpuLimit = 1;
        appConfig().debugOptions = 0;
        LuaTestHost::TearDown();
    }

    // Only writes the file. The application is not loaded until listApp() has put it in the model
    // and a scan follows, or it is loaded by path.
    void writeApp(const std::string& name, const std::string& source)
    {
        writeFile("Apps/" + name, source);
    }
    // Lists the application in the running model, with its saved values.
    void listApp(const std::string& name, LuaPropNode* nodes = nullptr)
    {
        // A failing ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(listModelApp(appIdOfName(name.c_str()), nodes), 0);
    }
    LuaPropsList& props() { return appConfig().model.luaProps; }
    void forgetProps() { clearModelApps(); }

    // Boot: scan and init with 1; answers the scan's result.
    int boot()
    {
        // The scan must come first, since it fills the table that the init pass walks. The result
        // of callApps is dropped, so a failing init shows in the log or in an application's
        // status, not in the value returned here.
        const int result = scanModelApps(appConfig().model, false);
        lua_runtime::callApps(LuaAppInit, 1);
        return result;
    }
    const LuaApp& app(const std::string& name)
    {
        // Gives the returned reference something lasting to bind to when the name is not in the
        // table. The test is then marked as failed and goes on with a default entry instead of a
        // null pointer.
        static const LuaApp none;
        const LuaApp* found = findApp(appIdOfName(name.c_str()));
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : none;
    }
    // The names ordered as the table runs them (ascending identifier).
    static std::vector<std::string> inRunOrder(std::vector<std::string> names)
    {
        // Identifiers are computed from file names, so the run order is neither alphabetical nor
        // the order of listing. Tests that compare a whole log take their order from here.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return appIdOfName(a.c_str()) < appIdOfName(b.c_str());
        });
        return names;
    }
    std::string modelText()
    {
        std::string text;
        // The text is cut from the "Lua" key to the end of the document, so whatever follows that
        // section is included. Without the key the result is empty.
        EXPECT_EQ(writeModelDocument(appConfig().model, appendText, &text), 0);
        const size_t start = text.find("\"Lua\":");
        return start == std::string::npos ? "" : text.substr(start);
    }
};

TEST_F(LuaAppsTest, BootLoadsOnlyListedAppsAndRunsInitThenLoops)
{
    // The script mixes the known fields with a numeric key, [1] = 2, which must not upset the
    // loading.
    writeApp("alpha.lua", "local n = 0\n"
                          "return {name = 'Alpha', version = 1.5, author = 'me', [1] = 2,\n"
                          "  init = function(a) print('init ' .. a) end,\n"
                          "  loop = function() n = n + 1; loops = n end}");
    // Neither this file nor notes.txt is listed, and the table count of 1 below shows that being
    // in the directory is not enough to be loaded.
    writeApp("other.lua", "print('never') return {}");
    writeApp("notes.txt", "return {}");
    listApp("alpha.lua");

    testing::internal::CaptureStdout();
    EXPECT_EQ(boot(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loaded app: ./Apps/alpha.lua, Ver. 1.5\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("never"), std::string::npos);
    ASSERT_EQ(appCount(), 1);
    EXPECT_STREQ(app("alpha.lua").name, "Alpha");
    EXPECT_STREQ(app("alpha.lua").author, "me");
    EXPECT_STREQ(app("alpha.lua").file, "alpha");
    EXPECT_NE(desktopLog().find("init 1\n"), std::string::npos);

    // The counter n is local to the script, so reaching 3 shows that the script is loaded once and
    // keeps its state between passes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lua_runtime::callApps(LuaAppLoop, 0), 0);
    EXPECT_EQ(eval("return loops"), "3");
}

// Scans without the init pass, so boot() cannot be used here. The loop pass then answers 0, as for
// success, but calls nothing, and the global stays nil.
TEST_F(LuaAppsTest, LoopAndDestroyWaitForTheInitPass)
{
    writeApp("a.lua", "return {loop = function() looped = true end}");
    listApp("a.lua");
    EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
    EXPECT_EQ(lua_runtime::callApps(LuaAppLoop, 0), 0);
    EXPECT_EQ(eval("return looped"), "nil");
    EXPECT_FALSE(appsInitialised());
}

TEST_F(LuaAppsTest, ReloadDestroysAndStartsAgainInIdentifierOrder)
{
    const std::vector<std::string> names = {"one.lua", "two.lua", "three.lua"};
    for (const std::string& name : names) {
        const std::string tag = name.substr(0, name.find('.'));
        writeApp(name, "return {init = function(a) print('init " + tag +
                           " ' .. a) end, destroy = function(a) print('destroy " + tag +
                           " ' .. a) end}");
        listApp(name);
    }
    boot();
    stopLuaApps();
    reloadLuaApps(0);

    // Boot init with 1, destroy with 0, the reload's init with 0.
    std::string expected;
    // The log must be grouped by pass: every init line, then every destroy line, then the init
    // lines again. Each destroy appears once although both the stop and the reload have run.
    for (const std::string& name : inRunOrder(names))
        expected += "init " + name.substr(0, name.find('.')) + " 1\n";
    for (const std::string& name : inRunOrder(names))
        expected += "destroy " + name.substr(0, name.find('.')) + " 0\n";
    for (const std::string& name : inRunOrder(names))
        expected += "init " + name.substr(0, name.find('.')) + " 0\n";
    EXPECT_EQ(desktopLog(), expected);
}

TEST_F(LuaAppsTest, CpuLimitStopsEndlessLoopsAndTheRestOfThePassRunsOnAFreshBudget)
{
    // In run order: an endless loop, one that catches the stop with pcall and
    // loops on, one that finishes.
    const std::vector<std::string> names = inRunOrder({"spin.lua", "sneak.lua", "calm.lua"});
    // The bodies are paired with the sorted names by index, so whichever file runs first gets the
    // endless loop. The calm script comes last and would not get to run if a killed script used up
    // the rest of the pass.
    const char* loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "print('ran ' .. (system.pLoad('n', 0) + 1)); system.pSave('n', system.pLoad('n', 0) + 1)",
    };
    for (size_t i = 0; i < names.size(); ++i) {
        writeApp(names[i], std::string("return {loop = function() ") + loops[i] + " end}");
        listApp(names[i]);
    }
    boot();
    // Kills do not make the pass itself fail, so both calls answer 0. The second pass skips the
    // two killed scripts: each error is logged once, while the third script counts from "ran 1" to
    // "ran 2" through its saved value.
    EXPECT_EQ(lua_runtime::callApps(LuaAppLoop, 0), 0);
    EXPECT_EQ(lua_runtime::callApps(LuaAppLoop, 0), 0);

    const std::string file0 = names[0].substr(0, names[0].find('.'));
    const std::string file1 = names[1].substr(0, names[1].find('.'));
    EXPECT_EQ(desktopLog(), "Error in " + file0 + ": Script killed\nError in " + file1 +
                                ": Script killed\nran 1\nran 2\n");
    EXPECT_EQ(app(names[0]).status, AppKilled);
    EXPECT_EQ(app(names[1]).status, AppKilled);
    EXPECT_EQ(app(names[2]).status, AppRunning);
    // A killed application gives up its loop reference.
    EXPECT_EQ(app(names[0]).loopRef, LuaNoReference);
}

// Two applications run the same loop of 12000 steps. With the limit in force the first finishes
// and the second is killed, so both draw on one budget for the pass; either switch alone lifts the
// limit.
TEST_F(LuaAppsTest, TheLimitAppliesOnlyWithLimOnAndDebugOff)
{
    struct Case
    {
        uint8_t limit;
        uint8_t debug;
        uint8_t secondStatus;
        uint8_t secondMaxCpu;
    } cases[] = {
        {1, 0, AppKilled, 0},
        {0, 0, AppRunning, 101},
        {1, 1, AppRunning, 101},
    };
    const std::vector<std::string> names = inRunOrder({"first.lua", "second.lua"});
    for (const std::string& name : names) {
        writeApp(name, "return {loop = function() for i = 1, 12000 do end end}");
        listApp(name);
    }
    for (const Case& c : cases) {
        appConfig().cpuLimit = c.limit;
        appConfig().debugOptions = c.debug;
        // Boots again for each case, which also brings the application killed in the first case
        // back to a running state for the second.
        boot();
        lua_runtime::callApps(LuaAppLoop, 0);
        // The casts make the message show digits such as 10 for limit on and debug off; a uint8_t
        // would be streamed as a character.
        EXPECT_EQ(app(names[0]).status, AppRunning) << int(c.limit) << int(c.debug);
        EXPECT_EQ(app(names[1]).status, c.secondStatus) << int(c.limit) << int(c.debug);
        EXPECT_EQ(app(names[1]).maxCpu, c.secondMaxCpu) << int(c.limit) << int(c.debug);
    }
}

// Covers four ways to fail: a script that returns nothing, a syntax error, an error raised while
// loading, and a file that does not exist. All four keep an entry in the table, and a single
// failure is enough for the scan to answer AppLoadFailed.
TEST_F(LuaAppsTest, FailingAndMissingAppsBecomePlaceholdersAndKeepTheirValues)
{
    writeApp("empty.lua", "local x = 1");
    writeApp("broken.lua", "return {");
    writeApp("thrower.lua", "error('boom')");
    listApp("empty.lua", newPropInt(appIdOfName("empty.lua"), "k", 7));
    listApp("broken.lua", newPropString(appIdOfName("broken.lua"), "s", "kept"));
    listApp("thrower.lua");
    listApp("gone.lua", newPropInt(appIdOfName("gone.lua"), "g", -3));

    EXPECT_EQ(boot(), AppLoadFailed);
    const std::string log = desktopLog();
    EXPECT_NE(log.find("Error in empty: \n"), std::string::npos) << log;
    EXPECT_NE(log.find("Error in broken: ./Apps/broken.lua:1:"), std::string::npos) << log;
    EXPECT_NE(log.find("Error in thrower: ./Apps/thrower.lua:1: boom\n"), std::string::npos);
    // A missing file leaves no line in the log; only its placeholder status shows it.
    EXPECT_EQ(log.find("gone"), std::string::npos);
    ASSERT_EQ(appCount(), 4);
    for (const char* name : {"empty.lua", "broken.lua", "thrower.lua", "gone.lua"})
        EXPECT_EQ(app(name).status, AppPlaceholder) << name;

    // Looks for each application's section in the written model. The integer -3 under "g" must
    // appear as "data":["g",0,-3], with 0 marking an integer and 1 a string, and an application
    // without values has empty data. The first pair names its type so that the loop can deduce the
    // type of the list.
    const auto expectSections = [this](const char* when) {
        const std::string written = modelText();
        for (const auto& [name, data] : {std::pair{"empty.lua", "\"k\",0,7]"},
                                         {"broken.lua", "\"s\",1,\"kept\"]"},
                                         {"thrower.lua", "]"},
                                         {"gone.lua", "\"g\",0,-3]"}}) {
            const std::string section =
                "{\"Type\":\"Lua-Props\",\"appID\":" + std::to_string(appIdOfName(name)) +
                ",\"data\":[" + data;
            EXPECT_NE(written.find(section), std::string::npos) << when << written;
        }
    };
    expectSections("running");
    // Closing Lua leaves the saved values where they are.
    stopLuaApps();
    expectSections("closed");
}

TEST_F(LuaAppsTest, SavedValuesRoundTripThroughTheModelFile)
{
    // The refused saves answer nil: a key of 64 characters, a list of 33 items and a string with a
    // line break. Saving nil under a key that was never set still answers true.
    writeApp("store.lua", R"(
        return {init = function()
          local n = system.pLoad('count', 0)
          print('count', n, system.pLoad('half', 'none'), table.concat(system.pLoad('list', {}), ','))
          local long = {}
          for i = 1, 33 do long[i] = i end
          print(system.pSave('count', n + 1), system.pSave('half', 2.5), system.pSave('tiny', 0.4),
                system.pSave('list', {1, 'a', 2.5}), system.pSave(string.rep('k', 64), 1),
                system.pSave('long', long), system.pSave('bad', 'a\nb'), system.pSave('gone', nil),
                system.pLoad('missing'), system.pLoad('missing', 5))
          print(system.pLoad('half'), system.pLoad('tiny'), system.pLoad('list')[3])
        end})");
    listApp("store.lua");
    boot();
    // The values stay as given until the model file is written.
    EXPECT_EQ(desktopLog(),
              "count\t0\tnone\t\ntrue\ttrue\ttrue\ttrue\tnil\tnil\tnil\ttrue\tnil\t5\n"
              "2.5\t0.4\t2.5\n");

    std::string text;
    ASSERT_EQ(writeModelDocument(appConfig().model, appendText, &text), 0);
    // Stopping Lua and clearing the list first means that the values seen by the second boot can
    // come only from the text. The script file is still on disk, so the scan finds it again.
    stopLuaApps();
    forgetProps();
    JsonMemorySource source{text.data(), text.size(), 0};
    ASSERT_EQ(readModelDocument(appConfig().model, jsonMemorySource, &source), 0);
    ASSERT_EQ(props().count(), 1);
    log.text.clear();
    boot();
    // Non-integral numbers are written rounded, never as 0.
    EXPECT_EQ(desktopLog().substr(0, 21), "count\t1\t3\t1,a,3\ntrue\t");
}

// Makes each call from a chunk that belongs to no application, where it has no owner to register
// or save for and must raise an error.
TEST_F(LuaAppsTest, RegistrationsNeedARunningApp)
{
    for (const char* call :
         {"system.registerForm(1, MENU_APPS, 'x', nil)", "system.unregisterForm(1)",
          "system.registerTelemetry(1, 'x', 1, nil)", "system.registerControl(1, 'x', 'y')",
          "system.setControl(1, 0, 0)", "system.registerLogVariable('a', 'b', print)",
          "system.pSave('k', 1)", "system.pLoad('k')"}) {
        EXPECT_NE(run(call).find("App not running!"), std::string::npos) << call;
    }
}

TEST_F(LuaAppsTest, FormsAndTelemetryWindowsAreRecordedForTheirMenus)
{
    writeApp("forms.lua", R"(
        local function f() end
        return {init = function()
          print(system.registerForm(1, MENU_APPS, 'Setup', f, nil, f),
                system.registerForm(3, MENU_MAIN, 'No', f),
                system.registerForm(2, MENU_MAIN, 'Main', f),
                system.registerForm(1, 0, 'Temp', f), system.registerForm(1, 0, 'Again', f),
                system.registerTelemetry(2, 'Window', 2, f), system.registerTelemetry(0, 'x', 1, f),
                pcall(system.registerForm, 1, MENU_APPS, 'x'))
          system.unregisterTelemetry(2)
        end})");
    listApp("forms.lua");
    boot();
    // Slot 3 is refused with nil, as is telemetry window 0. Menu 0 takes one form, so 'Temp'
    // answers 1 and 'Again' nil. A missing function is an error rather than nil, which is why that
    // call goes through pcall.
    EXPECT_EQ(desktopLog(), "1\tnil\t2\t1\tnil\t2\tnil\tfalse\tbad argument #4 to "
                            "'system.registerForm' (nil or function expected)\n");
    const LuaApp& forms = app("forms.lua");
    // Slot 1 in Lua is element 0 here. It still holds 'Setup', so the form registered later under
    // menu 0 with the same number did not replace it.
    EXPECT_EQ(forms.forms[0].menu, 5);
    EXPECT_STREQ(forms.forms[0].label.c_str(), "Setup");
    EXPECT_NE(forms.forms[0].printRef, LuaNoReference);
    EXPECT_EQ(forms.forms[0].keyRef, LuaNoReference);
    EXPECT_EQ(forms.forms[1].menu, 1);
    // Window 2 was registered and then unregistered within the same init, which leaves index 0 in
    // its slot.
    EXPECT_EQ(forms.telemetry[1].index, 0);
}

TEST_F(LuaAppsTest, ControlsAreClaimedByOneAppAtATime)
{
    const std::vector<std::string> names = inRunOrder({"ctl1.lua", "ctl2.lua"});
    for (const std::string& name : names) {
        writeApp(name, "return {init = function() print(system.registerControl(3, 'Flaps', "
                       "'FLAPS'), system.setControl(3, 0.5, 0)) "
                       "print(pcall(system.registerControl, 11, 'x', 'y')) end}");
        listApp(name);
    }
    boot();
    const std::string outOfRange =
        "false\tbad argument #1 to 'system.registerControl' (Index out of range)\n";
    // The first application in run order gets control 3 and may set it. The second prints a lone
    // nil: its claim is refused and its setControl returns no value at all. Index 11 is an error
    // for both.
    EXPECT_EQ(desktopLog(), "3\ttrue\n" + outOfRange + "nil\n" + outOfRange);
    const LuaControl& control = appConfig().model.luaControls[2];
    EXPECT_EQ(control.ownerAppId, appIdOfName(names[0].c_str()));
    // 'FLAPS' is cut to three characters.
    EXPECT_STREQ(control.shortLabel, "FLA");
    EXPECT_FLOAT_EQ(appConfig().model.runtime.luaControls[2].value, 0.5f);
    // The claim and its value sit in the shared model, so the test clears both itself.
    appConfig().model.luaControls[2] = LuaControl();
    appConfig().model.runtime.luaControls[2] = LuaControlRuntime();
}

} // namespace

TEST_F(LuaAppsTest, LoadByPathComputesTheIdentifierAndStartsTheApp)
{
    writeApp("device.lua", "return {init = function(a) print('device ' .. a) end}");
    // Starts at -1 so that the 0 stored by the failing call can be told from an untouched
    // variable.
    int32_t appId = -1;
    EXPECT_EQ(::loadAppByPath("device.lua", &appId, 3), AppLoadFailed);
    EXPECT_EQ(appId, 0);
    // With 0 as the last argument the call only works out the identifier and loads nothing, as the
    // hasApp check confirms. With 3 it loads the script and runs its init with 1, although the
    // model does not list it.
    EXPECT_EQ(::loadAppByPath("Apps/device.lua", &appId, 0), 0);
    EXPECT_EQ(appId, appIdOfName("device.lua"));
    EXPECT_FALSE(hasApp(appId));
    EXPECT_EQ(::loadAppByPath("Apps/device.lua", &appId, 3), 0);
    EXPECT_EQ(::loadAppByPath("./Apps/device.lua", nullptr, 3), 0); // loaded once
    EXPECT_EQ(desktopLog(), "device 1\n");
    EXPECT_EQ(::loadAppByPath("./Apps/none.lua", nullptr, 1), AppLoadFailed);
}

TEST_F(LuaAppsTest, APanicDisablesLuaButKeepsTheSavedValues)
{
    writeApp("keep.lua", "return {init = function() system.pSave('k', 1) end}");
    listApp("keep.lua");
    boot();
    lua_State* state = L();
    // The error is raised outside any protected Lua call, so it ends in the panic handler. The
    // recovery point brings control back here with false, and Lua is disabled from then on.
    EXPECT_FALSE(underRecoveryPoint([state] { luaL_error(state, "outside"); }));
    EXPECT_EQ(luaStatus, LuaStatusDisabled);

    stopLuaApps();
    ASSERT_EQ(props().count(), 1);
    const LuaPropNode* stored = props()[0].nodes;
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->key, "k");
    EXPECT_EQ(stored->value.integer, 1);

    // With Lua disabled the scan creates no state, yet it still enters the listed application as a
    // placeholder, and the saved value must survive that too.
    EXPECT_EQ(scanModelApps(appConfig().model, false), AppLoadFailed);
    EXPECT_EQ(luaState, nullptr);
    EXPECT_EQ(app("keep.lua").status, AppPlaceholder);
    const LuaPropNode* kept = props()[0].nodes;
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->key, "k");
    EXPECT_EQ(kept->value.integer, 1);
    // The disabled status is global and would keep later tests from starting Lua.
    luaStatus = 0;
}
