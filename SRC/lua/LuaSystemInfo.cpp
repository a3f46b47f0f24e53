#include "lua/LuaLibraryFunctions.h"

void addSystemInfoFunctions(lua_State* /*L*/) {}
