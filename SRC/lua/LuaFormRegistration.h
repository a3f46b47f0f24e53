#pragma once

// Puts the Lua screens into the form table: the console (":luaConsole"), an
// application's form (":luaAppScreen") and the choice list of a Lua select
// box (":luaSelect"). Called once by the firmware thread before the first
// form opens.
void registerLuaForms();
