#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

#include <cstdint>

class Model;

// The "Global" section: identity, receivers, texts, file name, model type.

// File format version of the model file ("Version").
constexpr int32_t ModelFileVersion = 3867;
// This transmitter's own identifier, written as "txID" and compared with the
// "txID" of a file read.
constexpr int32_t TransmitterId = 0x2A5C7E13;

// Reads the Global section (always 0). Sets the foreign-model marker: the
// low 16 bits of "Version" when they are not ModelFileVersion; otherwise
// ModelFileVersion when "txID" is present, non-zero and not TransmitterId;
// else 0.
int readGlobalSection(Model& model, JsonObject* section);

// Writes the members of the Global object after its "Type".
int writeGlobalSection(JsonDoc& writer, const Model& model);
