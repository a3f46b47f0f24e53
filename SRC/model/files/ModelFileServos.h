#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;
struct ModelServo;

// The model-file list "Servos": {"Type": "Servos", "Data": [{"Type":
// "Servo", "Index": position, ...}, ...]}, one element per servo record.

// Reads one "Servo" element into the record at its "Index": 1 when "Index"
// is absent or negative (ends the load); 0 otherwise, an index at or past
// the servo count being ignored. Every other member is optional and clamped
// to its range.
int readServoJson(Model& model, JsonObject* element);

// Writes one "Servo" element for the record at position `index`. The output
// code is written in the file's range 256..311 (an unassigned -1 as 256).
int writeServoJson(JsonDoc& writer, const ModelServo& record, int index);

// Writes the elements of every servo record in list order (the "Data" of
// the list).
int writeServosData(JsonDoc& writer, const Model& model);
