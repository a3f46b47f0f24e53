#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file list "Commands" and its elements "Command": "InputType",
// "Ch", "Const", "Control" and "Cmd" (device id, address, command number,
// size, switchable, proportional, confirm, interval, value, label).

// Appends the element's command: 0 (also when it is dropped as a duplicate
// or the list is full), 1 for a malformed element, 5 when the list cannot
// grow. The list is not sorted.
int readCommandJson(Model& model, JsonObject* element);
// The elements of the list in list order.
int writeCommandsData(JsonDoc& writer, const Model& model);
