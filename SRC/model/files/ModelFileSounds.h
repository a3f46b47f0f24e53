#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file sections of the sounds on events and of controls.
//
// "Event-Sounds": {"Type": "Event-Sounds", "Data": [{"Switch", "Delay",
// "Repeat", "File"}, ...]}, one object per sound on an event in list order.
// "CtrlSound": {"Type": "CtrlSound", "Data": [[switch text, mode, file,
// file], ...]}, the six sounds of controls in order (the file name is
// written twice; readers use the first).

// Appends an entry per object of "Data" (default source, armed, "File" when
// at most 14 bytes, "Switch", "Delay" 0..250, "Repeat" 0/1) while fewer than
// 40 exist; further objects are skipped. Always 0.
int readEventSoundsSection(Model& model, JsonObject* section);
int writeEventSoundsData(JsonDoc& writer, const Model& model);

// Fills the six entries in order from at most six arrays of "Data": 1 for an
// element without switch text, mode or a file name of at most 14 bytes
// (entries read before it stay), else 0.
int readControlSoundsSection(Model& model, JsonObject* section);
int writeControlSoundsData(JsonDoc& writer, const Model& model);
