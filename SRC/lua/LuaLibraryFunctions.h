#pragma once

struct lua_State;

// The functions of the device libraries, each added to the library table at
// the top of the stack by its opener (lua/LuaApi.h).

// system: information, inputs, outputs, properties and sounds.
void addSystemInfoFunctions(lua_State* L);
// system.crc.
void addCrcFunction(lua_State* L);
// io: the ten file functions and the "FILE*" handle metatable.
void addIoFunctions(lua_State* L);
void addLcdFunctions(lua_State* L);
void addFormFunctions(lua_State* L);
// Makes form.question answer -1 until the form library is opened again
// (the state that asked is closed).
void blockFormQuestions();
void addGpsFunctions(lua_State* L);
void addGpioFunctions(lua_State* L);
void addSerialFunctions(lua_State* L);
