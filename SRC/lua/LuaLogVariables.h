#pragma once

#include "model/system/LuaServices.h"

#include <cstdint>

class String;

// The variables applications add to the telemetry log: a name, a unit and
// the function the logger samples. Slots are numbered 1..24; a freed slot
// (owner 0) is reused by the next registration. Firmware thread only.
struct LuaLogVariable
{
    static constexpr int NameBytes = 45;
    static constexpr int UnitBytes = 5;

    int32_t owner = 0; // appID, 0 = free
    int32_t function = -2;
    char name[NameBytes] = {};
    char unit[UnitBytes] = {};
};

namespace lua_runtime {

// Slots in use so far (free ones included).
int logVariableCount();
// The variable of a slot 1..count, or null.
LuaLogVariable* logVariable(int slot);
// Puts the variable into the first free slot, else a new one: the slot, or 0
// when all 24 are taken.
int addLogVariable(const LuaLogVariable& variable);
void clearLogVariables();

// Name and unit of a slot whose owner is in the application table.
bool logVariableInfo(int slot, String* name, String* unit);
// Calls the function of every slot whose application is loaded, in slot
// order, with the slot number under the call protocol; all calls of the pass
// share one CPU budget. samples[slot - 1] gets the first result as the value
// (a number or a text that converts; rounded to an integer) and the second as
// the decimals (nil 0; another type is the application's error).
// LogVariablesLuaDisabled when there is no state or Lua got disabled.
int sampleLogVariables(LogVariableSample* samples);

} // namespace lua_runtime
