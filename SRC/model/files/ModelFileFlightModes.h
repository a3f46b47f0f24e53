#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class FlightMode;
class Model;
struct SnapRoll;

// The per-flight-mode sections of the model file.
//
// "Flight-Modes": {"Type": "Flight-Modes", "Data": [one "Fl-Mode" object per
// flight mode in use, in order]}. The type-specific members of an element
// follow the model type, so "Global" must come first in the file.
//
// "SnapRolls": [one "SnapRoll" object per flight mode in use], each naming
// its flight mode by position; it follows "Flight-Modes" in the file.

// Reads one "Fl-Mode" element and appends it as the next flight mode (its
// function specs, mix values and displayed items stay empty: their own
// lists fill them). The id is the file's "ID" unless that is missing, 0 or
// already taken; then the next free id. Values are clamped; an eleventh mode
// is dropped. Always 0.
int readFlightModeJson(Model& model, JsonObject* element);

// Writes one "Fl-Mode" object with the members of the model's type.
int writeFlightModeJson(const Model& model, JsonDoc& writer, const FlightMode& mode);

// Writes the "Data" elements of "Flight-Modes": every flight mode in use.
int writeFlightModesData(JsonDoc& writer, const Model& model);

// Reads one "SnapRoll" element into the snap roll of the flight mode named
// by "Flight-Mode"; every other member is optional and clamped. 1 when
// "Flight-Mode" is missing or names no flight mode in use, else 0.
int readSnapRollJson(Model& model, JsonObject* element);

// Writes one "SnapRoll" object for the flight mode at `flightModeIndex`.
int writeSnapRollJson(JsonDoc& writer, int flightModeIndex, const SnapRoll& record);

// Writes the elements of "SnapRolls": one per flight mode in use.
int writeSnapRollsData(JsonDoc& writer, const Model& model);
