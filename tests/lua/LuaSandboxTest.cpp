/*
 * Runs short Lua chunks against the restricted libraries and compares their answers as text. One
 * table holds calls that must be refused and another those that must keep working; both use the
 * sources SetUp writes plus a precompiled chunk, placed in Data for the first and in Apps for the
 * second. The remaining tests cover the log entry for precompiled chunks, the debug option that
 * brings back the full debug library, and a module lying just above the working folder.
 */
#include "LuaTestHost.h"

#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "support/LogCapture.h"

namespace {

// Gives each test one Lua source in Apps and one in Data. Plain sources load from both folders,
// whereas a precompiled chunk loads from Apps but not from Data.
class LuaSandboxTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        writeFile("Apps/app.lua", "return 'app'");
        writeFile("Data/text.lua", "return 'text'");
    }
};

// Every refusal: the chunk answers a text that must contain the expected one.
TEST_F(LuaSandboxTest, EveryRefusal)
{
    // Refusals take three forms. Some calls raise an error, which pcall turns into false and a
    // message; others return nil and a message; removed functions are simply nil. In the first two
    // forms select(2, ...) picks out the message.
    struct Case
    {
        const char* what;
        const char* chunk;
        const char* expected;
    } cases[] = {
        {"absolute loadfile", "return select(2, pcall(loadfile, '/etc/passwd'))",
         "path outside the working folder: '/etc/passwd'"},
        {"dofile climbing out", "return select(2, pcall(dofile, '../x.lua'))",
         "path outside the working folder"},
        {"drive letter", "return select(2, pcall(loadfile, 'C:/x.lua'))",
         "path outside the working folder"},
        {"dot-dot inside Apps", "return select(2, pcall(dofile, 'Apps/../../x.lua'))",
         "path outside the working folder"},
        {"backslash path", "return select(2, pcall(dofile, 'Apps\\\\app.lua'))",
         "path outside the working folder"},
        {"dofile without path", "return select(2, pcall(dofile))", "bad argument #1"},
        {"dir of the root", "return select(2, pcall(dir, '/'))", "path outside the working folder"},
        {"dir climbing out", "return select(2, pcall(dir, '..'))",
         "path outside the working folder"},
        {"require along an outside path",
         "package.path = '/tmp/?.lua;../?.lua'; return select(2, pcall(require, 'x'))",
         "no file '/tmp/x.lua'"},
        {"searchpath outside", "return select(2, package.searchpath('passwd', '/etc/?'))",
         "no file '/etc/passwd'"},
        {"binary string load", "return select(2, load(string.dump(function() end)))",
         "attempt to load a binary chunk"},
        {"binary string load in mode b",
         "return select(2, load(string.dump(print and function() end), 'x', 'b'))",
         "attempt to load a binary chunk"},
        {"binary file outside Apps", "return select(2, loadfile('Data/chunk.lc'))",
         "attempt to load a binary chunk"},
        {"native library", "return select(2, package.loadlib('libc.so.6', 'puts'))", "not enabled"},
        {"os.execute", "return tostring(os.execute)", "nil"},
        {"os.getenv", "return tostring(os.getenv)", "nil"},
        {"os.remove", "return tostring(os.remove)", "nil"},
        {"os.exit", "return tostring(os.exit)", "nil"},
        {"debug.sethook", "return tostring(debug.sethook)", "nil"},
        {"debug.getlocal", "return tostring(debug.getlocal)", "nil"},
        {"socket to another machine",
         "return select(2, require('socket').tcp():connect('192.0.2.1', 80))",
         "only loopback addresses are allowed"},
        {"udp to another machine",
         "return select(2, require('socket').udp():sendto('x', '192.0.2.1', 9))",
         "only loopback addresses are allowed"},
        {"server on every interface", "return select(2, require('socket').bind('*', 0))",
         "only loopback addresses are allowed"},
    };
    // The file has to exist, so that the refusal is about its binary content and not about a
    // missing file.
    writeFile("Data/chunk.lc", dumpChunk("return 1"));
    // require and package.searchpath do not report an outside path as such: they answer "no file",
    // just as for a file that is not there.
    for (const Case& c : cases) {
        const std::string result = eval(c.chunk);
        EXPECT_NE(result.find(c.expected), std::string::npos) << c.what << ": " << result;
    }
}

