#include "lua/LuaLibraryFunctions.h"

#include "lua/LuaTruncatedInteger.h"

#include "lua.hpp"

// The desktop has no general-purpose pins: the functions check their
// arguments and change nothing.

namespace {

// gpio.mode(pin, mode [, pull])
int gpioMode(lua_State* L)
{
    luaCheckTruncatedInteger(L, 1);
    luaL_checkstring(L, 2);
    luaL_optstring(L, 3, "");
    return 0;
}

// gpio.read(pin): always 0.
int gpioRead(lua_State* L)
{
    luaCheckTruncatedInteger(L, 1);
    lua_pushinteger(L, 0);
    return 1;
}

// gpio.write(pin, value)
int gpioWrite(lua_State* L)
{
    luaCheckTruncatedInteger(L, 1);
    luaCheckTruncatedInteger(L, 2);
    return 0;
}

const luaL_Reg gpioFunctions[] = {
    {"mode", gpioMode},
    {"read", gpioRead},
    {"write", gpioWrite},
    {nullptr, nullptr},
};

} // namespace

void addGpioFunctions(lua_State* L)
{
    luaL_setfuncs(L, gpioFunctions, 0);
}
