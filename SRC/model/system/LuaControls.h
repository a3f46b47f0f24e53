#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file section "Lua-Ctrl": "Data" holds one array per Lua control
// in order, [owner app id, index, label, short label].

// Sets the claims of controls 1..10 from the elements in order: 0, or 1
// without "Data"
// or at a malformed element (reading stops there; later controls keep
// their claims).
int readLuaControlsSection(Model& model, JsonObject* section);
// The ten elements.
int writeLuaControlsData(JsonDoc& writer, const Model& model);
