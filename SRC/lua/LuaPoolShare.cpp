#include "lua/LuaPoolShare.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppKeyed.h"
#include "lua/LuaCallFrames.h"
#include "lua/LuaTimeBudgets.h"
#include "platform/FirmwareHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

// Owners of the pool's blocks: 0 is none of Lua's, StateOwner the state
// itself, then one per application.
constexpr uint8_t StateOwner = 1;
constexpr uint8_t FirstAppOwner = 2;
constexpr int AppPlaces = 32;
static_assert(FirstAppOwner + AppPlaces <= kHeapOwners);

struct AppMemory
{
    bool outOfMemory = false;
};

HeapOwners owners;
LuaAppKeyed<AppMemory, AppPlaces> apps;
int sharers = 1;
// What each application is sure of: half an even part of the ceiling.
uint64_t appShare = LuaPoolCeiling / 2;
// What the state allocates now counts to this application and owner.
int32_t countedApp = 0;
uint8_t countedOwner = StateOwner;
// The application whose last growth was refused for its share (0: none).
int32_t refusedApp = 0;

uint8_t ownerOf(int32_t appId)
{
    if (appId == 0)
        return StateOwner;
    const AppMemory* record = apps.of(appId);
    // Without a place (never, in practice) it counts as the state's.
    return record ? static_cast<uint8_t>(FirstAppOwner + apps.placeOf(record)) : StateOwner;
}

bool isApplication(uint8_t owner)
{
    return owner >= FirstAppOwner;
}

// Whether the application of `owner` may hold `bytes`: always within its
// share; past it, as long as the pool keeps room for the others to reach
// theirs.
bool appMayHold(uint8_t owner, uint64_t bytes)
{
    if (bytes <= appShare)
        return true;
    uint64_t othersHold = 0;
    uint64_t othersWithinShares = 0;
    for (int place = 0; place < AppPlaces; ++place) {
        const uint8_t other = static_cast<uint8_t>(FirstAppOwner + place);
        if (other == owner)
            continue;
        othersHold += owners.used[other];
        othersWithinShares += std::min(owners.used[other], appShare);
    }
    const uint64_t othersShares = static_cast<uint64_t>(sharers - 1) * appShare;
    const uint64_t keptForOthers =
        othersShares > othersWithinShares ? othersShares - othersWithinShares : 0;
    return bytes + othersHold + keptForOthers <= LuaPoolCeiling;
}

bool inPool(std::uintptr_t address)
{
    const auto start = reinterpret_cast<std::uintptr_t>(firmwarePool());
    return address >= start && address < start + kFirmwarePoolSize;
}

// The collector's scratch (its index of weak-key entries, for one atomic
// step): from the pool, in no share and not as Lua's memory, or from the C
// runtime heap when the pool has no room for it.
extern "C" void* collectorScratch(void* block, std::size_t held, std::size_t size)
{
    if (block != nullptr && !inPool(reinterpret_cast<std::uintptr_t>(block))) {
        if (size != 0)
            return std::realloc(block, size);
        std::free(block);
        return nullptr;
    }
    void* pool = firmwarePool();
    if (size == 0) {
        heapFree(block, pool);
        return nullptr;
    }
    if (void* kept = heapRealloc(block, size, pool))
        return kept;
    void* moved = std::malloc(size);
    if (moved != nullptr && block != nullptr) {
        std::memcpy(moved, block, std::min(held, size));
        heapFree(block, pool);
    }
    return moved;
}

// The allocation failed for good: when the running application's share
// refused it, the application is stopped; when the pool itself had no
// room, the error is an ordinary one.
extern "C" void stopForMemory(lua_State* /*L*/)
{
    const int32_t appId = refusedApp;
    refusedApp = 0;
    if (appId == 0 || appId != countedApp)
        return;
    if (AppMemory* record = apps.of(appId))
        record->outOfMemory = true;
    stopBudget(budgetOf(appId, BudgetKind::Tick));
}

} // namespace

void luaPoolStateOpened()
{
    apps.clear();
    owners = HeapOwners();
    heapCountOwners(&owners, firmwarePool());
    sharers = 1;
    appShare = LuaPoolCeiling / 2;
    countedApp = 0;
    countedOwner = StateOwner;
    refusedApp = 0;
    lua_memerror = stopForMemory;
    lua_gcscratch = collectorScratch;
}

void luaPoolStateClosed()
{
    heapCountOwners(nullptr, firmwarePool());
    owners = HeapOwners();
    apps.clear();
    countedApp = 0;
    countedOwner = StateOwner;
}

void luaPoolShareAmong(int applications)
{
    sharers = std::clamp(std::max(sharers, applications), 1, MaxLuaApps);
    appShare = LuaPoolCeiling / (2 * static_cast<uint64_t>(sharers));
}

void luaPoolCountTo(int32_t appId)
{
    countedApp = appId;
    countedOwner = ownerOf(appId);
}

void* luaPoolResize(lua_State* L, void* block, std::size_t held, std::size_t size)
{
    void* pool = firmwarePool();
    if (size == 0) {
        heapFree(block, pool);
        return nullptr;
    }
    // A block that shrinks keeps its owner.
    if (size <= held)
        return heapRealloc(block, size, pool);
    uint8_t owner = countedOwner;
    refusedApp = 0;
    if (isApplication(owner)) {
        const uint8_t blockOwner = block != nullptr ? heapBlockOwner(block) : 0;
        if (blockOwner == StateOwner && L != nullptr && block == lua_stringtable(L)) {
            // The table of short strings stays the state's.
            owner = StateOwner;
        } else if (!appMayHold(owner,
                               owners.used[owner] + (blockOwner == owner ? size - held : size))) {
            refusedApp = countedApp;
            return nullptr;
        }
    } else if (owners.all + size > LuaPoolCeiling && applicationCodeRuns()) {
        return nullptr;
    }
    owners.current = owner;
    void* const result = heapRealloc(block, size, pool);
    owners.current = 0;
    return result;
}

uint64_t luaPoolShare()
{
    return owners.all;
}

uint64_t luaAppMemory(int32_t appId)
{
    return owners.used[ownerOf(appId)];
}

uint64_t luaAppShare()
{
    return appShare;
}

bool luaAppOutOfMemory(int32_t appId)
{
    const AppMemory* record = apps.of(appId);
    return record && record->outOfMemory;
}

void luaAppMemoryRestarts(int32_t appId)
{
    if (AppMemory* record = apps.of(appId))
        record->outOfMemory = false;
}

bool luaPoolMakeRoom(lua_State* L, uint64_t bytes)
{
    const auto fits = [bytes] {
        return isApplication(countedOwner)
                   ? appMayHold(countedOwner, owners.used[countedOwner] + bytes)
                   : owners.all + bytes <= LuaPoolCeiling;
    };
    if (!fits())
        lua_gc(L, LUA_GCCOLLECT, 0);
    return fits();
}

bool luaPoolWithinBound(lua_State* L)
{
    return luaPoolMakeRoom(L, 0);
}

void countRuntimeHeapBytes(lua_State* L, int64_t change)
{
    if (change != 0)
        lua_gc(L, LUA_GCEXTERNAL, static_cast<int>(change));
}

uint64_t startKeeping()
{
    owners.current = countedOwner;
    return heapUsedSize(firmwarePool());
}

void endKeeping(lua_State* L, uint64_t usedBefore)
{
    owners.current = 0;
    countRuntimeHeapBytes(L, static_cast<int64_t>(heapUsedSize(firmwarePool()) - usedBefore));
}
