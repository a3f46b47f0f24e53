#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;
class Timer;

// The model-file list "Timers": {"Type": "Timers", "Data": [{"Type":
// "Timer", "Label", "ID", "Init-Time", "Dest-Time", "Tim-Type",
// "Report-Type", "Vib", "Switch", "Sw-Rst", "Reset-Type", "All-Modes",
// "Time", "Round-Len", "Round-Val"}, ...]}, one element per timer in list
// order.

// Reads one "Timer" element and appends it while the list holds fewer than
// 10 timers. An element without "Label", "Init-Time", "Dest-Time",
// "Tim-Type", "Report-Type", "Reset-Type" or "All-Modes" is ignored. The
// stored time and laps are taken over by the model's time-reset mode (0:
// every timer, 1: long-reset timers, 2 and 3: none). Always 0.
int readTimerJson(Model& model, JsonObject* element);

// Writes one "Timer" element.
int writeTimerJson(JsonDoc& writer, const Timer& timer);

// Writes the elements of every timer in list order (the "Data" of the list).
int writeTimersData(JsonDoc& writer, const Model& model);
