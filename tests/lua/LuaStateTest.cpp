/*
 * Checks the Lua state as it is built for the device: type numbers, 32-bit numbers, the header of
 * precompiled chunks, module paths and the set of libraries. The later tests cover what surrounds
 * the state: printed text on its way to stdout, the log and a ring of short lines, the end of Lua
 * after a panic, the memory report with its collections, and the release of references. Most tests
 * run Lua text through the host and compare the answer as text; others work on the state directly
 * and pop what they push. Several read `luaAllocState` or `luaStatus`, which the runtime shares
 * with them.
 */
#include "LuaTestHost.h"

#include "lua/LuaOutput.h"
#include "lua/LuaRuntime.h"
#include "model/system/LuaServices.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lua.hpp"

namespace {

using LuaStateTest = LuaTestHost;

// Two extra types, 2 and 3, sit behind boolean, so the later types are two higher than in standard
// Lua: a string is 6 instead of 4. Code that compares against literal numbers depends on this.
TEST_F(LuaStateTest, TypeTagsHaveTheDeviceNumbersAndNames)
{
    struct Case
    {
        const char* expression;
        int tag;
        const char* name;
    } cases[] = {
        {"nil", 0, "nil"},
        {"true", 1, "boolean"},
        {"1", 5, "number"},
        {"'x'", 6, "string"},
        {"{}", 7, "table"},
        {"print", 8, "function"},
        {"coroutine.create(print)", 10, "thread"},
    };
    for (const Case& c : cases) {
        // The value goes through a global so that its tag can be read with the C functions.
        ASSERT_EQ(run(std::string("_v = ") + c.expression), "") << c.expression;
        lua_getglobal(L(), "_v");
        EXPECT_EQ(lua_type(L(), -1), c.tag) << c.expression;
        EXPECT_STREQ(luaL_typename(L(), -1), c.name) << c.expression;
        lua_pop(L(), 1);
    }
    // Light and full userdata are pushed from C, as the table of expressions above has none for
    // them.
    lua_pushlightuserdata(L(), this);
    EXPECT_EQ(lua_type(L(), -1), 4);
    lua_newuserdata(L(), 1);
    EXPECT_EQ(lua_type(L(), -1), 9);
    lua_pop(L(), 2);
    // No value of these two types is made here, so just their names are checked.
    EXPECT_STREQ(lua_typename(L(), 2), "rotable");
    EXPECT_STREQ(lua_typename(L(), 3), "lightfunction");
    EXPECT_EQ(eval("return type({})"), "table");
}

TEST_F(LuaStateTest, NumbersAre32BitWithTheirPrintedForms)
{
    // Floats have 24 bits of precision: 2^24 + 1 cannot be held and rounds back to 2^24, and seven
    // digits are printed, so 16777216 reads 1.677722e+07. The integer 123456789 keeps all its
    // digits. The last row returns two values, of which the first is compared.
    expectResults({
        {"return math.maxinteger", "2147483647"},
        {"return math.mininteger", "-2147483648"},
        {"return math.maxinteger + 1 == math.mininteger", "true"},
        {"return 123456789", "123456789"},
        {"return 1 / 3", "0.3333333"},
        {"return 2^24 + 1 == 2^24", "true"},
        {"return 2^24", "1.677722e+07"},
        {"return 123456789.0", "1.234568e+08"},
        {"return string.pack('j', 1):len()", "4"},
        {"return string.pack('n', 1):len()", "4"},
        {"return math.type(7 // 2), math.type(7 / 2)", "integer"},
    });
}

TEST_F(LuaStateTest, PrecompiledChunksHaveTheDeviceHeader)
{
    const std::string chunk = dumpChunk("return 1");
    const float number = 370.5f;
    // Four bytes of signature, the version 5.3 as 0x53, a format byte, six check bytes, five sizes
    // of 4 and the integer 0x5678 with its low byte first make 21. The length is given because the
    // text contains zero bytes, where a plain C string would end.
    std::string expected("\x1bLua\x53\x00\x19\x93\r\n\x1a\n\x04\x04\x04\x04\x04\x78\x56\x00\x00",
                         21);
    // The float that closes the header is added in the machine's own byte order.
    expected.append(reinterpret_cast<const char*>(&number), sizeof number);
    EXPECT_EQ(chunk.substr(0, expected.size()), expected);
    EXPECT_EQ(luaL_loadbufferx(L(), chunk.data(), chunk.size(), "ok", "b"), LUA_OK);
    lua_pop(L(), 1);

    // A chunk of another build: 8-byte size_t, 8-byte lua_Number.
    struct Foreign
    {
        int offset;
        const char* message;
    } foreign[] = {{13, "int size mismatch in"}, {16, "lua_Number size mismatch in"}};
    for (const Foreign& f : foreign) {
        std::string other = chunk;
        // The five sizes fill bytes 12 to 16, so 13 is that of size_t and 16 that of lua_Number.
        // Each case changes one byte of a fresh copy, so the refusal can come from that byte
        // alone.
        other[f.offset] = 8;
        EXPECT_NE(luaL_loadbufferx(L(), other.data(), other.size(), "foreign", "b"), LUA_OK);
        EXPECT_NE(std::strstr(lua_tostring(L(), -1), f.message), nullptr) << lua_tostring(L(), -1);
        lua_pop(L(), 1);
    }
}

TEST_F(LuaStateTest, ModeCAcceptsTextAndPrecompiledChunks)
{
    const std::string binary = dumpChunk("return 1");
    const std::string text = "return 1";
    // Standard Lua knows the modes "b", "t" and "bt"; here "c" takes both kinds of chunk, while
    // "b" still refuses text.
    EXPECT_EQ(luaL_loadbufferx(L(), binary.data(), binary.size(), "b", "c"), LUA_OK);
    EXPECT_EQ(luaL_loadbufferx(L(), text.data(), text.size(), "t", "c"), LUA_OK);
    EXPECT_NE(luaL_loadbufferx(L(), text.data(), text.size(), "t", "b"), LUA_OK);
    // Drops the two loaded functions and the error message in one go.
    lua_settop(L(), 0);
}

TEST_F(LuaStateTest, ModulePathsSearchOnlyTheAppsFolder)
{
    EXPECT_EQ(eval("return package.path"),
              "./Apps/?.lc;./Apps/?/init.lc;./Apps/?.lc2;./Apps/?/init.lc2;./Apps/?.lua;"
              "./Apps/?/init.lua;./Apps/lib/?.lua;./Apps/lib/?/init.lua;");
    EXPECT_EQ(eval("return package.cpath"), "");
    // Lua reads this variable when the package library is opened, so the state is restarted with
    // it set. The path must stay empty even then, and the variable is removed again so that later
    // tests do not inherit it.
    setenv("LUA_CPATH", "./?.so", 1);
    restartLua();
    unsetenv("LUA_CPATH");
    EXPECT_EQ(eval("return package.cpath"), "");
    writeFile("Apps/lib/helper.lua", "return { answer = 42 }");
    EXPECT_EQ(eval("return require('helper').answer"), "42");
    // The message lists every file name that was tried, so the absence of ".so" shows that no C
    // library was looked for.
    const std::string missing = eval("return require('nothing')");
    EXPECT_NE(missing.find("no file './Apps/nothing.lua'"), std::string::npos) << missing;
    EXPECT_EQ(missing.find(".so"), std::string::npos) << missing;
}

TEST_F(LuaStateTest, TheLibrarySetIsTheDevicesOne)
{
    // The library has to be there both as a global and in package.loaded, so that `require` finds
    // it as well; the two type names run together as "tabletable".
    for (const char* name : {"package", "table", "io", "string", "utf8", "debug", "coroutine", "os",
                             "math", "system", "lcd", "form", "json", "gps", "gpio", "serial"})
        EXPECT_EQ(
            eval(std::string("return type(") + name + ") .. type(package.loaded." + name + ")"),
            "tabletable")
            << name;
    EXPECT_EQ(eval("return type(dir)"), "function");
    EXPECT_EQ(eval("return type(bit32)"), "nil");
    EXPECT_EQ(eval("return lcd.width .. 'x' .. lcd.height"), "334x334");
    // This is the lowest 32-bit integer: the top bit alone, which reads as negative.
    EXPECT_EQ(eval("return KEY_RELEASED"), "-2147483648");
    EXPECT_EQ(eval("return FONT_REVERSED"), "2048");
    EXPECT_EQ(eval("return SOUND_TELEMLOSS"), "11");
    for (const char* metatable :
         {"SwitchItem", "ImageData", "Renderer", "GpsData", "GpsPoint", "LuaDir"}) {
        // The lookup pushes a value even when the name is unknown, so the pop is needed in either
        // case.
        EXPECT_EQ(luaL_getmetatable(L(), metatable), LUA_TTABLE) << metatable;
        lua_pop(L(), 1);
    }
}

TEST_F(LuaStateTest, SocketAndMimeModulesArePreloaded)
{
    EXPECT_EQ(eval("return require('mime').b64('Lua')"), "THVh");
    EXPECT_EQ(eval("return require('socket.url').escape('a b')"), "a%20b");
    EXPECT_EQ(eval("return type(require('socket').tcp)"), "function");
    EXPECT_EQ(eval("return type(require('ltn12').pump)"), "table");
    // This module raises an error when required, and eval hands back its message.
    const std::string debugger = eval("return require('mobdebug')");
    EXPECT_NE(debugger.find("remote debugger is not included"), std::string::npos) << debugger;
}

TEST_F(LuaStateTest, JsonKeepsIntegersAndWritesFloatsWithSevenDigits)
{
    // The limit is the 32-bit integer: 2147483647 stays an integer and 2147483648 becomes a float.
    // A number written with a point, such as 5.0, stays a float although its value is whole.
    expectResults({
        {"return json.encode({a = 123456789})", "{\"a\":123456789}"},
        {"return json.encode({1, -2, 2.5})", "[1,-2,2.5]"},
        {"return json.encode(1 / 3)", "0.3333333"},
        {"return math.type(json.decode('{\"x\":5}').x)", "integer"},
        {"return math.type(json.decode('[5.0]')[1])", "float"},
        {"return json.decode('[\"a\", 2147483647]')[2]", "2147483647"},
        {"return math.type(json.decode('[2147483648]')[1])", "float"},
        {"return select(2, pcall(json.decode, '{'))",
         "Expected object key string but found T_END at character 2"},
    });
}

TEST_F(LuaStateTest, PrintReachesStdoutTheDesktopLogAndTheRing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("print('a', 1)"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\t1\n");
    EXPECT_EQ(desktopLog(), "a\t1\n");
    EXPECT_EQ(std::string(luaLogLine(9)->text), "a\t1");
    EXPECT_EQ(std::string(luaLogLine(10)->text), "");
}

TEST_F(LuaStateTest, TheRingSplitsLinesByLengthNewlineAndLevel)
{
    testing::internal::CaptureStdout();
    run("print(string.rep('x', 130))");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::strlen(luaLogLine(7)->text), 59u);
    EXPECT_EQ(std::strlen(luaLogLine(8)->text), 59u);
    EXPECT_EQ(std::strlen(luaLogLine(9)->text), 12u);

    luaLogClear();
    EXPECT_EQ(ringText(), "||||||||||");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // This text has no newline and leaves its line open. The error that follows has another level,
    // so it must start a line of its own and not join "partial".
    lua_writestring("partial", 7);
    lua_writestringerror("%s\n", "failed");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(luaLogLine(8)->text), "partial");
    EXPECT_EQ(luaLogLine(8)->level, LuaLogNormal);
    EXPECT_EQ(std::string(luaLogLine(9)->text), "failed");
    EXPECT_EQ(luaLogLine(9)->level, LuaLogError);
}

