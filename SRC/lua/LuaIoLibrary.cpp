#include "lua/LuaLibraryFunctions.h"

void addIoFunctions(lua_State* /*L*/) {}

void addCrcFunction(lua_State* /*L*/) {}

void addGpsFunctions(lua_State* /*L*/) {}

void addGpioFunctions(lua_State* /*L*/) {}

void addSerialFunctions(lua_State* /*L*/) {}
