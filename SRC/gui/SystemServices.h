#pragma once

// What the forms need of the Lua applications beyond model/LuaServices.h.
// Without the Lua subsystem there are no applications: scanning finds
// nothing and succeeds, and the other calls do nothing. The Lua subsystem
// replaces SystemServices.cpp with the real operations, keeping these
// declarations.

#include "model/Model.h"

class Frame;

using LuaPropsList = decltype(Model::luaProps);

// Phases of callApps.
enum LuaAppPhase : int
{
    LuaAppInit = 0,
    LuaAppLoop = 1,
    LuaAppDestroy = 2,
};

// Loads the applications of ./Apps for the running model with its Lua-Props
// list; 0 on success.
int scanApps(LuaPropsList& props, bool saveFirst);
// Runs init, loop or destroy (LuaAppPhase) of every running application.
void callApps(int phase, int argument);
// Menu ids under which applications register their forms.
inline constexpr int MENU_MAIN = 1;
// Appends to the menu, after its entries, one entry per form that a running
// application registered for the menu id (1..7); nothing for an id below 1.
void addAppMenuEntries(Frame* menu, int menuId);
// Stores the running applications' persistent data into the list.
void storeAppProps(LuaPropsList& props);
// Runs every application's destroy and closes the Lua state.
void closeLua();
