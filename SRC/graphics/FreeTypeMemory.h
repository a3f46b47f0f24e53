#pragma once

// FreeType's memory on the firmware heap.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

// Creates FreeType's memory record in a 32-byte block of the firmware pool;
// its allocate, free and reallocate functions use heapMalloc, heapFree and
// heapRealloc on that pool. Null when the pool has no room.
FT_Memory createFreeTypeMemory();

// Returns the record to the pool; null is ignored.
void releaseFreeTypeMemory(FT_Memory memory);
