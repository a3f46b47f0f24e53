#include "lua/LuaFinalizers.h"

#include "lua/LuaAppCalls.h"

#include "lua.hpp"

extern "C" {
// LuaSocket's limit on blocking and its report of waits (timeout.c).
extern double (*socket_timeleft)(void);
extern void (*socket_waiting)(int begins);
// Runs every finalizer through the embedder (lgc.c).
// roads: allow void-notification - the Lua core's own callback signature
extern int (*lua_gcfinalizer)(lua_State* L, int (*call)(lua_State* L, void* object), void* object);
}

namespace {

using namespace lua_runtime;

// Registry table: table with a finalizer -> appID of the application that
// set it (weak keys).
constexpr const char* FinalizerOwners = "finalizerOwners";

extern "C" double socketTimeLeft(void)
{
    return waitTimeLeft();
}

extern "C" void socketWaiting(int begins)
{
    noteWait(begins != 0);
}

// Whether the metatable of the value at `index` has a "__gc" field.
bool hasFinalizer(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return false;
    lua_pushliteral(L, "__gc");
    const bool finalized = lua_rawget(L, -2) != LUA_TNIL;
    lua_pop(L, 2);
    return finalized;
}

// setmetatable(table, metatable): the base library's, run in this frame so
// that it returns and reports exactly as the original; notes the calling
// application as the owner of a table that gets a finalizer.
int ownedSetmetatable(lua_State* L)
{
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    const int32_t owner = runningAppId();
    if (owner != 0 && lua_istable(L, 1) && hasFinalizer(L, 1)) {
        if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, owner);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return results;
}

// The application that gave the object at the top of the stack its
// finalizer (the table's or the loading one), or 0 when none did or it has
// left the table.
int32_t finalizerOwner(lua_State* L)
{
    if (!lua_checkstack(L, 2))
        return 0;
    int32_t owner = 0;
    if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, -2) == LUA_TNUMBER)
            owner = static_cast<int32_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return appRecord(owner) ? owner : 0;
}

// The budget the finalizers of one owner share from one top-level entry of
// their firmware loop to the next (finalizerScope), the collection after it
// included.
struct FinalizerBudget
{
    int32_t ownerId = 0;
    uint32_t generation = 0;
    bool used = false;
    FrameBudget budget;
};
// For each firmware loop, slot 0 for finalizers without an owner, then one
// per application (the table's and a loading one).
FinalizerBudget finalizerBudgets[MaxFirmwareLoops][MaxLuaApps + 2];
// Whether an error of the running finalizer is reported: not once its
// budget stopped before it started.
bool reportingErrors = true;

// The budget for a finalizer of `ownerId` (0: none).
FrameBudget& budgetFor(int32_t ownerId)
{
    const FinalizerScope scope = finalizerScope();
    FinalizerBudget(&budgets)[MaxLuaApps + 2] = finalizerBudgets[scope.loop];
    FinalizerBudget* entry = &budgets[0];
    if (ownerId != 0) {
        for (FinalizerBudget& candidate : budgets) {
            if (&candidate == &budgets[0])
                continue;
            if (candidate.used && candidate.ownerId == ownerId) {
                entry = &candidate;
                break;
            }
            if (entry == &budgets[0] &&
                (!candidate.used || candidate.generation != scope.generation))
                entry = &candidate;
        }
    }
    if (!entry->used || entry->generation != scope.generation || entry->ownerId != ownerId) {
        entry->used = true;
        entry->generation = scope.generation;
        entry->ownerId = ownerId;
        entry->budget = FrameBudget{};
    }
    const LuaApp* owner = appRecord(ownerId);
    if (owner && owner->status != AppRunning)
        entry->budget.stopped = true;
    return entry->budget;
}

// Runs one finalizer (the finalized object at -1) as its owner's code in a
// frame of its own with the owner's finalizer budget; the interrupted
// frame is set aside and put back exactly.
// roads: allow void-notification - the Lua core's own callback signature
extern "C" int runFinalizer(lua_State* L, int (*call)(lua_State* L, void* object), void* object)
{
    const int32_t ownerId = finalizerOwner(L);
    FrameBudget& budget = budgetFor(ownerId);
    const bool outerReporting = reportingErrors;
    const bool framed = pushFrame(L, {FrameKind::Finalizer, ownerId, "finalizer"}, &budget);
    reportingErrors = !runningFrameStopped();
    const int status = call(L, object);
    if (framed)
        popFrame();
    reportingErrors = outerReporting;
    return status;
}

// The failed finalizer's message at -2 and its object at -1, inside
// runFinalizer; raises nothing.
extern "C" void reportFinalizerError(lua_State* L)
{
    if (!reportingErrors)
        return;
    const char* message = lua_tostring(L, -2);
    if (LuaApp* owner = appRecord(runningAppId())) {
        if (owner->status == AppRunning)
            reportAppFailure(*owner, message);
    } else {
        lua_writestringerror("Error in finalizer: %s\n",
                             runningFrameStopped() ? "Script killed" : (message ? message : ""));
    }
}

} // namespace

void watchFinalizersAndWaits(lua_State* L)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, FinalizerOwners);
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, ownedSetmetatable, 1);
    lua_setglobal(L, "setmetatable");
    lua_gcerror = reportFinalizerError;
    lua_gcfinalizer = runFinalizer;
    socket_timeleft = socketTimeLeft;
    socket_waiting = socketWaiting;
}
