#pragma once

#include "lua/LuaCallFrames.h"

#include <csetjmp>
#include <cstdint>

struct lua_State;

// One entry from the firmware into Lua: the previous head of the chain, the
// jump context and the call frames on the stack at the entry. Lives on the
// stack of the entering function.
struct LuaRecoveryPoint
{
    LuaRecoveryPoint* previous;
    int frames;
    std::jmp_buf jump;
};

// User data of the Lua state: the innermost recovery point (null: none), and
// what the state did since its last full collection.
struct LuaAllocState
{
    LuaRecoveryPoint* recoveryHead = nullptr;
    // Calls of the allocator (allocations, resizes, frees).
    uint32_t allocatorCalls = 0;
    // Collections skipped because the allocator was not called.
    uint32_t skippedCollections = 0;
};

// luaStatus value: Lua is disabled until the program is started again.
inline constexpr uint8_t LuaStatusDisabled = 255;

extern lua_State* luaState; // null while no state exists
extern uint8_t luaStatus;   // LuaStatusDisabled after a panic or a failed creation
extern LuaAllocState luaAllocState;

// Prints "Lua disabled!" through lua_writestringerror and disables Lua.
void disableLua();

// Runs body() under a new recovery point. Answers true when the body ended
// with Lua enabled; false when the panic handler jumped back here (then
// "Lua disabled!" was printed) or a nested entry disabled Lua: the entry's
// "disabled" result.
//
// The panic handler longjmps back into this frame, skipping the frames of
// body: they must hold no C++ object with a destructor across a Lua call;
// the call frames body pushed are dropped.
template <class Body> bool underRecoveryPoint(Body&& body)
{
    LuaRecoveryPoint point;
    point.previous = luaAllocState.recoveryHead;
    point.frames = lua_runtime::frameDepth();
    luaAllocState.recoveryHead = &point;
    if (setjmp(point.jump) != 0) {
        luaAllocState.recoveryHead = point.previous;
        lua_runtime::unwindFrames(point.frames);
        disableLua();
        return false;
    }
    body();
    luaAllocState.recoveryHead = point.previous;
    return luaStatus != LuaStatusDisabled;
}
