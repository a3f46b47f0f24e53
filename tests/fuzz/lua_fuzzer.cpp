// Calls every C function an application can reach with hostile arguments,
// from inside an application's own call, as the runtime makes it.
//
// The input is text, one step a line, tokens separated by blanks; a line
// that starts with '#' is a comment:
//   <function> <argument>...   calls the function (at most MaxArguments)
//   call <value> <argument>... calls a value ("call r1" runs a loaded chunk)
//   tamper <a> <b>             copies the fields of b's metatable into a's
//   setmeta <a> <key> <value>  sets one field of a's metatable
//   index <a> <key>            answers a[key] ("index renderer __gc")
//   newindex <a> <key> <value> sets a[key]
// The key of setmeta, index and newindex is a name as written unless it is
// quoted or r1/r2. A first line "in form" runs the steps in the init function
// of the application's open form, "in print" in its form's print function
// with a canvas; otherwise they run in a call of the application itself.
// Metatables are reached with getmetatable and changed by plain assignment,
// as an application would do it. Functions are named as found at start-up:
// "print", "string.rep", "socket.select", "mime.b64", and "<kind>:<name>" for the
// methods of a userdata kind of the pool ("tcp:settimeout"). An argument is
// a number ("-1", "1e30"), a text in quotes ('Apps/x.lc/.', with \0, \n and
// \\ escapes), or a pool value by name ("gps", "nan", "long"); "r1" and "r2"
// are the first two results of the last call. A name that is none of these
// picks a function or pool value by its hash, so every input calls something.
// With RCE_FUZZ_LIST set, the functions found are printed at the start; with
// RCE_FUZZ_TRACE set, each step's function and argument names as it runs.
#include "FuzzFiles.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ModelApps.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr const char* AppFile = "fuzz.lua";
constexpr int MaxArguments = 8;
constexpr size_t MaxSteps = 64;
constexpr int ModuleDepth = 2;
constexpr int KeptResults = 2;
constexpr const char* PoolCache = "fuzz.pool";
constexpr int MenuApps = 5;

