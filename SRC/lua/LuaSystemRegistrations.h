#pragma once

#include "lua/LuaApp.h"

struct lua_State;

// The system library's registrations of the calling application: forms
// (registerForm, unregisterForm), telemetry windows (registerTelemetry,
// unregisterTelemetry), the model's Lua controls (registerControl,
// unregisterControl, setControl), telemetry-log variables
// (registerLogVariable, unregisterLogVariable) and its saved values (pLoad,
// pSave). Each raises "App not running!" outside an application call.

// The temporary form an application asked for (menu 0); owner 0 = none.
struct PendingAppForm
{
    AppFormSlot slot;
    int32_t owner = 0;
};

namespace lua_runtime {

PendingAppForm& pendingAppForm();
// Releases the request's references and empties it.
void clearPendingAppForm();

} // namespace lua_runtime

// Adds the functions to the system library table at the top of the stack.
void addSystemRegistrations(lua_State* L);
