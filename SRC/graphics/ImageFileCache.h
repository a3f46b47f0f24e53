#pragma once

#include "graphics/ImageData.h"

// Caches of the current background picture and the current model picture, so
// screens do not decode and scale a picture on every frame. Paths are
// compared without regard to case; a picture is loaded (with loadImageFile)
// when another path is asked for than last time, and a failed load keeps an
// empty image until another path is asked for. Firmware thread only.

// The background picture fitted into 480 x 440 (FitFill), always 24 bits
// (transparent pixels of 32-bit pictures become white).
const ImageData& cachedBackgroundImage(const char* path);

inline constexpr int ModelImageAsLoaded = 0;
inline constexpr int ModelImageLarge = 1; // fitted inside 225 x 182
inline constexpr int ModelImageSmall = 2; // fitted inside 215 x 101

// The model picture in one of the sizes above (any other size gives the
// large one). Each size is made once per picture; the small one is made from
// the large one when that exists.
const ImageData& cachedModelImage(const char* path, int size);

// Frees both caches and forgets their paths (for shutdown, and for tests
// before they reset the firmware heap).
void clearImageCaches();
