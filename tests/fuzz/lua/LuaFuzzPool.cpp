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
#include <string>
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
    // The source is a Lua string: Lua may jump out of the load or the call.
    lua_pushfstring(L, "return %s", pool[index].expression);
    size_t length = 0;
    const char* chunk = lua_tolstring(L, -1, &length);
    const int loaded = luaL_loadbufferx(L, chunk, length, "=pool", "t");
    lua_remove(L, -2);
    if (loaded != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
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

// The walk that finds the functions, in Lua so that no C++ object is alive
// when Lua jumps: each module of package.loaded ("_G" first) to ModuleDepth
// levels, then the metatable fields (and the __index methods) of the pool's
// userdata, keys in byte order. Answers a list of {name, module (false for a
// metatable), pool index, function, {keys}}.
constexpr const char* ListSource =
    "local loaded, depth, names, made, metatableOf, methodsOf, before = ... "
    "local ipairs, next, type, sort = ipairs, next, type, table.sort "
    "local found, seen = {}, {} "
    "local function sortedKeys(t) local keys = {} "
    "  for k in next, t do if type(k) == 'string' then keys[#keys + 1] = k end end "
    "  sort(keys, before) return keys end "
    "local function add(name, module, index, value, keys) "
    "  if type(value) == 'function' then found[#found + 1] = {name, module, index, value, keys} "
    "  end end "
    "local function listTable(t, module, name, depth, path) "
    "  if seen[t] then return end seen[t] = true "
    "  for _, key in ipairs(sortedKeys(t)) do "
    "    local inner = name == '' and key or name .. '.' .. key "
    "    local keys = {table.unpack(path)} keys[#keys + 1] = key "
    "    local value = t[key] "
    "    if type(value) == 'table' and depth > 1 then "
    "      listTable(value, module, inner, depth - 1, keys) "
    "    else add(inner, module, 0, value, keys) end end end "
    "local modules = sortedKeys(loaded) "
    "for i = #modules, 1, -1 do if modules[i] == '_G' then table.remove(modules, i) end end "
    "table.insert(modules, 1, '_G') "
    "for _, module in ipairs(modules) do local t = loaded[module] "
    "  if type(t) == 'table' then listTable(t, module, module == '_G' and '' or module, depth, {}) "
    "  end end "
    "for i, name in ipairs(names) do local meta = metatableOf(made(i - 1)) "
    "  if meta then for _, key in ipairs(sortedKeys(meta)) do local field = meta[key] "
    "    local methods = key == '__index' and methodsOf(field) "
    "    if methods then for _, method in ipairs(sortedKeys(methods)) do "
    "        add(name .. ':' .. method, false, i - 1, methods[method], {key, method}) end "
    "    else add(name .. ':' .. key, false, i - 1, field, {key}) end end end end "
    "return found";

// Fields of an entry of the walk's list.
enum ListField : int
{
    FieldName = 1,
    FieldModule,
    FieldPoolIndex,
    FieldFunction,
    FieldKeys,
};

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

// The walk's helpers: made(index), metatableOf(value) (userdata only, raw),
// methodsOf(index field) and before(a, b) (byte order).
int madeForList(lua_State* L)
{
    const lua_Integer index = lua_tointeger(L, 1);
    if (index < 0 || static_cast<size_t>(index) >= PoolSize)
        return 0;
    pushPoolValue(L, static_cast<size_t>(index));
    return 1;
}

int metatableForList(lua_State* L)
{
    return lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1) ? 1 : 0;
}

int methodsForList(lua_State* L)
{
    lua_settop(L, 1);
    return pushMethodTable(L) ? 1 : 0;
}

int beforeForList(lua_State* L)
{
    size_t leftLength = 0;
    size_t rightLength = 0;
    const char* left = luaL_checklstring(L, 1, &leftLength);
    const char* right = luaL_checklstring(L, 2, &rightLength);
    const int order = std::memcmp(left, right, std::min(leftLength, rightLength));
    lua_pushboolean(L, order < 0 || (order == 0 && leftLength < rightLength));
    return 1;
}

// Pushes the walk's list, or nil when the walk failed.
void pushFoundList(lua_State* L)
{
    if (luaL_loadbufferx(L, ListSource, std::strlen(ListSource), "=list", "t") != LUA_OK) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushinteger(L, ModuleDepth);
    lua_createtable(L, static_cast<int>(PoolSize), 0);
    for (size_t i = 0; i < PoolSize; ++i) {
        lua_pushstring(L, pool[i].name);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
    for (const lua_CFunction helper :
         {madeForList, metatableForList, methodsForList, beforeForList})
        lua_pushcfunction(L, helper);
    constexpr int ListArguments = 7;
    if (lua_pcall(L, ListArguments, 1, 0) != LUA_OK || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// The text of a string field of the table at `table` (raw, so nothing that
// may jump); empty when it is not a string.
std::string textField(lua_State* L, int table, lua_Integer field)
{
    const bool text = lua_rawgeti(L, table, field) == LUA_TSTRING;
    std::string value = text ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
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

// Copies the walk's list at the top into the targets, with raw reads only:
// no Lua call here may jump.
void keepFoundList(lua_State* L)
{
    const int list = lua_gettop(L);
    const auto count = static_cast<lua_Integer>(lua_rawlen(L, list));
    for (lua_Integer i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        const int entry = lua_gettop(L);
        Target target;
        target.name = textField(L, entry, FieldName);
        target.module = textField(L, entry, FieldModule);
        lua_rawgeti(L, entry, FieldPoolIndex);
        target.poolIndex = static_cast<size_t>(lua_tointeger(L, -1));
        lua_rawgeti(L, entry, FieldKeys);
        const int keys = lua_gettop(L);
        const auto keyCount = static_cast<lua_Integer>(lua_rawlen(L, keys));
        for (lua_Integer k = 1; k <= keyCount; ++k)
            target.keys.push_back(textField(L, keys, k));
        lua_rawgeti(L, entry, FieldFunction);
        addTarget(L, -1, std::move(target));
        lua_settop(L, list);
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
    pushFoundList(L);
    if (lua_istable(L, -1))
        keepFoundList(L);
    lua_pop(L, 1);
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
