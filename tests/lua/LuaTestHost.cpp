/*
 * Runs Lua chunks in a fresh runtime for each test and turns their outcome into plain strings.
 * SetUp prepares the working folder, heaps and log receiver before it installs the runtime and
 * restarts Lua; TearDown closes the state first and only then measures the heap. In between, eval
 * builds on run, expectResults builds on eval, and all of them share the global luaState.
 */
#include "LuaTestHost.h"

#include "gui/FileDialogRequest.h"
#include "lua/LuaOutput.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "platform/FirmwareHeap.h"
#include "platform/HostBridge.h"
#include "support/FreshGraphicsHeap.h"

#include <QCoreApplication>

#include "lua.hpp"

namespace {
uint64_t heapBaseline = 0;
}

void LuaTestHost::SetUp()
{
    // Queued calls of the desktop log need an application object.
    static int argc = 1;
    // QCoreApplication keeps references to argc and argv, so they must outlive this call.
    static char name[] = "lua_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    TempWorkDir::SetUp();
    initFirmwareHeap();
    freshGraphicsHeap();
    // Taken after the graphics heap is set up and before the runtime exists, so only Lua's own
    // blocks count as a difference.
    heapBaseline = heapUsedSize(firmwarePool());
    luaStatus = 0;
    appConfig().debugOptions = 0;
    setMemoryReportEnabled(false);
    setLogReceiver(&log);
    // No desktop window answers the file dialog an application's view asks for.
    refuseFileDialogRequests(true);
    installLuaRuntime();
    luaLogClear();
    restartLua();
    ASSERT_NE(luaState, nullptr);
}

void LuaTestHost::TearDown()
{
    uninstallLuaRuntime();
    EXPECT_EQ(luaState, nullptr);
    if (checkHeapReturned) {
        EXPECT_EQ(heapUsedSize(firmwarePool()), heapBaseline) << "Lua left blocks on the heap";
    }
    // The receiver is a member of this fixture, so it is detached before the fixture is destroyed.
    setLogReceiver(nullptr);
    TempWorkDir::TearDown();
}

lua_State* LuaTestHost::L() const
{
    return luaState;
}

std::string LuaTestHost::run(const std::string& chunk)
{
    lua_State* state = luaState;
    int status = LUA_OK;
    underRecoveryPoint([state, &chunk, &status] {
        // Mode "t" accepts source text only; a precompiled chunk fails to load.
        status = luaL_loadbufferx(state, chunk.data(), chunk.size(), "=test", "t");
        if (status == LUA_OK)
            status = lua_pcall(state, 0, 0, 0);
    });
    if (status == LUA_OK)
        return "";
    // Copied before the stack is cleared, since Lua may then collect the string.
    std::string message = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
    lua_settop(state, 0);
    return message;
}

std::string LuaTestHost::eval(const std::string& chunk)
{
    // "return 1 + 1" gives "2"; a chunk that returns nothing makes tostring raise, which comes
    // back as "error: ...".
    const std::string error = run("_result = tostring((function() " + chunk + " end)())");
    if (!error.empty())
        return "error: " + error;
    lua_getglobal(luaState, "_result");
    std::string result = lua_tostring(luaState, -1);
    lua_pop(luaState, 1);
    return result;
}

std::string LuaTestHost::desktopLog()
{
    // Delivers the queued appendLog calls without an event loop; the text accumulates over calls.
    QCoreApplication::sendPostedEvents(&log);
    return log.text;
}

std::string LuaTestHost::ringText()
{
    std::string text;
    for (int i = 0; i < LuaLogLineCount; ++i) {
        if (i)
            text += '|';
        text += luaLogLine(i)->text;
    }
    return text;
}

std::string LuaTestHost::dumpChunk(const std::string& source)
{
    std::string bytes;
    if (luaL_loadstring(luaState, source.c_str()) != LUA_OK)
        return bytes;
    lua_dump(
        luaState,
        [](lua_State*, const void* p, size_t size, void* out) {
            // Lua hands over the bytecode in pieces; returning 0 asks for the next.
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes, 0);
    lua_pop(luaState, 1);
    return bytes;
}

void LuaTestHost::expectResults(std::initializer_list<ChunkResult> cases)
{
    for (const ChunkResult& c : cases)
        EXPECT_EQ(eval(c.chunk), c.result) << c.chunk;
}
