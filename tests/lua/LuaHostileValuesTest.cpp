/*
 * Runs a table of hostile Lua applications, each beside a victim that draws with its own renderer,
 * and checks that device calls survive having their arguments changed, freed or closed while they
 * read them. Each table row is turned into Lua source whose attack sits in a form's init function,
 * a form's print function or the application's loop. The first test triggers these in that order:
 * it builds the form, prints it, closes it, then runs the loops, and afterwards looks at the log,
 * both applications' status and the shared renderer metatable. The second test aims at the loader
 * instead, with a finalizer that alters the application's table while it is being read.
 */
#include "LuaHostileFormFixture.h"

#include "gui/widgets/Lbel.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"

#include <memory>

#include "lua.hpp"

// Applications that pull values out from under the device API while it
// reads them (metamethods and finalizers that remove, collect and reuse
// them), and that reach for the metatables of its userdata: every call
// works on what it was given or fails with a Lua error, and a well-behaved
// application beside the attacker keeps running.
namespace {

using namespace hostile_apps;

using LuaHostileValuesTest = LuaHostileFormFixture;

// The application call an attack runs in.
enum class Call
{
    // Reached when the test constructs the LuaAppForm, so the labels it adds can be inspected
    // right after.
    FormInit,
    FormPrint,
    // Reached in the first loop pass, after the form has been destroyed.
    Loop,
};

// Fills the heap's free blocks of a 23-byte string with other bytes.
constexpr const char* Reuse = "local function reuse() collectgarbage() collectgarbage() junk = {} "
                              "for i = 1, 200 do junk[i] = string.format('%023d', i) end end ";

// duringCollections(read) runs `read` while the collector runs a whole
// cycle at every allocation check; a finalizer that runs meanwhile closes
// the file `f`.
constexpr const char* EveryAllocationCollects =
    "local f, phase local function arm() setmetatable({}, {__gc = function() "
    "  if phase == 'reading' then io.close(f) elseif phase == 'armed' then arm() end end}) end "
    "local function duringCollections(read) collectgarbage() phase = 'armed' arm() "
    "  collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
    "  collectgarbage('step', 0) phase = 'reading' "
    "  local ok, message = pcall(read) phase = 'done' "
    "  collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) return ok, message end ";

// One row of the attack table. The code runs as the body of a local function, so it can use reuse,
// duringCollections and the shared local f declared before it.
struct Attack
{
    const char* what;
    Call call;
    const char* code;
    // Searched for as a substring. Lua's print puts tabs between its arguments, hence the \t in
    // some rows; a trailing newline makes the match exact at the end, so "reachable: \n" fails as
    // soon as one key or metatable is listed.
    const char* printed;    // in the log
    // Null also keeps the test from asking for item 0 in rows whose form gets no label.
    const char* firstLabel; // the text of item 0 of the form, or null
    uint8_t cpuLimit;       // off where every allocation runs a whole collection
};

// The __index functions run only for keys the table lacks, so a call reading an absent property
// hands control to the attack midway. In the first row the label is 23 bytes long to match the
// strings reuse() makes: the key is removed, two collections free what nothing else refers to, and
// 200 strings of 23 digits take its place. The label must still show 23 times L.
const Attack attacks[] = {
    {"a label freed by the properties' __index", Call::FormInit,
     "form.addLabel(setmetatable({label = string.rep('L', 23)}, {__index = function(t) "
     "  rawset(t, 'label', nil) reuse() end})) print('label added')",
     "label added", "LLLLLLLLLLLLLLLLLLLLLLL", 1},
    {"items moved by the properties' __index", Call::FormInit,
     "local first = form.addLabel({label = 'first'}) "
     "form.setProperties(first, setmetatable({label = 'moved'}, {__index = function() "
     "  for i = 1, 10 do form.addLabel({label = 'more'}) end end})) print('properties set')",
     "properties set", "moved", 1},
    {"an image freed by its table's __index while drawn", Call::FormPrint,
     "local image = lcd.createImage(8, 8) "
     "local t = setmetatable({data = image.data}, {__index = function(t, k) "
     "  if k == 'width' then rawset(t, 'data', nil) image = nil reuse() end "
     "  if k ~= 'data' then return 8 end end}) "
     "print('drawn', pcall(lcd.drawImage, 0, 0, t))",
     "(ImageData expected, got nil)", nullptr, 1},
    {"an image freed by its table's __index while a renderer takes it", Call::FormPrint,
     "local image = lcd.createImage(8, 8) "
     "local t = setmetatable({data = image.data}, {__index = function(t, k) "
     "  if k == 'width' then rawset(t, 'data', nil) image = nil reuse() end "
     "  if k ~= 'data' then return 8 end end}) "
     "local ok, r = pcall(lcd.renderer, t) "
     "if ok then r:addPoint(0, 0) r:addPoint(8, 0) r:addPoint(0, 8) r:renderPolygon() end "
     "print('renderer made', ok)",
     "renderer made\tfalse", nullptr, 1},
    {"a renderer given an image through __index only", Call::FormPrint,
     "local t = setmetatable({}, {__index = function(t, k) "
     "  if k == 'data' then return lcd.createImage(8, 8).data end return 8 end}) "
     "local r = lcd.renderer(t) t = nil collectgarbage() collectgarbage() "
     "r:addPoint(0, 0) r:addPoint(8, 0) r:addPoint(0, 8) r:renderPolygon() print('rendered')",
     "rendered", nullptr, 1},
    {"a file closed by a finalizer while io.read fills its buffer", Call::Loop,
     "f = io.open('big.txt', 'w') io.write(f, string.rep('x', 20000)) io.close(f) "
     "f = io.open('big.txt', 'r') "
     "local ok, message = duringCollections(function() return io.read(f, 20000) end) "
     "print('read', ok, message:find('attempt to use a closed file', 1, true) ~= nil)",
     "read\tfalse\ttrue", nullptr, 0},
    {"a file closed by a finalizer while io.readline fills its buffer", Call::Loop,
     "f = io.open('big.txt', 'w') io.write(f, string.rep('x', 20000)) io.close(f) "
     "f = io.open('big.txt', 'r') "
     "local ok, message = duringCollections(function() return io.readline(f) end) "
     "print('line', ok, message:find('attempt to use a closed file', 1, true) ~= nil)",
     "line\tfalse\ttrue", nullptr, 0},
    {"renderer methods, __gc and __metatable changed through __index", Call::Loop,
     "local methods = lcd.renderer().__index "
     "if type(methods) == 'table' then methods.__gc = nil methods.__metatable = nil "
     "  methods.addPoint = function() error('hijacked') end end "
     "print('renderer keys', pcall(function() lcd.renderer().addPoint = print end))",
     "renderer keys\tfalse", nullptr, 1},
    {"metatable keys of every userdata kind", Call::Loop,
     "local socket = require('socket') "
     "local values = {point = gps.newPoint(0, 0), image = lcd.createImage(2, 2).data, "
     "  renderer = lcd.renderer(), switch = system.createSwitch('P1', 'P'), "
     "  file = io.open('x.txt', 'w'), tcp = socket.tcp(), udp = socket.udp(), "
     "  server = socket.bind('127.0.0.1', 0)} "
     "local found = {} "
     "for kind, value in pairs(values) do "
     "  for _, key in ipairs({'__index', '__gc', '__metatable', '__name', '__newindex'}) do "
     "    local ok, field = pcall(function() return value[key] end) "
     "    if ok and field ~= nil then found[#found + 1] = kind .. '.' .. key end end "
     "  if getmetatable(value) ~= false then found[#found + 1] = kind end end "
     "io.close(values.file) table.sort(found) "
     "print('reachable: ' .. table.concat(found, ' '))",
     "reachable: \n", nullptr, 1},
};

// The hostile application: the attack in the call its row names (once).
std::string hostileSource(const Attack& attack)
{
    // Wrapped in a function so that attack() runs when the form calls it, not while registerForm's
    // arguments are evaluated.
    const std::string run = "function() attack() end";
    // The helpers come first because Lua locals are visible only to code after them: the attack
    // assigns the same f that the finalizer closes. The attacked flag limits only the loop attack
    // to one run; the form attacks run once because the test builds and prints the form once.
    return std::string(Reuse) + EveryAllocationCollects + "local function attack() " + attack.code +
           " end local attacked = false "
           "return {init = function() system.registerForm(1, MENU_APPS, 'Attack', " +
           (attack.call == Call::FormInit ? run : "function() end") + ", nil, " +
           (attack.call == Call::FormPrint ? run : "nil") +
           ") end, loop = function() if not attacked then attacked = true " +
           (attack.call == Call::Loop ? "attack()" : "") + " end end}";
}

// The victim draws with a renderer of its own.
constexpr const char* RendererVictim =
    "local n = 0 return {loop = function() n = n + 1 local r = lcd.renderer() "
    "r:addPoint(0, 0) r:addPoint(5, 5) r:reset() print('victim ' .. n, getmetatable(r)) end}";

// Takes each row through all three call sites, whichever one holds its attack; the other two are
// then empty or nil and must pass quietly.
TEST_F(LuaHostileValuesTest, NoCallReadsAValueTakenFromUnderIt)
{
    // The attack falls in the first pass, so the victim's line from the second shows that it still
    // ran afterwards.
    constexpr int Passes = 2;
    for (const Attack& attack : attacks) {
        // Set before the applications are loaded, because the setting carries over from the
        // previous row.
        appConfig().cpuLimit = attack.cpuLimit;
        // Zero passes: the loops have to wait until the form has been built and printed.
        std::string log = runApps(hostileSource(attack), RendererVictim, 0);
        // Marks where the log stands now, so that only output from the form and the loops is
        // appended later.
        const size_t start = desktopLog().size();
        const int32_t hostileId = appIdOfName(Hostile);
        {
            // Building the form runs its init function. The inner block ends the form's life
            // before the loops start.
            LuaAppForm form(hostileId, 1, String("Attack"), 0);
            if (attack.firstLabel) {
                // The row with moved items adds ten labels while the properties of item 0 are
                // being set. Its text must become "moved", which shows that the write reached the
                // item's present place and not its old one.
                const auto* label = dynamic_cast<Lbel*>(form.item(0)->control);
                ASSERT_NE(label, nullptr) << attack.what;
                EXPECT_STREQ(label->text.c_str(), attack.firstLabel) << attack.what;
            }
            Canvas canvas;
            canvas.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
            // Zero is expected in every row: where the print function is an attack, its failing
            // calls are caught by pcall, and elsewhere it is nil.
            EXPECT_EQ(lua_runtime::callFormPrint(hostileId, 1, canvas), 0) << attack.what;
        }
        for (int pass = 0; pass < Passes; ++pass)
            lua_runtime::callApps(LuaAppLoop, 0);
        log += desktopLog().substr(start);
        EXPECT_NE(log.find(attack.printed), std::string::npos) << attack.what << ":\n" << log;
        // Calls that are meant to fail are wrapped in pcall by the attack, so even the hostile
        // application has to stay running.
        EXPECT_EQ(status(Hostile), AppRunning) << attack.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << attack.what << ":\n" << log;
        // The "false" is what getmetatable returns for the victim's renderer, so this also checks
        // that the attack did not expose the metatable both applications share.
        EXPECT_NE(log.find("victim 2\tfalse"), std::string::npos) << attack.what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << attack.what;
        // The renderer's finalizer stays in place.
        luaL_getmetatable(L(), "Renderer");
        // lua_getfield returns the type of the value it pushes. Without a __gc function the
        // collector would free renderers without running their cleanup.
        EXPECT_EQ(lua_getfield(L(), -1, "__gc"), LUA_TFUNCTION) << attack.what;
        // Removes the field and the metatable, so the Lua stack does not grow from row to row.
        lua_pop(L(), 2);
    }
}

} // namespace