TEST_F(LuaStateTest, TheRingWrapsLongLinesBetweenWordsAndKeepsCharactersWhole)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string word9 = "abcdefgh ";
    const std::string umlauts(58, 'u');
    // The limit is 59 bytes. In the first case six words take 54 bytes and the ten letters of the
    // next one would reach 64, so the break falls before it. In the last case 58 letters leave one
    // byte, too little for a character of two.
    const Case cases[] = {
        // Six words of nine bytes fill 54; the seventh moves on, its blank dropped.
        {word9 + word9 + word9 + word9 + word9 + word9 + "ijklmnopq rst",
         {"abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh", "ijklmnopq rst"}},
        // A blank that no longer fits is dropped.
        {std::string(59, 'x') + " y", {std::string(59, 'x'), "y"}},
        // "ä" (two bytes) starting at byte 59 moves on whole.
        {umlauts + "\xC3\xA4z", {umlauts, "\xC3\xA4z"}},
    };
    for (const Case& c : cases) {
        luaLogClear();
        testing::internal::CaptureStderr();
        lua_writestringerror("%s\n", c.text.c_str());
        testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        // The last line is left out because the newline has just opened it, and empty lines are
        // skipped.
        for (int i = 0; i < LuaLogLineCount - 1; ++i)
            if (luaLogLine(i)->text[0])
                lines.emplace_back(luaLogLine(i)->text);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(LuaStateTest, LongErrorsReachStderrAndTheLogInFullAndTheRingCut)
{
    const std::string text(200, 'e');
    // The log is emptied first, so that the comparison below sees the error text alone.
    desktopLog();
    log.text.clear();
    testing::internal::CaptureStderr();
    lua_writestringerror("%s", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
    EXPECT_EQ(desktopLog(), text);
    EXPECT_EQ(std::strlen(luaLogLine(8)->text) + std::strlen(luaLogLine(9)->text) +
                  std::strlen(luaLogLine(10)->text),
              127u);
}

TEST_F(LuaStateTest, APanicDisablesLuaUntilTheProgramStartsAgain)
{
    lua_State* state = L();
    testing::internal::CaptureStderr();
    // The error is raised outside any pcall, so Lua calls its panic function. The recovery point
    // brings control back here instead of ending the program, and its answer tells whether Lua is
    // still enabled.
    const bool enabled = underRecoveryPoint([state] {
        lua_pushliteral(state, "boom");
        lua_error(state);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "LUA: error in call(boom)\nLua disabled!\n");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(luaStatus, LuaStatusDisabled);
    // The recovery point has to be taken off the list on this way out too, or a later panic would
    // jump into a frame that is gone.
    EXPECT_EQ(luaAllocState.recoveryHead, nullptr);
    EXPECT_TRUE(isLuaRunning()) << "the state stays in use until it is closed";
    restartLua();
    EXPECT_FALSE(isLuaRunning());
    // A second restart shows that the disabled status is kept, and is not used up by the first
    // one.
    restartLua();
    EXPECT_FALSE(isLuaRunning());
}

TEST_F(LuaStateTest, TheMemoryReportPrintsOnlyChanges)
{
    setMemoryReportEnabled(true);
    testing::internal::CaptureStdout();
    reportLuaMemory();
    // Nothing happens in Lua between the two reports, so the figures are the same and the second
    // prints nothing.
    reportLuaMemory();
    const std::string once = testing::internal::GetCapturedStdout();
    EXPECT_EQ(once.rfind("GC Use: ", 0), 0u) << once;
    EXPECT_EQ(once.find("GC Use: ", 1), std::string::npos) << once;
    // The setting is shared by the whole program and would add output to later tests.
    setMemoryReportEnabled(false);
}

// The collection after a pass is skipped while nothing was allocated, but an
// object dropped without allocating is still finalised within a second.
TEST_F(LuaStateTest, CollectionsSkipPassesThatAllocatedNothingOnlyForAWhile)
{
    ASSERT_EQ(run("_t = setmetatable({}, {__gc = function() _freed = true end})"), "");
    // The run above allocated, so this report collects and sets both counters back to zero, the
    // starting point for the count below.
    reportLuaMemory();
    EXPECT_EQ(luaAllocState.allocatorCalls, 0u);
    EXPECT_EQ(luaAllocState.skippedCollections, 0u);
    // The table is dropped through C functions, because running Lua text would compile a chunk and
    // so allocate.
    lua_pushnil(L());
    lua_setglobal(L(), "_t");
    ASSERT_EQ(luaAllocState.allocatorCalls, 0u) << "dropping the table allocated";
    // The global is nil until the finalizer has set it, so its type alone answers the question.
    const auto freed = [this] {
        const bool isFreed = lua_getglobal(L(), "_freed") == LUA_TBOOLEAN;
        lua_pop(L(), 1);
        return isFreed;
    };
    for (uint32_t pass = 1; pass <= IdleCollectionSkips; ++pass) {
        reportLuaMemory();
        ASSERT_FALSE(freed()) << "collected after pass " << pass;
    }
    EXPECT_EQ(luaAllocState.skippedCollections, IdleCollectionSkips);
    // The allowed number of skips is used up, so this pass collects although nothing was
    // allocated, and the finalizer runs.
    reportLuaMemory();
    EXPECT_TRUE(freed());
    EXPECT_EQ(luaAllocState.skippedCollections, 0u);
    ASSERT_EQ(run("_u = {}"), "");
    reportLuaMemory();
    EXPECT_EQ(luaAllocState.skippedCollections, 0u) << "a pass that allocated collects";
}

TEST_F(LuaStateTest, ReferencesAreReleasedByNumber)
{
    ASSERT_EQ(run("_t = {'one', 2}"), "");
    lua_getglobal(L(), "_t");
    const int reference = luaL_ref(L(), LUA_REGISTRYINDEX);
    luaUnref(reference);
    // Releasing "no reference" must be harmless, so callers need not test for it first.
    luaUnref(LuaNoReference);
    EXPECT_EQ(lua_gettop(L()), 0);
    // The number is free again: the next reference takes it.
    lua_newtable(L());
    // luaL_ref hands out released numbers before new ones, so getting the same number back proves
    // the release.
    EXPECT_EQ(luaL_ref(L(), LUA_REGISTRYINDEX), reference);
}

} // namespace
