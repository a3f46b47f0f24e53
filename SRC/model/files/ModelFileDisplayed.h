#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file sections of the telemetry tables:
// "Tel-Ctrl": {"Type": "TelemControl", "Data": [{"Type": "Tel-Ctrl", "Index":
// position, ...}, ...]} with all 16 telemetry controls;
// "UlvoData": {"Type": "UlvoData", "Data": [[device id, index, answer key,
// extra, value offset, width, label, unit, decimals], ...]} with all 16
// servo-telemetry entries;
// "Displayed-Telemetry": [{"Type": "Telemetry", "Flight-Mode", "Item-Type",
// "ID", "Param", "DblSize"}, ...] with every displayed item, flight mode by
// flight mode. Runtime fields (output values, timers, received values) are
// never read or written.

// Reads one "Tel-Ctrl" element into the control at its "Index": 1 when
// "Index" is absent or negative, or when the "Prop-Data" ("Prop" set) or
// "Bin-Data" ("Prop" clear) array lacks one of its four integers; 0
// otherwise, an index at or past 16 being ignored. The settings of the kind
// in use are first reset (-100, 0, 100, 0 or all 0), then read clamped.
int readTelemetryControlJson(Model& model, JsonObject* element);
// The elements of all telemetry controls in index order (the list's "Data").
int writeTelemetryControlsData(JsonDoc& writer, const Model& model);

// Fills the servo-telemetry entries from the arrays of "Data", entry i from a
// cleared entry: 1 when one of elements 0..7 is missing (decimals default to
// 0); label and unit are cut to 44 and 4 bytes at a character boundary.
// Arrays past the 16th are skipped while they describe an empty entry; a
// non-empty one ends the reading. 0 otherwise.
int readServoTelemetrySection(Model& model, JsonObject* section);
int writeServoTelemetryData(JsonDoc& writer, const Model& model);

// Reads one "Telemetry" element and appends it to the displayed items of its
// "Flight-Mode": 1 when that member is absent or negative; 5 when the list
// cannot grow; 0 otherwise, an element for a flight mode not in use or for a
// list of 40 items being dropped.
int readDisplayedItemJson(Model& model, JsonObject* element);
// The elements of "Displayed-Telemetry": every flight mode in use, each with
// all its displayed items in order.
int writeDisplayedTelemetryData(JsonDoc& writer, const Model& model);
