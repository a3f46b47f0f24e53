#include "LuaFuzzPool.h"

#include "gui/FormKeys.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "lua.hpp"

namespace lua_fuzz {
namespace {

constexpr int ModuleDepth = 2;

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
// names of settings and of the collector's options
#define RCE_FUZZ_NAME(name)                                                                        \
    {                                                                                              \
        name, "'" name "'"                                                                         \
    }
    RCE_FUZZ_NAME("CpuLimit"),
    RCE_FUZZ_NAME("Volume"),
    RCE_FUZZ_NAME("VolumePlayback"),
    RCE_FUZZ_NAME("VolumeBeep"),
    RCE_FUZZ_NAME("Backlight"),
    RCE_FUZZ_NAME("BacklightMode"),
    RCE_FUZZ_NAME("Color"),
    RCE_FUZZ_NAME("WirelessMode"),
    RCE_FUZZ_NAME("WirelessEnabled"),
    RCE_FUZZ_NAME("Power900High"),
    RCE_FUZZ_NAME("AudioRedir"),
    RCE_FUZZ_NAME("ModelFile"),
    RCE_FUZZ_NAME("setpause"),
    RCE_FUZZ_NAME("setstepmul"),
    RCE_FUZZ_NAME("step"),
    RCE_FUZZ_NAME("collect"),
    RCE_FUZZ_NAME("stop"),
    RCE_FUZZ_NAME("restart"),
#undef RCE_FUZZ_NAME
    // objects with a finalizer, a new one at each call
    {"newfinalized", "(function() local mt = {__gc = function() end} "
                     "return function() return setmetatable({}, mt) end end)()"},
    // files of the working folder that open in a view (lua_fuzzer.cpp writes them)
    {"page", "'view.htm'"},
    {"textpage", "'view.txt'"},
    {"picture", "'view.png'"},
};
constexpr size_t PoolSize = sizeof pool / sizeof pool[0];

// Functions that are not called: none end the process or block by design
// beyond the application's budget, so the list is empty; a function added
// here needs its reason beside it.
const std::set<std::string> skipped = {};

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
// Functions listed so far by identity; a function found again under
// another name ("server:accept" is "tcp:accept") keeps that name as an alias.
std::map<const void*, size_t> targetByFunction;

size_t hashOf(const std::string& text)
{
    return std::hash<std::string>{}(text);
}

bool tracing()
{
    return std::getenv("RCE_FUZZ_TRACE") != nullptr;
}

// Pushes the pool value, made on its first use in this state (nil when its
// expression fails).
void pushPoolValue(lua_State* L, size_t index)
{
    const auto key = static_cast<lua_Integer>(index) + 1;
    pushPool(L);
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

size_t poolIndexOf(const std::string& name)
{
    for (size_t i = 0; i < PoolSize; ++i) {
        if (name == pool[i].name)
            return i;
    }
    return hashOf(name) % PoolSize;
}

// The form key a token beginning with ':' names: itself when the table
// lists it, else one picked by its hash.
const char* formKeyOf(const std::string& token)
{
    for (const AnyFormKey& key : form_key::All) {
        if (token == key.name())
            return key.name();
    }
    constexpr size_t KeyCount = sizeof form_key::All / sizeof form_key::All[0];
    return form_key::All[hashOf(token) % KeyCount].name();
}

// Tokens that name what the runner keeps in the pool's table.
bool isKeptName(const std::string& token)
{
    return token == "r1" || token == "r2" || token == "callback";
}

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

void listModules(lua_State* L)
{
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
}

void listMetatables(lua_State* L)
{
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
}

} // namespace

bool ensurePool(lua_State* L)
{
    if (lua_getfield(L, LUA_REGISTRYINDEX, PoolCache) == LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_setfield(L, -2, "made");
    lua_setfield(L, LUA_REGISTRYINDEX, PoolCache);
    return true;
}

void pushPool(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, PoolCache);
}

void pushArgument(lua_State* L, const std::string& token)
{
    if (!token.empty() && token[0] == '\'') {
        lua_pushlstring(L, token.data() + 1, token.size() - 1);
        return;
    }
    if (!token.empty() && token[0] == ':') {
        lua_pushstring(L, formKeyOf(token));
        return;
    }
    if (isKeptName(token)) {
        pushPool(L);
        lua_getfield(L, -1, token.c_str());
        lua_remove(L, -2);
        return;
    }
    if (token == "new") {
        lua_newtable(L);
        return;
    }
    bool known = false;
    for (const PoolValue& value : pool)
        known = known || token == value.name;
    if (!known && lua_stringtonumber(L, token.c_str()) != 0)
        return;
    const size_t index = poolIndexOf(token);
    if (tracing())
        std::printf("  argument: %s\n", pool[index].name);
    pushPoolValue(L, index);
}

void listTargetsOnce(lua_State* L)
{
    if (!targets.empty())
        return;
    listModules(L);
    listMetatables(L);
    if (std::getenv("RCE_FUZZ_LIST")) {
        for (const Target& target : targets)
            std::printf("%s\n", target.name.c_str());
    }
}

void pushTarget(lua_State* L, const std::string& head)
{
    if (targets.empty()) {
        lua_pushnil(L);
        return;
    }
    const auto found = targetByName.find(head);
    const Target& target =
        targets[found != targetByName.end() ? found->second : hashOf(head) % targets.size()];
    if (tracing())
        std::printf("step: %s\n", target.name.c_str());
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

} // namespace lua_fuzz