TEST_F(LuaSandboxTest, WhatStaysAllowed)
{
    // The same bytes that are refused in Data load from Apps.
    writeFile("Apps/chunk.lc", dumpChunk("return 1"));
    // The rows with './Apps//chunk.LC' and 'apps/CHUNK.lc' show that a leading dot, a doubled
    // slash and letter case do not keep a file from being found. For the loopback address
    // "connection refused" is the wanted answer: the attempt got past the address check and failed
    // only because nothing listens on port 1.
    expectResults({
        {"return dofile('Apps/app.lua')", "app"},
        {"return loadfile('./Data/text.lua')()", "text"},
        {"return loadfile('Apps/chunk.lc')()", "1"},
        {"return loadfile('./Apps//chunk.LC', 'b')()", "1"},
        {"return #io.readall('Apps/chunk.lc') > 0", "true"},
        {"return io.open('apps/CHUNK.lc', 'r') ~= nil", "true"},
        {"for name in dir('Apps/') do if name == 'chunk.lc' then return 'listed' end end",
         "listed"},
        {"return require('app')", "app"},
        {"return type(os.time()) .. type(os.clock()) .. type(os.date()) .. type(os.difftime(2, 1))",
         "numbernumberstringnumber"},
        {"return type(debug.traceback) .. type(debug.getinfo)", "functionfunction"},
        {"local n = 0; for name in dir('Apps') do n = n + 1 end; return n >= 3", "true"},
        {"return select(2, pcall(dir))", "Arguments do not match"},
        {"return select(2, require('socket').tcp():connect('127.0.0.1', 1))", "connection refused"},
    });
}

TEST_F(LuaSandboxTest, APrecompiledChunkIsLoggedAsUncheckedWhenItLoads)
{
    writeFile("Apps/chunk.lc", dumpChunk("return 1"));
    // Capturing starts before the first load. The plain source is loaded first as a counter-check
    // and must leave the count at 0, so the later 1 comes from the precompiled chunk alone.
    LogCapture log;
    EXPECT_EQ(eval("return loadfile('Apps/app.lua')()"), "app");
    EXPECT_EQ(log.count("Precompiled chunk loaded unchecked: Apps/chunk.lc"), 0);
    EXPECT_EQ(eval("return loadfile('Apps/chunk.lc')()"), "1");
    EXPECT_EQ(log.count("Precompiled chunk loaded unchecked: Apps/chunk.lc"), 1);
}

TEST_F(LuaSandboxTest, DebugModeOpensTheFullDebugLibrary)
{
    // SetUp has already created a Lua state, so the option is set first and the restart then
    // builds a new state with it. Without the option debug.sethook is nil, as the refusal table
    // shows.
    appConfig().debugOptions = 1;
    restartLua();
    EXPECT_EQ(eval("return type(debug.sethook)"), "function");
}

TEST_F(LuaSandboxTest, RequireCannotReachAFileOutsideTheWorkingFolder)
{
    // Written while the outer folder is still the working folder. After enterSubfolder the file
    // lies one level up, where '../?.lua' points.
    writeFile("outside.lua", "return 'escaped'");
    enterSubfolder("inner");
    const std::string result =
        eval("package.path = '../?.lua'; return select(2, pcall(require, 'outside'))");
    // The file really exists at that path, so "no file" here can only come from the refusal. The
    // outside path in the refusal table names a file that may not exist at all.
    EXPECT_NE(result.find("no file '../outside.lua'"), std::string::npos) << result;
}

} // namespace
