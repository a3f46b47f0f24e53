#include "lua/LuaLibraryFunctions.h"

void addLcdFunctions(lua_State* /*L*/) {}
