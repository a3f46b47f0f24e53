#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class LogicSwitch;
class Model;
class Sequencer;

// The model-file members of the logical switches and sequencers:
// "LogSwitch": {"Type": "LogSwitch", "Data": [{"Type": "Log-Sw", "Index":
// position, ...}, ...]} with all 24 switches, and "Sequence": [{"Type":
// "Seq", "ID": position + 1, ...}, ...] with all 10 sequencers. Short labels
// and runtime fields are never read or written.

// Reads one "Log-Sw" element into the switch at its "Index": 1 when "Index"
// is absent or negative (ends the load); 0 otherwise, an index at or past 24
// being ignored. Present members overwrite their fields: conditions clamped
// to 0..6, the operator to 0..8, the change types to 0..1; values and times
// are stored truncated to their field widths.
int readLogicSwitchJson(Model& model, JsonObject* element);

int writeLogicSwitchJson(JsonDoc& writer, const LogicSwitch& item, int index);
// The elements of all logical switches in index order (the list's "Data").
int writeLogicSwitchesData(JsonDoc& writer, const Model& model);

// Reads one "Seq" element into the sequencer "ID" - 1: 5 when "ID" is absent
// (ends the load); 0 otherwise, an ID outside 1..10 being ignored. The
// override channel is clamped to the system's channel count; each complete
// [time, value] pair of "Points" ("PointsB") is inserted into list A (B)
// with its value clamped to -125..125, pairs the list refuses are dropped.
int readSequencerJson(Model& model, JsonObject* element);

int writeSequencerJson(JsonDoc& writer, const Sequencer& item, int index);
// The objects of all 10 sequencers in index order (the "Sequence" array).
int writeSequencersData(JsonDoc& writer, const Model& model);
