#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The "Common" section: model time, global trims and options, the model-wide
// control sources, throttle cut and idle, Morse alarms, trainer and save
// controls, controls K and L, clock, colours, background and the RC switch.

// Reads the Common section (always 0). "Control-K" and "Control-L" also set
// the types of the physical controls Sk and Sl of the running settings
// (appConfig()) unless those controls are absent; "Tr-Switches" channels are
// limited to the settings' channel count.
int readCommonSection(Model& model, JsonObject* section);

// Writes the members of the Common object after its "Type".
int writeCommonSection(JsonDoc& writer, const Model& model);
