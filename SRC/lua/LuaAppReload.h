#pragma once

// The steps of the screens that change the running model's set of
// applications (the Lua console, the User Applications screen). Firmware
// thread only.

namespace lua_runtime {

// Loads the running model's applications again, storing their values into
// the model first; a failed scan shows "Error loading Lua apps" for 3 s.
// Every init then runs with 0, also after a failure.
void reloadModelApps();
// Closes the screen. After a change every form back to the home screen
// closes and the remembered menu positions are forgotten, so the menus are
// built again with the new applications' entries.
void leaveAppScreen(bool changed);

} // namespace lua_runtime