// The argument pool: each value made by a Lua expression run in the
// application's environment when the input first names it.
struct PoolValue
{
    const char* name;
    const char* expression;
};
const PoolValue pool[] = {
    // numbers
    {"0", "0"},
    {"-1", "-1"},
    {"1", "1"},
    {"maxint", "math.maxinteger"},
    {"minint", "math.mininteger"},
    {"huge", "math.huge"},
    {"-huge", "-math.huge"},
    {"nan", "0/0"},
    {"max", "3.4028234e38"},
    {"tiny", "1e-45"},
    {"-0", "-0.0"},
    {"0.5", "0.5"},
    {"-0.5", "-0.5"},
    {"2^31", "2^31"},
    {"-2^31", "-2^31"},
    {"2^32", "2^32"},
    {"2^53", "2^53"},
    {"1e30", "1e30"},
    // texts
    {"empty", "''"},
    {"text", "'x'"},
    {"long", "string.rep('a', 70000)"},
    {"nul", "'a\\0b'"},
    {"pattern", "string.rep('a*', 30) .. 'b'"},
    {"format", "'%d%s%99999999d'"},
    {"loopback", "'127.0.0.1'"},
    {"anyhost", "'0.0.0.0'"},
    {"chunkname", "'Apps/x.lc/.'"},
    {"chunk", "string.dump(function() return 1 end)"},
    // other values
    {"nil", "nil"},
    {"true", "true"},
    {"false", "false"},
    {"table", "{}"},
    {"list", "{1, 2, 3, 'x', n = 1}"},
    {"deep", "(function() local t = {} for i = 1, 200 do t = {t} end return t end)()"},
    {"cyclic", "(function() local t = {} t[1] = t t.self = t return t end)()"},
    {"fdset", "{{getfd = function() return 2^31 end}, {getfd = function() return -1 end}}"},
    {"bigjson",
     "(function() local s = string.rep('x', 2^20) local t = {} for i = 1, 2100 do t[i] = s end "
     "return t end)()"},
    {"metatable", "setmetatable({}, {__index = function() error('index') end, "
                  "__tostring = function() return {} end, __len = function() return -1 end})"},
    // tables whose metamethods take values away from under the reader:
    // fields removed, garbage collected, the freed blocks reused
    {"shrinking",
     "(function() local t = {string.rep('a', 23), string.rep('b', 23), 'c', "
     "label = string.rep('L', 23), text = string.rep('T', 40), width = 8, height = 8, "
     "data = lcd.createImage(8, 8).data} "
     "local function churn(t) for k in pairs(t) do rawset(t, k, nil) end collectgarbage() "
     "collectgarbage() local junk = {} for i = 1, 64 do junk[i] = string.format('%023d', i) end "
     "end "
     "return setmetatable(t, {__index = function(t) churn(t) end, "
     "__len = function(t) churn(t) return 3 end}) end)()"},
    {"freedimage",
     "(function() local t = {data = lcd.createImage(8, 8).data} "
     "return setmetatable(t, {__index = function(t, k) rawset(t, 'data', nil) collectgarbage() "
     "collectgarbage() if k ~= 'data' then return 8 end end}) end)()"},
    {"growingprops",
     "(function() local t = {label = string.rep('P', 23), visible = true} "
     "return setmetatable(t, {__index = function(t) rawset(t, 'label', nil) "
     "for i = 1, 9 do pcall(form.addLabel, {label = 'more'}) end collectgarbage() end}) end)()"},
    {"imagetable", "lcd.createImage(8, 8)"},
    {"function", "function() end"},
    {"failing", "function() error('fails') end"},
    {"cfunction", "print"},
    {"thread", "coroutine.create(function() coroutine.yield() end)"},
    {"deadthread", "(function() local c = coroutine.create(function() end) "
                   "coroutine.resume(c) return c end)()"},
    // every userdata kind
    {"gps", "gps.newPoint(0, 0)"},
    {"image", "lcd.createImage(8, 8)"},
    {"imagedata", "lcd.createImage(8, 8).data"},
    {"renderer", "lcd.renderer()"},
    {"switch", "system.createSwitch('P1', 'P')"},
    {"dir", "dir('.')"},
    {"file", "io.open('fuzz.txt', 'w')"},
    {"closedfile", "(function() local f = io.open('fuzz.txt', 'w') io.close(f) return f end)()"},
    {"tcp", "require('socket').tcp()"},
    {"tcp6", "require('socket').tcp6()"},
    {"server", "require('socket').bind('127.0.0.1', 0)"},
    {"client", "(function() local s = require('socket') local server = s.bind('127.0.0.1', 0) "
               "local _, port = server:getsockname() return s.connect('127.0.0.1', port) end)()"},
    {"accepted", "(function() local s = require('socket') local server = s.bind('127.0.0.1', 0) "
                 "local _, port = server:getsockname() local client = s.connect('127.0.0.1', port) "
                 "return server:accept(), client end)()"},
    {"udp", "require('socket').udp()"},
    {"udp6", "require('socket').udp6()"},
    {"udppeer", "(function() local u = require('socket').udp() u:setpeername('127.0.0.1', 9) "
                "return u end)()"},
};
constexpr size_t PoolSize = sizeof pool / sizeof pool[0];

// Functions that are not called: none end the process or block by design
// beyond the application's budget, so the list is empty; a function added
// here needs its reason beside it.
const std::set<std::string> skipped = {};

// Modules loaded before the functions are listed, so that their C functions
// are found.
const char* const requiredModules[] = {"socket", "socket.core", "mime", "mime.core", "ltn12"};

// Where a function is found: a field path below a loaded module, or a
// field (or a field of __index) of a pool userdata's metatable.
struct Target
{
    std::string name;
    std::string module; // empty for a metatable
    size_t poolIndex = 0;
    std::vector<std::string> keys;
};

std::vector<Target> targets;
std::map<std::string, size_t> targetByName;

struct Step
{
    std::vector<std::string> tokens;
};

size_t hashOf(const std::string& text)
{
    return std::hash<std::string>{}(text);
}

// --- Input ------------------------------------------------------------------

std::vector<Step> parseInput(const uint8_t* data, size_t size)
{
    std::vector<Step> steps;
    Step step;
    std::string token;
    bool quoted = false;
    auto endToken = [&] {
        if (!token.empty() || quoted)
            step.tokens.push_back(token);
        token.clear();
        quoted = false;
    };
    for (size_t i = 0; i < size && steps.size() < MaxSteps; ++i) {
        const char c = static_cast<char>(data[i]);
        if (quoted && c == '\\' && i + 1 < size) {
            const char next = static_cast<char>(data[++i]);
            token += next == '0' ? '\0' : next == 'n' ? '\n' : next;
        } else if (quoted && c == '\'') {
            endToken();
        } else if (quoted && c != '\n') {
            token += c;
        } else if (c == '#' && token.empty() && step.tokens.empty()) {
            while (i + 1 < size && data[i + 1] != '\n')
                ++i;
        } else if (c == '\'' && token.empty()) {
            token = "'";
            quoted = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            endToken();
            if (c == '\n' && !step.tokens.empty()) {
                steps.push_back(step);
                step.tokens.clear();
            }
        } else {
            token += c;
        }
    }
    endToken();
    if (!step.tokens.empty() && steps.size() < MaxSteps)
        steps.push_back(step);
    return steps;
}

