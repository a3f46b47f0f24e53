#include "lua/LuaTextArgument.h"

#include <cstdint>

const char* luaCheckText(lua_State* L, int arg)
{
    std::size_t bytes = 0;
    const char* text = luaL_checklstring(L, arg, &bytes);
    luaChargeText(L, bytes);
    return text;
}

const char* luaOptText(lua_State* L, int arg, const char* fallback)
{
    return lua_isnoneornil(L, arg) ? fallback : luaCheckText(L, arg);
}

void luaChargeText(lua_State* L, std::size_t bytes)
{
    // A glyph costs about as much as copying this many steps of bytes.
    constexpr std::size_t StepsPerByte = 32;
    constexpr std::size_t MostBytes = SIZE_MAX / StepsPerByte;
    lua_cwork(L, (bytes > MostBytes ? MostBytes : bytes) * StepsPerByte, 0);
}
