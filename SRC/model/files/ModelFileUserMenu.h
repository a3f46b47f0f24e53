#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The "User-Menu" section: {"Type": "User-Menu", "Data": [entry, ...]}, one
// main-menu entry number (0..56) per user-menu entry, in order.

// Appends each integer of "Data", clamped to 0..56, to the user menu;
// entries beyond its capacity and elements that are not integers are
// dropped; a wrapper without "Data" reads nothing. Always 0.
int readUserMenuSection(Model& model, JsonObject* section);

// Writes the entries as the elements of "Data".
int writeUserMenuData(JsonDoc& writer, const Model& model);
