#pragma once

// Joins names that come from outside the firmware (files, devices, Lua apps,
// pages) to a folder of the working folder, refusing anything that could
// leave it.

#include "platform/String.h"

// True when name is a relative path that stays inside its base folder: not
// empty, no leading '/', no drive letter ("C:"), no backslash, no ".."
// component and no control byte (below 0x20, or 0x7F).
bool isConfinedName(const char* name);

// out = base + '/' + name (just name when base is empty or "."). 0 on
// success; 5 when the name is refused by isConfinedName or the joined path
// does not fit the String (out is then left unchanged).
int confinePath(const char* base, const char* name, String* out);
