#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The "Mixes-Main" section: the model's free-mix definitions,
// {"Type": "Mixes-Main", "Data": [[master, slave, global, asymmetric], ...]},
// one array per free mix in list order. It precedes "Mixes-Values" in the
// file, so the definitions exist before their per-flight-mode values.

// Appends one free mix per element of "Data" that is an array starting with
// two integers: master and slave clamped to 0..43, the global flag from
// element 2 (absent: clear), the asymmetric-throttle flag from element 3
// (absent: set), working values 0. Other elements, and elements beyond 30
// mixes, are skipped. Always 0.
int readMixesMainJson(Model& model, JsonObject* section);

// Writes one four-element array per free mix as the elements of "Data".
int writeMixesMainData(JsonDoc& writer, const Model& model);
