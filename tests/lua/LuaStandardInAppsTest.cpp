/*
 * Compares standard Lua inside an application with a plain Lua state. The same probe text is run
 * once in a state that has just the standard libraries, and again in an application during its
 * init, loop and destroy calls, a finalizer, form callbacks and a telemetry window. Each run
 * yields one text with a line per probe, and the application keeps its texts in `probeResults` by
 * kind of call until the test compares them with the plain one. A second, separate test checks
 * that form text fields accept numbers and refuse other types.
 */
#include "LuaFormTestSupport.h"

#include "graphics/Canvas.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/TextLabel.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaTelemetryWindows.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>

// Standard Lua answers inside every kind of application call exactly as it
// does in a plain Lua state: the sandbox's wrappers keep the originals'
// results, levels and messages.
namespace {

using namespace lua_runtime;
using LuaStandardInAppsTest = LuaFormFixture;

// The name is also part of the chunk name, which the getinfo probes print, so the plain state is
// given a chunk name built from it.
constexpr const char* ProbeApp = "probe.lua";

// Each probe returns one value; runProbes answers "name=ok value" lines.
// The application and the plain state load this same text first, so lines
// and the chunk name agree.
const std::string Probes = R"(
local probes = {
  {'setmetatable', function() local t = {} return rawequal(setmetatable(t, {}), t) end},
  {'setmetatable __gc', function()
    local t = {} return rawequal(setmetatable(t, {__gc = function() end}), t) end},
  {'setmetatable nil', function() local t = setmetatable({}, {}) return rawequal(setmetatable(t, nil), t) end},
  {'setmetatable protected', function() return setmetatable(setmetatable({}, {__metatable = 1}), {}) end},
  {'setmetatable bad', function() return setmetatable({}, 5) end},
  {'class', function()
    local Class = {} Class.__index = Class
    function Class.new(v) return setmetatable({v = v}, Class) end
    function Class:get() return self.v end
    return Class.new(5):get() end},
  {'getinfo', function()
    local function named() local i = debug.getinfo(1, 'Sln')
      return i.short_src .. ':' .. i.currentline .. ':' .. tostring(i.name) .. ':' .. i.what end
    local r = named() return r end},
  {'getinfo caller', function()
    local function inner() local i = debug.getinfo(2, 'Sl') return i.short_src .. ':' .. i.currentline end
    local r = inner() return r end},
  {'getinfo text level', function()
    local function inner() return debug.getinfo('2', 'l').currentline end
    local r = inner() return r end},
  {'getinfo thread', function()
    local function inner() return debug.getinfo(coroutine.running(), 1, 'l').currentline end
    local r = inner() return r end},
  {'getinfo function', function()
    local function f() end return debug.getinfo(f, 'S').linedefined end},
  {'getinfo bad level', function() return debug.getinfo(100, 'l') end},
  {'getinfo bad option', function() return debug.getinfo(1, 'q') end},
  {'traceback', function() return (debug.traceback('m', 1):gsub('\n.*', '')) end},
  {'error table', function()
    local ok, e = pcall(error, {code = 7}) return tostring(ok) .. ' ' .. e.code end},
  {'error level', function() local ok, e = pcall(error, 'x', 1) return e end},
  {'coroutine.wrap', function()
    local gen = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
    return gen(1) .. ',' .. gen(10) end},
  {'table.sort', function()
    local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',') end},
  {'gsub function', function() return (string.gsub('abc', '%w', function(c) return c:upper() end)) end},
  {'load text', function() return load('return 1 + ...')(41) end},
  {'load named', function() return select(2, load('x =', '=chunk')) end},
  {'load bad mode', function() return select(2, load('return 1', 'c', 'b')) end},
  {'load reader', function()
    local parts = {'return ', '7'} local i = 0
    return load(function() i = i + 1 return parts[i] end)() end},
  {'load env', function() return load('return y', 'e', 't', {y = 3})() end},
  {'format', function() return string.format('%d', 3.0) end},
  {'string metatable', function() return getmetatable('').__index == string end},
  {'tostring', function() return tostring(nil) .. tostring(1.5) .. math.type(2) end},
  {'utf8', function() return utf8.char(72, 228) .. utf8.len('h\xC3\xA4') end},
  {'text functions', function()
    local s = ('ab(c)d '):rep(20, ',')
    local words = {} for w in s:gmatch('%a+') do words[#words + 1] = w end
    return table.concat({s:sub(3, 30), s:upper():reverse():lower(), s:byte(5), string.char(65, 66),
      s:find('(c)d ,', 1, true), s:find('%b()'), s:match('(%a+)%((.-)%)'), s:match('^[a-c]*'),
      (s:gsub('(%a)%1*', '%1-')), (s:gsub('d', {d = 'D'})), #words, ('xyxy'):find('(xy)%1'),
      string.format('%q|%5.2f|%s|%-4d', 'a\n\0b', 1.5, s:sub(1, 8), 7)}, ';') end},
  {'table functions', function()
    local t = {5, 3, 9, 1}
    table.insert(t, 2, 7) table.insert(t, 4) table.remove(t, 1)
    local moved = table.move(t, 1, #t, 2, {0})
    table.sort(t) table.sort(moved, function(a, b) return a > b end)
    return table.concat(t, ',') .. '|' .. table.concat(moved, ',', 2) .. '|' ..
      select('#', table.unpack(t, 1, 3)) end},
  {'utf8 functions', function()
    local s = 'h\xC3\xA4\xE2\x82\xAC!'
    local codes = {} for p, c in utf8.codes(s) do codes[#codes + 1] = p .. ':' .. c end
    return table.concat(codes, ',') .. '|' .. utf8.offset(s, 3) .. '|' .. utf8.offset(s, -1) ..
      '|' .. table.concat({utf8.codepoint(s, 1, -1)}, ',') .. '|' .. utf8.len(s, 2) end},
}
local function runProbes()
  local out = {}
  for _, probe in ipairs(probes) do
    local ok, value = pcall(probe[2])
    out[#out + 1] = probe[1] .. '=' .. tostring(ok) .. ' ' .. tostring(value)
  end
  return table.concat(out, '\n')
end
)";

// The application records runProbes' answer per kind of call in a global.
const std::string ProbeAppTail = R"(
probeResults = {}
local function record(kind) probeResults[kind] = runProbes() end
local function formInit() record('form init') end
local function formKey(k) if k == KEY_2 then record('form key') end end
local function formPrint() record('form print') end
local function formClose() record('form close') end
local pass = 0
return {
  init = function()
    record('init')
    system.registerForm(1, MENU_APPS, 'Probe', formInit, formKey, formPrint, formClose)
    system.registerForm(2, MENU_GAMES, 'Game', function() record('games entry') end)
    system.registerTelemetry(1, 'Probe', 1, function() record('telemetry print') end)
  end,
  loop = function()
    pass = pass + 1
    if pass == 1 then record('loop') end
    if pass == 2 then
      setmetatable({}, {__gc = function() record('finalizer') end})
      collectgarbage()
    end
  end,
  destroy = function() record('destroy') end,
}
)";

// The standard libraries as Lua itself opens them (the firmware's
// luaL_openlibs adds the sandbox).
void openPlainLibraries(lua_State* L)
{
    // The probes use neither `io` nor `os`, so these are not opened here. A new probe that needs
    // another library has to add it to this list, or its plain answer is an error about a nil
    // value.
    const luaL_Reg libraries[] = {
        {"_G", luaopen_base},
        {LUA_LOADLIBNAME, luaopen_package},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},
        {LUA_DBLIBNAME, luaopen_debug},
    };
    for (const luaL_Reg& library : libraries) {
        // The last argument also sets the library as a global, which the probes rely on. The call
        // leaves the module on the stack, hence the pop.
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
}

// The probes' answer in a plain Lua state.
std::string plainAnswer(const std::string& chunkName)
{
    lua_State* L = luaL_newstate();
    openPlainLibraries(L);
    // The call is added behind the probe text, so the line numbers of the probes stay the same as
    // in the application.
    const std::string source = Probes + "\nreturn runProbes()";
    std::string answer;
    // Loading and running both leave either the result or the message on top of the stack, so the
    // two failures share one branch. The "error: " in front lets the caller tell a broken probe
    // text from an answer.
    if (luaL_loadbuffer(L, source.data(), source.size(), chunkName.c_str()) != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK)
        answer = std::string("error: ") + lua_tostring(L, -1);
    else
        answer = lua_tostring(L, -1);
    // The text was copied into `answer` before this, because the pointer from lua_tostring belongs
    // to the state and ends with it.
    lua_close(L);
    return answer;
}

TEST_F(LuaStandardInAppsTest, StandardFunctionsAnswerAsInPlainLuaInEveryApplicationCall)
{
    // Probes must come first in the file: anything in front of it would shift the lines that the
    // getinfo probes report.
    const int32_t appId = startApp(ProbeApp, Probes + ProbeAppTail);
    ASSERT_EQ(findApp(appId)->status, AppRunning) << desktopLog();

    // The first pass records "loop". The second drops a table with a __gc function and collects at
    // once, so "finalizer" is recorded within that pass.
    lua_runtime::callApps(LuaAppLoop, 0);
    lua_runtime::callApps(LuaAppLoop, 0);
    {
        // One form covers four kinds of call: construction runs the init function, painting the
        // print function, KEY_2 the key function, and the end of this block the close function.
        // The close has to happen before the destroy pass further down.
        auto form = std::make_unique<LuaAppForm>(appId, 1, String("Probe"), 0);
        paintScreen(*form);
        form->handleEvent(KEY_2, 1);
    }
    {
        // This form was registered with an init function alone, so constructing it is all that is
        // needed to record "games entry".
        LuaAppForm game(appId, 2, String("Game"), 0);
    }
    Canvas root;
    Canvas window(&root);
    // The telemetry function is called with a window of its own below a root canvas, without a
    // screen around it.
    window.setRect(0, 0, 200, 100);
    EXPECT_EQ(lua_runtime::callTelemetryWindow(appId, 1, window), 0);
    // Destroy goes last, because the other kinds need the application's forms and telemetry
    // window.
    lua_runtime::callApps(LuaAppDestroy, 0);

    // The leading "@" tells Lua that the chunk name is a file name, so short_src becomes
    // "./Apps/probe.lua" as in the application. With another name the getinfo answers would differ
    // for no real reason.
    const std::string expected = plainAnswer("@./Apps/" + std::string(ProbeApp));
    // If the probe text itself failed, comparing it with the application's answers would say
    // nothing, so the test stops here.
    ASSERT_EQ(expected.find("error:"), std::string::npos) << expected;
    // Spot checks that the plain answer is the standard one.
    EXPECT_NE(expected.find("setmetatable=true true"), std::string::npos) << expected;
    EXPECT_NE(expected.find("getinfo=true ./Apps/probe.lua:15:named:Lua"), std::string::npos)
        << expected;
    for (const char* kind : {"init", "loop", "finalizer", "form init", "form print", "form key",
                             "form close", "games entry", "telemetry print", "destroy"}) {
        // The whole text is compared, so one differing probe fails the kind. A kind whose callback
        // did not run has no entry and fails as well.
        EXPECT_EQ(global((std::string("probeResults['") + kind + "']").c_str()), expected)
            << kind << "\n"
            << desktopLog();
    }
    // Many probes raise errors on purpose, each under pcall. None of them may reach the runtime as
    // an application error.
    EXPECT_EQ(findApp(appId)->status, AppRunning) << desktopLog();
}

TEST_F(LuaStandardInAppsTest, FormTextFieldsTakeNumbersAsText)
{
    // The init function keeps what addLabel and addLink return, then passes a table and a boolean
    // as the label text. Each refusal is caught by pcall, and its message is kept with '|' between
    // the two.
    const int32_t appId = startApp("labels.lua", R"(
        local function init()
          label = form.addLabel({label = 7})
          link = form.addLink(function() end, {label = 3.5})
          refused = {}
          for _, bad in ipairs({{}, true}) do
            refused[#refused + 1] = select(2, pcall(form.addLabel, {label = bad}))
          end
          refused = table.concat(refused, '|')
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Labels', init) end})");
    // Constructing the form runs the script's init function, so the globals below are filled from
    // here on.
    LuaAppForm form(appId, 1, String("Labels"), 0);
    // Items are numbered from 0 in the order they are added, and the script gets that number back.
    // The same numbers are used below to fetch the items.
    EXPECT_EQ(global("label"), "0");
    EXPECT_EQ(global("link"), "1");
    EXPECT_EQ(global("refused"),
              "bad argument #1 to 'form.addLabel' (string expected for 'label')|"
              "bad argument #1 to 'form.addLabel' (string expected for 'label')");
    // The two kinds of item use different controls. A cast to the wrong class gives null, which
    // the assertion below catches before the pointers are used.
    auto* labelControl = dynamic_cast<Lbel*>(form.item(0)->control);
    auto* linkControl = dynamic_cast<TextLabel*>(form.item(1)->control);
    ASSERT_TRUE(labelControl && linkControl);
    // The integer 7 becomes "7" without a decimal point, and the float 3.5 keeps its fraction.
    EXPECT_STREQ(labelControl->text.c_str(), "7");
    EXPECT_STREQ(linkControl->text.c_str(), "3.5");
    // The text is also checked as drawn, so the form has to be painted before the comparison with
    // the stored image.
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("lua_number_labels"));
}

} // namespace
