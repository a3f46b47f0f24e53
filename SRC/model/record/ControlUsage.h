#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file section "Controls": the control layout the model was set
// up with, one element per control ("ID", "Con-Type", "Butt-Mem",
// "Req-Pos", "Sw-On", "Sw-Off").

// Empties the control-setup list (the ignore-PPM flag of "Global" is kept,
// so it survives saving and reloading), then appends a
// setup per element naming a control present on this transmitter; a
// recorded type that differs from the transmitter's (slots below 18) sets
// the model's pre-flight mask bit (id mod 32). 0; nothing without "Data".
int readControlsSection(Model& model, JsonObject* section);
// The recorded setups, or the transmitter's present controls when the
// model has none.
int writeControlsData(JsonDoc& writer, const Model& model);
