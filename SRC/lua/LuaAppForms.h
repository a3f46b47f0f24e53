#pragma once

#include <cstdint>

class Frame;

// Application forms as the firmware opens them: the menu entries of the
// forms applications registered, a device's application form and the
// temporary form. Firmware thread only.

namespace lua_runtime {

// One entry per form registered for the menu id (1..7), appended to menu.
void addAppMenuEntries(Frame* menu, int menuId);
// Opens the first form of the application modally with the init argument;
// false when the application has no form.
bool openAppMenuForm(int32_t appId, int32_t initArgument);
// Opens the temporary form an application asked for, then clears the request.
void openPendingAppForm();

} // namespace lua_runtime
