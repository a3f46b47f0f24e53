/*
 * Holds the log variables that applications register and samples them on request. A pass in
 * sampleLogVariables resets the samples, then makes one applicationCall per slot with a loaded
 * owner; pushSlot supplies the argument and readSample stores the results, both reaching the slot
 * through a shared Sampling.
 */
#include "lua/LuaLogVariables.h"

#include "lua/LuaAppCalls.h"
#include "lua/LuaStoredValue.h"
#include "platform/String.h"

#include "lua.hpp"

namespace {

using namespace lua_runtime;

// Slot n lives at index n - 1. Entries never move, so a slot number stays valid until the
// variables are cleared.
LuaLogVariable variables[MaxLogVariables];
int count = 0;

struct Sampling
{
    int slot;
    LogVariableSample* sample;
};

int pushSlot(lua_State* L, void* context)
{
    lua_pushinteger(L, static_cast<Sampling*>(context)->slot);
    return 1;
}

// Inside the protected call: value at -2, decimals at -1.
void readSample(lua_State* L, void* context)
{
    auto* sampling = static_cast<Sampling*>(context);
    // A result that is no number is not an error: the sample just stays unsampled.
    if (!lua_isnumber(L, -2))
        return;
    int32_t decimals = 0;
    if (!lua_isnil(L, -1)) {
        // Stricter than the check of the value: the text "2" passes as a value but raises an error
        // as decimals.
        if (lua_type(L, -1) != LUA_TNUMBER)
            luaL_error(L, "log variable decimals: number expected, got %s", luaL_typename(L, -1));
        decimals = storedInteger(L, -1);
    }
    // Written only after the decimals have passed, so an error there leaves the sample in its
    // reset state.
    sampling->sample->value = storedInteger(L, -2);
    sampling->sample->decimals = decimals;
    sampling->sample->sampled = true;
}

} // namespace

namespace lua_runtime {

int logVariableCount()
{
    return count;
}

LuaLogVariable* logVariable(int slot)
{
    return slot >= 1 && slot <= count ? &variables[slot - 1] : nullptr;
}

int addLogVariable(const LuaLogVariable& variable)
{
    // With owners 7, 0, 9 the new variable takes slot 2 and count stays 3.
    for (int i = 0; i < count; ++i) {
        if (variables[i].owner == 0) {
            variables[i] = variable;
            return i + 1;
        }
    }
    if (count >= MaxLogVariables)
        return 0;
    variables[count++] = variable;
    return count;
}

void clearLogVariables()
{
    for (LuaLogVariable& variable : variables)
        variable = LuaLogVariable();
    count = 0;
}

bool logVariableInfo(int slot, String* name, String* unit)
{
    const LuaLogVariable* variable = logVariable(slot);
    if (!variable || variable->owner == 0 || !findApp(variable->owner))
        return false;
    name->assign(variable->name);
    unit->assign(variable->unit);
    return true;
}

int sampleLogVariables(LogVariableSample* samples)
{
    lua_State* L = luaState;
    if (!L || luaStatus == LuaStatusDisabled)
        return LogVariablesLuaDisabled;
    // Done before the check for initialised applications, so that even a pass without calls leaves
    // no old values. The caller's array needs room for count entries.
    for (int slot = 1; slot <= count; ++slot)
        samples[slot - 1] = LogVariableSample();
    if (!appsInitialised())
        return LogVariablesSampled;
    const bool enabled = underRecoveryPoint([L, samples] {
        if (!pushFrame(L, {FrameKind::Pass}))
            return;
        for (int slot = 1; slot <= count; ++slot) {
            const LuaLogVariable& variable = variables[slot - 1];
            const LuaApp* app = variable.owner != 0 ? findApp(variable.owner) : nullptr;
            // A skipped slot keeps its place in samples, unsampled.
            if (!app)
                continue;
            Sampling sampling{slot, &samples[slot - 1]};
            applicationCall(FrameKind::PassCall, CallKind{"log variable"}, appPosition(app),
                            variable.function, pushSlot, &sampling, readSample);
        }
        popFrame();
    });
    if (!enabled)
        return LogVariablesLuaDisabled;
    reportLuaMemory();
    return LogVariablesSampled;
}

} // namespace lua_runtime
