#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file list "Alarms": {"Type": "Alarms", "Data": [{"Type":
// "Alarm", "Active", "Switch", "Var-Greater", "Decimals", "File",
// "Sensor-ID", "Sensor-Param", "SType", "Repeat", "Voice", "Thro-Idle",
// "Value", "Vibr", "Prefl"}, ...]}, one element per alarm in list order.
// The run-time bits and the repeat count are not stored: a read alarm starts
// with those of a blank alarm.

// Reads one "Alarm" element into a blank alarm and appends it; ignored when
// the list already holds 40 alarms. 0, or 5 when the list cannot grow.
int readAlarmJson(Model& model, JsonObject* element);

// Writes the elements of every alarm in list order (the "Data" of the list).
int writeAlarmsData(JsonDoc& writer, const Model& model);
