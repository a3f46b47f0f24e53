// planted: firmware-file luaL_loadfilex
#include "lua.hpp"

int runAppScript(lua_State* state, const char* path)
{
    return luaL_dofile(state, path);
}
