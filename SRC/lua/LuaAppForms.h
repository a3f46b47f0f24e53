#pragma once

#include <cstdint>

class Canvas;
class FormComponent;
class Frame;
class LuaAppForm;
struct AppFormSlot;

// Application forms as the firmware opens them: the menu entries of the
// forms applications registered, a device's application form and the
// temporary form, and the calls of a form's functions. Firmware thread only.

namespace lua_runtime {

// One entry per form registered for the menu id (1..7), appended to menu.
void addAppMenuEntries(Frame* menu, int menuId);
// Opens the first form of the application modally with the init argument;
// false when the application has no form.
bool openAppMenuForm(int32_t appId, int32_t initArgument);
// Opens the temporary form an application asked for, then clears the request.
void openPendingAppForm();

// The form slot (index 1 or 2 of the loaded application, 0 the temporary
// form the application owns), or null; `position` gets the application's
// table position, or -1.
AppFormSlot* findAppFormSlot(int32_t appId, int formIndex, int* position);

// The open application form; null when none.
LuaAppForm* currentLuaForm();
void setCurrentLuaForm(LuaAppForm* form);
void clearCurrentLuaForm();

// The form's functions under the application call protocol: 0 (also when
// the function failed: see the application's status), 1 when the form or
// its application is not found, 3 when Lua is disabled.
int callFormInit(int32_t appId, int formIndex, int subForm, int32_t argument);
int callFormKey(int32_t appId, int formIndex, int32_t key);
int callFormClose(int32_t appId, int formIndex);
// The print function with the canvas's size in Lua units; the lcd library
// draws on the canvas meanwhile.
int callFormPrint(int32_t appId, int formIndex, Canvas& canvas);
// Runs the change function of item `item` of the open form with the
// control's value, unless another one is running.
void callFormItemCallback(int item, FormComponent* control);

} // namespace lua_runtime
