#pragma once

#include "graphics/FontEngine.h"
#include "graphics/ImageFileCache.h"
#include "platform/FirmwareHeap.h"

// Gives a test a fresh firmware heap. Everything that lives in the pool
// (the font engine, the picture caches) is released first, so tests that run
// in one process one after another never see a stale pointer into it.
inline void freshGraphicsHeap()
{
    clearImageCaches();
    resetFontEngineForTests();
    resetFirmwareHeapForTests();
}
