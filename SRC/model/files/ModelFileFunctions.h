#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class FunctionSpec;
class Model;
class ModelFunction;

// The function sections of the model file.
//
// "Functions": {"Type": "Functions", "Data": [one "Function" object per
// function, in list order]}.
//
// "Function-Specs": [for each flight mode in use and each of its specs in
// order, one "Function-Spec" object naming the flight mode by position]; it
// follows "Flight-Modes" in the file.

// Reads one "Function" element and appends it (unsorted) when the list has
// room. 1 when "ID" is missing, outside 1..42 or already used; 0 otherwise.
// Values are clamped; the trainer channel to the settings' channel count.
int readFunctionJson(Model& model, JsonObject* element);

// Writes one "Function" object.
int writeFunctionJson(JsonDoc& writer, const ModelFunction& function);

// Writes the "Data" elements of "Functions".
int writeFunctionsData(JsonDoc& writer, const Model& model);

// Reads one "Function-Spec" element into its flight mode's list (appended
// when the list has room). 1 when "Flight-Mode" or "Function-Id" is
// missing, the flight mode is negative, the function id is outside 1..42 or
// the flight mode already holds a spec for it; an element naming a flight
// mode not in use is skipped with 0.
int readFunctionSpecJson(Model& model, JsonObject* element);

// Writes one "Function-Spec" object for the flight mode at `flightModeIndex`.
int writeFunctionSpecJson(JsonDoc& writer, const FunctionSpec& spec, int flightModeIndex);

// Writes the elements of "Function-Specs".
int writeFunctionSpecsData(JsonDoc& writer, const Model& model);
