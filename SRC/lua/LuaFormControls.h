#pragma once

struct lua_State;
class LuaAppForm;

// The form library's functions that add rows and controls to the calling
// application's open form (addRow, addSpacer, addLabel, addLink, addTextbox,
// addIntbox, addSelectbox, addCheckbox, addInputbox, addAudioFilebox,
// addIcon), added to the library table at the top of the stack.
void addFormControlFunctions(lua_State* L);

// The entry of the form's audio-file index with that name (ignoring case),
// or 0 ("no file").
int audioFileIndex(LuaAppForm& form, const char* name);
