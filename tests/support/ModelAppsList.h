#pragma once

// The running model's applications list as tests set it up: each change
// under an edit, as the firmware makes it.

#include <cstdint>

struct LuaPropNode;

// Appends an entry for the application with the values (may be null, taken
// over by the list); 0, or nonzero when the list is full.
int listModelApp(int32_t appId, LuaPropNode* nodes = nullptr);

// Empties the list and frees its values.
void clearModelApps();
