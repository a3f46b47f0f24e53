/*
 * Keeps the single Lua state from creation to closing, together with its allocator, panic handler
 * and memory report. A restart goes through the full close first, and closing runs the
 * applications' destroy calls while the state still exists, then drops what the firmware held for
 * them. Opening the libraries, collecting, releasing references and closing the state run under a
 * recovery point, to which the panic handler jumps when Lua raises an unprotected error.
 */
#include "lua/LuaRuntime.h"

#include "devices/registry/DeviceRegistry.h"
#include "gui/SystemServices.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaCollectorSettings.h"
#include "lua/LuaLibraries.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaOutput.h"
#include "lua/LuaPoolShare.h"
#include "lua/LuaSystemRegistrations.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/HostBridge.h"

#include <QString>

#include <cstdio>

#include "lua.hpp"

lua_State* luaState = nullptr;
namespace {
uint32_t closedStates = 0;
}
uint8_t luaStatus = 0;
LuaAllocState luaAllocState;

namespace {

// LUA_GCCOUNT answers whole kilobytes and LUA_GCCOUNTB the remaining 0 to 1023 bytes, so a count
// of 3 and a rest of 100 make 3 << 10 | 100 = 3172 bytes.
constexpr int KilobyteShift = 10;

bool memoryReportEnabled = false;
uint32_t lastReportedMemory = 0;

// The open application form belongs to the closed state: it closes at its
// next update and calls nothing of it meanwhile.
void closeOpenAppForm()
{
    LuaAppForm* form = lua_runtime::currentLuaForm();
    if (!form)
        return;
    form->requestClose();
    form->requestReinit(1);
    lua_runtime::clearCurrentLuaForm();
}

// Lua is never closed under a running call: the forms that close it are not
// opened from inside one, so this only reports a path that got around that.
void refuseClosing()
{
    lua_writestringerror("%s", "Lua not closed: an application call is running\n");
}

} // namespace

void disableLua()
{
    lua_writestringerror("%s", "Lua disabled!\n");
    luaStatus = LuaStatusDisabled;
}

int luaPanic(lua_State* L)
{
    // Null when the error value is neither a string nor a number, hence the "?".
    const char* message = lua_tostring(L, -1);
    lua_writestringerror("LUA: error in call(%s)\n", message ? message : "?");
    LuaRecoveryPoint* point = luaAllocState.recoveryHead;
    if (point)
        std::longjmp(point->jump, 1);
    // Reached only without a recovery point; Lua then aborts the program.
    return 0;
}

void* luaPoolAlloc(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    // Frees count as well as allocations; reportLuaMemory() tests this count for zero.
    ++static_cast<LuaAllocState*>(userData)->allocatorCalls;
    // Without a block, oldSize is a type tag.
    return luaPoolResize(luaState, block, block ? oldSize : 0, newSize);
}

void lua_runtime::restart()
{
    if (lua_runtime::callFramesOnStack()) {
        refuseClosing();
        return;
    }
    close();
    if (luaStatus == LuaStatusDisabled)
        return;
    // Comes before lua_newstate, which already allocates through luaPoolAlloc; a failed creation
    // undoes it with luaPoolStateClosed().
    luaPoolStateOpened();
    lua_State* L = lua_newstate(luaPoolAlloc, &luaAllocState);
    if (!L) {
        luaPoolStateClosed();
        disableLua();
        return;
    }
    // Set before the libraries open, because luaPoolAlloc hands this pointer to the pool.
    luaState = L;
    collectorSettingsOpened(L);
    lua_atpanic(L, luaPanic);
    underRecoveryPoint([L] { luaL_openlibs(L); });
}

uint32_t lua_runtime::stateGeneration()
{
    return closedStates;
}

void lua_runtime::close()
{
    if (lua_runtime::callFramesOnStack()) {
        refuseClosing();
        return;
    }
    lua_runtime::setLuaClosing(true);
    lua_runtime::callApps(LuaAppDestroy, 0);
    if (luaState) {
        lua_State* L = luaState;
        underRecoveryPoint([L] { lua_close(L); });
        // Cleared only after lua_close, whose finalisers and frees still need the current state.
        luaState = nullptr;
        lua_runtime::resetTimeBudgets();
        luaPoolStateClosed();
        ++closedStates;
        ModelEdit edit(appConfig().model);
        deviceRegistry().cancelAppRequests();
    }
    lua_runtime::setLuaClosing(false);
    luaEndOutputLine();
    clearApps();
    resetAppCalls();
    clearLogVariables();
    clearPendingAppForm();
    closeOpenAppForm();
    blockFormQuestions();
}

void reportLuaMemory()
{
    lua_State* L = luaState;
    if (!L)
        return;
    // With no allocator call in between, 49 calls skip the collection and the 50th runs it.
    if (luaAllocState.allocatorCalls == 0 &&
        luaAllocState.skippedCollections < IdleCollectionSkips) {
        ++luaAllocState.skippedCollections;
    } else {
        underRecoveryPoint([L] { lua_gc(L, LUA_GCCOLLECT, 0); });
        // Reset after the collection, so that its own frees do not count as activity at the next
        // call.
        luaAllocState.allocatorCalls = 0;
        luaAllocState.skippedCollections = 0;
    }
    if (!memoryReportEnabled || !luaState)
        return;
    const uint32_t used = static_cast<uint32_t>(lua_gc(L, LUA_GCCOUNT, 0)) << KilobyteShift |
                          static_cast<uint32_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    if (used == lastReportedMemory)
        return;
    lastReportedMemory = used;
    // The longest text, with a ten-digit number, takes 21 bytes including the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "GC Use: %uB\n", static_cast<unsigned>(used));
    std::fputs(text, stdout);
    std::fflush(stdout);
    sendLogText(QString::fromLatin1(text));
}

bool isMemoryReportEnabled()
{
    return memoryReportEnabled;
}

void setMemoryReportEnabled(bool on)
{
    memoryReportEnabled = on;
}

void luaUnref(int reference)
{
    lua_State* L = luaState;
    if (!L || reference == LuaNoReference)
        return;
    underRecoveryPoint([L, reference] { luaL_unref(L, LUA_REGISTRYINDEX, reference); });
}