// --- The pool ---------------------------------------------------------------

// Pushes the pool value, made on its first use in this state (nil when its
// expression fails).
void pushPoolValue(lua_State* L, size_t index)
{
    const auto key = static_cast<lua_Integer>(index) + 1;
    lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
    lua_getfield(L, -1, "made");
    if (lua_rawgeti(L, -1, key) != LUA_TNIL) {
        lua_pop(L, 2);
        lua_rawgeti(L, -1, key);
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const std::string chunk = std::string("return ") + pool[index].expression;
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=pool", "t") != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_pushboolean(L, 1);
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
}

void startPool(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_setfield(L, -2, "made");
    lua_setfield(L, LUA_REGISTRYINDEX, PoolCache);
}

size_t poolIndexOf(const std::string& name)
{
    for (size_t i = 0; i < PoolSize; ++i) {
        if (name == pool[i].name)
            return i;
    }
    return hashOf(name) % PoolSize;
}

// Pushes the argument a token stands for.
void pushArgument(lua_State* L, const std::string& token)
{
    if (!token.empty() && token[0] == '\'') {
        lua_pushlstring(L, token.data() + 1, token.size() - 1);
        return;
    }
    if (token == "r1" || token == "r2") {
        lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
        lua_getfield(L, -1, token.c_str());
        lua_remove(L, -2);
        return;
    }
    bool known = false;
    for (const PoolValue& value : pool)
        known = known || token == value.name;
    if (!known && lua_stringtonumber(L, token.c_str()) != 0)
        return;
    const size_t index = poolIndexOf(token);
    if (std::getenv("RCE_FUZZ_TRACE"))
        std::printf("  argument: %s\n", pool[index].name);
    pushPoolValue(L, index);
}

// --- Finding the functions --------------------------------------------------

// Functions listed so far by identity; a function found again under
// another name ("server:accept" is "tcp:accept") keeps that name as an alias.
std::map<const void*, size_t> targetByFunction;

void addTarget(lua_State* L, int function, Target target)
{
    if (!lua_iscfunction(L, function) || skipped.count(target.name))
        return;
    const auto [found, added] =
        targetByFunction.emplace(lua_topointer(L, function), targets.size());
    targetByName.emplace(target.name, found->second);
    if (added)
        targets.push_back(std::move(target));
}

// The string keys of the table at `index`, sorted.
std::vector<std::string> sortedKeys(lua_State* L, int index)
{
    std::vector<std::string> keys;
    index = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING)
            keys.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Pushes the table of named methods of the metatable's __index at the top:
// the table itself, or the method table a C __index keeps as its upvalue.
// False, pushing nothing, when there is none.
bool pushMethodTable(lua_State* L)
{
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -1);
        return true;
    }
    if (!lua_iscfunction(L, -1) || !lua_getupvalue(L, -1, 1))
        return false;
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

void listTable(lua_State* L, const Target& at, int depth, std::set<const void*>* seen)
{
    const int table = lua_absindex(L, -1);
    if (!seen->insert(lua_topointer(L, table)).second)
        return;
    for (const std::string& key : sortedKeys(L, table)) {
        Target target = at;
        target.keys.push_back(key);
        target.name += (target.name.empty() || target.module.empty() ? "" : ".") + key;
        lua_getfield(L, table, key.c_str());
        if (lua_istable(L, -1) && depth > 1)
            listTable(L, target, depth - 1, seen);
        else
            addTarget(L, -1, target);
        lua_pop(L, 1);
    }
}

