#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file list "Telem-Detect": {"Type": "Telem-Detect", "Data":
// [{"Type": "Telem-Dx", "ID", "Param", "Saving", "Rep", "Trig", "Prio",
// "Decimal", "Label", "Unit", "UnitIDX", "DataType"}, ...]}, one element per
// telemetry item in list order. Values are not saved.

// Reads one "Telem-Dx" element (or an untyped object with "UnitIDX") into a
// new item appended to the list (marked unsorted): 2 when "ID" or "Param"
// is missing, which ends the load; 0 otherwise, also when the list is full
// and the element is skipped. A label keeps its first 44 bytes, a unit its
// first 4.
int readTelemetryItemJson(Model& model, JsonObject* element);

// Writes the elements of every telemetry item (the "Data" of the list).
int writeTelemetryItemsData(JsonDoc& writer, const Model& model);
