#pragma once

#include "model/record/FieldTable.h"
#include "model/record/LuaControl.h"

// The field table of one "Lua-Ctrl" element of the model file: the array
// [owner application, index, label, short label] of a control claimed by a
// Lua application. The defaults are those of the record's constructor
// (checked against the table by the tests).
inline constexpr Field<LuaControl> LuaControlFields[] = {
    rawField<&LuaControl::ownerAppId>("Owner", 0),
    rawField<&LuaControl::index>("Index", 0, {0, LuaControl::Count}),
    textField<&LuaControl::label>("Label"),
    cutCharsField<&LuaControl::shortLabel>("Short-Label"),
};
