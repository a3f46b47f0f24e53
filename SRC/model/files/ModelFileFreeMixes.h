#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;
struct FunctionMix;

// The model-file list "Mixes-Values": [one "Mix" object per FunctionMix, flight
// mode by flight mode, each naming its flight mode by position]. The k-th
// object of a flight mode belongs to the k-th free mix; the list follows
// "Flight-Modes" in the file.

// Reads one "Mix" element and appends it to the mix values of the flight
// mode named by "Flight-Mode": 1 when that member is absent or negative
// (ends the load); 0 otherwise, an element for a flight mode not in use or
// for a full list being dropped. Values start from the defaults and are
// clamped; a missing "S-OutputN" takes the "S-Output" values.
int readMixJson(Model& model, JsonObject* element);

// Writes one "Mix" object for the values `record` of flight mode
// `flightModeIndex`.
int writeMixJson(JsonDoc& writer, const FunctionMix& record, int flightModeIndex);

// Writes the elements of "Mixes-Values": every flight mode in use, each with
// all its mix values in order.
int writeMixValuesData(JsonDoc& writer, const Model& model);