// The loader reads the table an application's chunk returns; a finalizer
// that runs meanwhile (texts made of number fields allocate) changes it.
TEST_F(LuaHostileValuesTest, AFinalizerThatChangesTheAppTableWhileItIsReadStopsNoOneElse)
{
    // T is global so that the finalizer can reach the table after the chunk has returned it.
    // Clearing three fields and adding 64 new keys makes the table grow, which Lua does not allow
    // during a traversal with next. The finalizer does not arm another, and init puts the
    // collector settings back to 200.
    const std::string hostile =
        "T = {init = function() collectgarbage('setpause', 200) "
        "  collectgarbage('setstepmul', 200) end, "
        "  loop = function() print('hostile runs') end, name = 12345, version = 2, author = 3} "
        "local function arm() setmetatable({}, {__gc = function() "
        "  T.name, T.version, T.author = nil for i = 1, 64 do T[i] = i end end}) end "
        "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
        "collectgarbage('step', 0) arm() return T";
    const std::string log = runApps(hostile, RendererVictim, 2);
    EXPECT_NE(log.find("victim 2\tfalse"), std::string::npos) << log;
    // The hostile application's own status is left open: it may load or be refused, as long as the
    // victim and the Lua state carry on.
    EXPECT_EQ(status(victim), AppRunning) << log;
    EXPECT_EQ(log.find("Lua disabled"), std::string::npos) << log;
    EXPECT_NE(luaStatus, LuaStatusDisabled);
}
