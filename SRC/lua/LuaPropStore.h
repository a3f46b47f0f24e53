#pragma once

#include "lua/LuaApp.h"
#include "model/system/LuaProps.h"

// The saved values of the applications between the model's Lua-Props list
// (node lists) and the applications' data tables in the Lua state. Firmware
// thread only.

namespace lua_runtime {

// A new data table with the nodes' values: its registry reference, 0 without
// a state, LuaNoReference when Lua got disabled.
int propNodesToLuaTable(const LuaPropNode* list);
// The values of the application's data table as a node list (null without a
// data table or when Lua got disabled).
LuaPropNode* appDataToPropNodes(const LuaApp& app);
// The values of the running application's data table as a new node list in
// *nodes: false, with nothing made, when no record of that identifier has a
// data table. May run finalizers (application code).
bool gatherAppProps(int32_t appId, LuaPropNode** nodes);
// The array of the model file member "Lua" while Lua runs: one section per
// record of the table (ascending identifier), the values from the data table
// or, for an application without one, the list's saved values unchanged;
// then the list's entries that have no record. Answers the writer's result.
int writeRunningLuaProps(JsonDoc& writer, const Vector<LuaPropsEntry>* list);

} // namespace lua_runtime
