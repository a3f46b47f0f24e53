#include "lua/LuaLibraryFunctions.h"

void addFormFunctions(lua_State* /*L*/) {}
