#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaTruncatedInteger.h"
#include "platform/Checksum.h"

#include <cstring>

#include "lua.hpp"

namespace {

constexpr char Crc16Name[] = "crc16";

// system.crc(data [, start = 0 [, algorithm = "crc16"]]): the firmware's
// CRC-16 of the bytes; nothing for another algorithm.
int systemCrc(lua_State* L)
{
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    const lua_Integer start = luaOptTruncatedInteger(L, 2, 0);
    if (std::strcmp(luaL_optstring(L, 3, Crc16Name), Crc16Name) != 0)
        return 0;
    lua_cwork(L, 0, length);
    lua_pushinteger(L, crc16Update(data, length, static_cast<uint16_t>(start)));
    return 1;
}

} // namespace

void addCrcFunction(lua_State* L)
{
    lua_pushcfunction(L, systemCrc);
    lua_setfield(L, -2, "crc");
}
