#pragma once

// The state every input of the Lua target starts from: the state of the
// process's first input. The process starts once (Qt's core application,
// the firmware heap, the display and fonts, the Lua runtime, every firmware
// form in the form table) and records the settings, the running model (with
// the target's application listed) and the system state. Before each input
// the working folder is emptied and given the application's file and the
// view files again, the settings are read back from the recorded file, and
// the model, the system state, the device list and requests, the status word
// and the loop's flags are put back.

#include <cstdint>

namespace lua_fuzz {

// The application's file below Apps/ and the files an application may open
// in a view ("view.htm", "view.txt", "view.png").
inline constexpr const char* AppFile = "fuzz.lua";

void startProcessOnce(int32_t appId);
void startFresh();

} // namespace lua_fuzz
