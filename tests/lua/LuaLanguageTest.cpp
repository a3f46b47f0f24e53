#include "LuaTestHost.h"

// A project-written subset of the Lua 5.3 test suite (the source package
// ships none): the language and standard-library behaviour applications rely
// on, in this build's 32-bit number configuration.
namespace {

using LuaLanguageTest = LuaTestHost;

TEST_F(LuaLanguageTest, LanguageAndLibraries)
{
    expectResults({
        // closures, varargs, multiple results, goto
        {"local function c() local n = 0 return function() n = n + 1 return n end end "
         "local f = c() f() return f()",
         "2"},
        {"local function v(...) return select('#', ...) end return v(1, nil, 3)", "3"},
        {"local i = 0 ::top:: i = i + 1 if i < 5 then goto top end return i", "5"},
        // integer and float arithmetic of the 32-bit build
        {"return 7 // 2 .. ' ' .. 7 % -3 .. ' ' .. -7 // 2", "3 -2 -4"},
        {"return 3 | 5 ~ 1 & 7", "7"},
        {"return 1 << 31", "-2147483648"},
        {"return math.tointeger(3.0)", "3"},
        {"return tostring(math.tointeger(2^31))", "nil"},
        {"return string.format('%5.2f|%d|%x', 3.14159, 42, 255)", " 3.14|42|ff"},
        {"return tonumber('0x10') + tonumber('1e2')", "116.0"},
        // a seed no integer holds seeds as the smallest integer does
        {"math.randomseed(1e30) local a = math.random(1000) "
         "math.randomseed(math.mininteger) return a == math.random(1000)",
         "true"},
        {"math.randomseed(0/0) local a = math.random(1000) "
         "math.randomseed(math.mininteger) return a == math.random(1000)",
         "true"},
        // strings and patterns
        {"return ('hello world'):gsub('o', '0')", "hell0 w0rld"},
        {"return string.match('key=value', '(%w+)=(%w+)')", "key"},
        {"return #string.rep('ab', 3, ',')", "8"},
        {"return utf8.len('\xc3\xa4\xc3\xb6')", "2"},
        {"return string.unpack('<i4', string.pack('<i4', -5))", "-5"},
        // tables and metatables
        {"local t = {5, 2, 9} table.sort(t) return table.concat(t, ',')", "2,5,9"},
        {"local t = setmetatable({}, {__index = function(_, k) return k * 2 end}) return t[21]",
         "42"},
        {"local v = setmetatable({}, {__add = function() return 'added' end}) return v + 1",
         "added"},
        {"return #table.pack(table.unpack({1, 2, 3}))", "3"},
        // coroutines and errors
        {"local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end) "
         "co(1) return co(5)",
         "10"},
        {"return select(2, pcall(error, {code = 7})).code", "7"},
        {"return select(2, pcall(function() local x = nil; return x.y end)):match('attempt to "
         "index')",
         "attempt to index"},
        {"return select(2, xpcall(function() error('e') end, function(m) return 'handled' end))",
         "handled"},
        // a traceback from a level far past either end of the stack is empty
        {"return debug.traceback('m', math.maxinteger)", "m\nstack traceback:"},
        {"return debug.traceback('m', math.mininteger)", "m\nstack traceback:"},
        // garbage collection and weak tables
        {"local w = setmetatable({}, {__mode = 'k'}) w[{}] = 1 collectgarbage() return next(w)",
         "nil"},
    });
}

} // namespace
