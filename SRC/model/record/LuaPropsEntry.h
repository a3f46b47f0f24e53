#pragma once

#include <cstdint>

// A property node list of a Lua application, in the firmware heap
// (LuaProps.h).
struct LuaPropNode;

// One Lua property entry of the model: the application's identifier, a flag
// byte (always 0) and the property node list the entry owns. Copies share
// the list; only freePropNodes() releases it.
#pragma pack(push, 1)
struct LuaPropsEntry
{
    static constexpr int MaxEntries = 10;

    int32_t appId = 0;
    uint8_t flags = 0;
    LuaPropNode* nodes = nullptr;
};
#pragma pack(pop)
static_assert(sizeof(LuaPropsEntry) == 5 + sizeof(void*));
