#include "lua/LuaFinalizers.h"

#include "lua/LuaAppCalls.h"

#include "lua.hpp"

extern "C" {
// LuaSocket's limit on blocking (timeout.c).
extern double (*socket_timeleft)(void);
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
    return cpuTimeLeft();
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
    const LuaApp* app = currentApp();
    if (app && lua_istable(L, 1) && hasFinalizer(L, 1)) {
        if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, app->appId);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return results;
}

// The application that gave the object at the top of the stack its
// finalizer, or null when none did or it has left the table.
LuaApp* finalizerOwner(lua_State* L)
{
    if (!lua_checkstack(L, 2))
        return nullptr;
    LuaApp* owner = nullptr;
    if (lua_getfield(L, LUA_REGISTRYINDEX, FinalizerOwners) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, -2) == LUA_TNUMBER)
            owner = findApp(static_cast<int32_t>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owner;
}

// The budget the finalizers of one owner share during one generation of
// budgets (cpuBudgetGeneration): from the start of a pass or call to the
// start of the next one, the collection after it included.
struct FinalizerBudget
{
    int32_t ownerId = 0;
    uint32_t generation = 0;
    bool used = false;
    CpuBudget budget;
};
// Slot 0 for finalizers without an owner, then one per table position.
FinalizerBudget finalizerBudgets[MaxLuaApps + 1];
// Whether an error of the running finalizer is reported: not once its
// budget stopped before it started.
bool reportingErrors = true;
// The slot of the running finalizer's budget; -1 outside finalizers.
int runningSlot = -1;

// The budget for a finalizer of `owner` (null: none) at table slot `slot`.
CpuBudget& budgetFor(const LuaApp* owner, int slot)
{
    FinalizerBudget& entry = finalizerBudgets[slot];
    const int32_t ownerId = owner ? owner->appId : 0;
    if (!entry.used || entry.generation != cpuBudgetGeneration() || entry.ownerId != ownerId) {
        entry.used = true;
        entry.generation = cpuBudgetGeneration();
        entry.ownerId = ownerId;
        entry.budget = freshCpuBudget();
    }
    if (owner && owner->status != AppRunning)
        entry.budget = stoppedCpuBudget();
    return entry.budget;
}

// Runs one finalizer (the finalized object at -1) as its owner's code under
// the owner's finalizer budget; the interrupted call's budget and current
// application come back unchanged. A finalizer that interrupts one of the
// same owner (through a collection it runs) goes on with that budget.
// roads: allow void-notification - the Lua core's own callback signature
extern "C" int runFinalizer(lua_State* L, int (*call)(lua_State* L, void* object), void* object)
{
    const LuaApp* owner = finalizerOwner(L);
    const int position = owner ? appPosition(owner) : -1;
    const int slot = position + 1;
    const CpuBudget interrupted = runningCpuBudget(L);
    const bool outerReporting = reportingErrors;
    const int outerSlot = runningSlot;
    CpuBudget& budget = budgetFor(owner, slot);
    if (slot == outerSlot && !budget.stopped)
        budget = interrupted;
    reportingErrors = !budget.stopped;
    runningSlot = slot;
    resumeCpuBudget(L, budget);
    pushCallEntry();
    setCallEntry(position);
    const int status = call(L, object);
    popCallEntry();
    budget = runningCpuBudget(L);
    runningSlot = outerSlot;
    reportingErrors = outerReporting;
    resumeCpuBudget(L, slot == outerSlot ? budget : interrupted);
    return status;
}

// The failed finalizer's message at -2 and its object at -1, inside
// runFinalizer; raises nothing.
extern "C" void reportFinalizerError(lua_State* L)
{
    if (!reportingErrors)
        return;
    const char* message = lua_tostring(L, -2);
    if (LuaApp* owner = currentApp()) {
        if (owner->status == AppRunning)
            reportAppFailure(*owner, message);
    } else {
        lua_writestringerror("Error in finalizer: %s\n",
                             cpuStopRaised() ? "Script killed" : (message ? message : ""));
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
}