// Lists the C functions of every loaded module and of the metatables of
// the pool's values.
void listTargets(lua_State* L)
{
    for (const char* module : requiredModules) {
        lua_getglobal(L, "require");
        lua_pushstring(L, module);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }
    std::set<const void*> seen;
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    std::vector<std::string> modules = sortedKeys(L, -1);
    modules.erase(std::remove(modules.begin(), modules.end(), "_G"), modules.end());
    modules.insert(modules.begin(), "_G");
    for (const std::string& module : modules) {
        lua_getfield(L, -1, module.c_str());
        if (lua_istable(L, -1)) {
            Target at;
            at.module = module;
            at.name = module == "_G" ? "" : module;
            listTable(L, at, ModuleDepth, &seen);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (size_t i = 0; i < PoolSize; ++i) {
        pushPoolValue(L, i);
        if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) {
            Target at;
            at.poolIndex = i;
            for (const std::string& key : sortedKeys(L, -1)) {
                Target target = at;
                target.name = std::string(pool[i].name) + ":" + key;
                target.keys = {key};
                lua_getfield(L, -1, key.c_str());
                if (key == "__index" && pushMethodTable(L)) {
                    for (const std::string& method : sortedKeys(L, -1)) {
                        Target inner = at;
                        inner.name = std::string(pool[i].name) + ":" + method;
                        inner.keys = {key, method};
                        lua_getfield(L, -1, method.c_str());
                        addTarget(L, -1, inner);
                        lua_pop(L, 1);
                    }
                    lua_pop(L, 1);
                } else {
                    addTarget(L, -1, target);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (std::getenv("RCE_FUZZ_LIST")) {
        for (const Target& target : targets)
            std::printf("%s\n", target.name.c_str());
    }
}

// Pushes the target's function in this state (nil when it is gone).
void pushTarget(lua_State* L, const Target& target)
{
    if (target.module.empty()) {
        pushPoolValue(L, target.poolIndex);
        if (!lua_getmetatable(L, -1))
            lua_pushnil(L);
        lua_remove(L, -2);
    } else {
        lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        lua_getfield(L, -1, target.module.c_str());
        lua_remove(L, -2);
    }
    for (const std::string& key : target.keys) {
        const bool methods = &key != &target.keys.front() && target.module.empty();
        if (methods ? !pushMethodTable(L) : !lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        if (methods)
            lua_remove(L, -2);
        lua_getfield(L, -1, key.c_str());
        lua_remove(L, -2);
    }
}

// --- Running ----------------------------------------------------------------

// Metatable changes and indexing as an application makes them, in the
// order of `chunkSteps`.
constexpr const char* TamperChunk =
    "local getmetatable, pairs, type = getmetatable, pairs, type "
    "return function(a, b) local ma, mb = getmetatable(a), getmetatable(b) "
    "  if type(ma) == 'table' and type(mb) == 'table' then "
    "    for k, v in pairs(mb) do ma[k] = v end end end, "
    "function(a, k, v) local m = getmetatable(a) if type(m) == 'table' then m[k] = v end end, "
    "function(a, k) return a[k] end, "
    "function(a, k, v) a[k] = v end";
const char* const chunkSteps[] = {"tamper", "setmeta", "index", "newindex"};
constexpr int ChunkStepCount = sizeof chunkSteps / sizeof chunkSteps[0];

bool isChunkStep(const std::string& head)
{
    return std::find(std::begin(chunkSteps), std::end(chunkSteps), head) != std::end(chunkSteps);
}

void runStep(lua_State* L, const Step& step)
{
    const std::string& head = step.tokens[0];
    const bool chunkStep = isChunkStep(head);
    const bool namedKey = chunkStep && head != "tamper";
    const bool call = head == "call" && step.tokens.size() > 1;
    const int first = call ? 2 : 1;
    if (call) {
        pushArgument(L, step.tokens[1]);
    } else if (chunkStep) {
        lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
        lua_getfield(L, -1, head.c_str());
        lua_remove(L, -2);
    } else {
        const auto found = targetByName.find(head);
        const Target& target =
            targets[found != targetByName.end() ? found->second : hashOf(head) % targets.size()];
        if (std::getenv("RCE_FUZZ_TRACE"))
            std::printf("step: %s\n", target.name.c_str());
        pushTarget(L, target);
    }
    const int count = std::min<int>(static_cast<int>(step.tokens.size()) - first, MaxArguments);
    for (int i = 0; i < count; ++i) {
        const std::string& token = step.tokens[static_cast<size_t>(first + i)];
        if (namedKey && i == 1 && token[0] != '\'' && token != "r1" && token != "r2")
            lua_pushstring(L, token.c_str());
        else
            pushArgument(L, token);
    }
    if (lua_pcall(L, count, KeptResults, 0) != LUA_OK) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
    lua_insert(L, -3);
    lua_setfield(L, -3, "r2");
    lua_setfield(L, -2, "r1");
    lua_pop(L, 1);
}

// The steps of the input being run.
std::vector<Step> currentSteps;

// The application's call: runs the current steps.
int runSteps(lua_State* L)
{
    startPool(L);
    lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
    const int pool = lua_gettop(L);
    if (luaL_loadbufferx(L, TamperChunk, std::strlen(TamperChunk), "=tamper", "t") == LUA_OK &&
        lua_pcall(L, 0, ChunkStepCount, 0) == LUA_OK) {
        for (int i = ChunkStepCount - 1; i >= 0; --i)
            lua_setfield(L, pool, chunkSteps[i]);
    }
    lua_settop(L, 0);
    if (targets.empty()) {
        // Making every pool value at once takes more than one call's CPU budget.
        const uint8_t cpuLimit = appConfig().cpuLimit;
        appConfig().cpuLimit = 0;
        listTargets(L);
        appConfig().cpuLimit = cpuLimit;
    }
    lua_settop(L, 0);
    for (const Step& step : currentSteps) {
        runStep(L, step);
        lua_settop(L, 0);
    }
    return 0;
}

int doNothing(lua_State* /*L*/)
{
    return 0;
}

// Where the steps run.
enum class Context
{
    AppCall,
    FormInit,
    FormPrint,
};

// The context a first line "in form" or "in print" names (that line
// removed); the application's own call otherwise.
Context takeContext(std::vector<Step>& steps)
{
    if (steps.empty() || steps[0].tokens.size() != 2 || steps[0].tokens[0] != "in")
        return Context::AppCall;
    const std::string& where = steps[0].tokens[1];
    const Context context = where == "form"    ? Context::FormInit
                            : where == "print" ? Context::FormPrint
                                               : Context::AppCall;
    steps.erase(steps.begin());
    return context;
}

// In the application's call: registers its form 1 with the steps as the
// init function (upvalue 1 true) or as the print function.
int registerStepsForm(lua_State* L)
{
    const bool inInit = lua_toboolean(L, lua_upvalueindex(1)) != 0;
    lua_getglobal(L, "system");
    lua_getfield(L, -1, "registerForm");
    lua_pushinteger(L, 1);
    lua_pushinteger(L, MenuApps);
    lua_pushliteral(L, "Fuzz");
    lua_pushcfunction(L, inInit ? runSteps : doNothing);
    lua_pushnil(L);
    lua_pushcfunction(L, inInit ? doNothing : runSteps);
    lua_call(L, 6, 0);
    return 0;
}

// Calls the C function as the application's own call.
void callAsApplication(int32_t appId, lua_CFunction function, int upvalues)
{
    lua_State* L = luaState;
    lua_pushcclosure(L, function, upvalues);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    callAppFunction(appId, reference, CallKind{"fuzz"}, "");
    if (luaState)
        luaL_unref(luaState, LUA_REGISTRYINDEX, reference);
}

void runInContext(int32_t appId, Context context)
{
    if (context == Context::AppCall) {
        callAsApplication(appId, runSteps, 0);
        return;
    }
    lua_pushboolean(luaState, context == Context::FormInit);
    callAsApplication(appId, registerStepsForm, 1);
    if (!luaState)
        return;
    LuaAppForm form(appId, 1, String("Fuzz"), 0);
    if (context == Context::FormPrint) {
        Canvas canvas;
        canvas.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        callFormPrint(appId, 1, canvas);
    }
}

int32_t startApplication()
{
    static bool started = false;
    const int32_t appId = appIdOfName(AppFile);
    if (!started) {
        started = true;
        static int argc = 1;
        static char name[] = "lua_fuzzer";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        initFirmwareHeap();
        static DisplayDriver display;
        const Font fontEngineStarter(FONT_NORMAL);
        installLuaRuntime();
        fuzzMakeFolder("Apps");
        const char source[] = "return {}";
        fuzzWriteFile(std::string("Apps/") + AppFile, reinterpret_cast<const uint8_t*>(source),
                      sizeof source - 1);
        const ModelEdit edit(appConfig().model);
        LuaPropsEntry entry;
        entry.appId = appId;
        if (appConfig().model.luaProps.append(entry) != 0)
            std::abort();
    }
    scanModelApps(appConfig().model, false);
    lua_runtime::callApps(LuaAppInit, 1);
    return appId;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    currentSteps = parseInput(data, size);
    const Context context = takeContext(currentSteps);
    const int32_t appId = startApplication();
    if (!luaState || !findApp(appId))
        std::abort();
    runInContext(appId, context);
    return 0;
}
