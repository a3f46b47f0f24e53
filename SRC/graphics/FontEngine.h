#pragma once

// The FreeType engine behind the fonts: a library whose memory comes from
// the firmware heap, a cache manager (at most 8 faces, 14 sizes and 204,800
// bytes of cached data), a character-map cache and an image cache. Global,
// not locked; brought up once and kept until the program ends.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <cstdint>

// Brings the engine up on the first call (also making sure the firmware
// heap is initialised); every call returns the result of that one attempt,
// FT_Err_Ok when the engine is ready. A failed start is never repeated.
FT_Error initFontEngine();

// Test support: releases the engine (faces, caches, library) back to the
// firmware pool so that the next Font starts it again. Tests that reset the
// pool call this first, while the engine's memory is still valid.
void resetFontEngineForTests();

// Opens a face by name, face index 0 of a file: a name starting with ':'
// must be one of the EMBEDDED_FONTS names and is opened from memory (for the
// Chinese/Japanese collections, the face of the selected language); any other
// name is a font file path read through the file layer. Non-zero FreeType
// error on failure (null name, unknown ':' name, unreadable file).
FT_Error openFontFace(const char* faceName, FT_Library library, FT_Face* face);

// The cached face of a name, opened on demand; null when the engine is down
// or the face cannot be opened. Path names must stay valid while cached.
FT_Face lookupFontFace(const char* faceName);

// Renders a code point in the named face at a pixel size through the caches.
// A code point missing from the face is taken from the first fallback face
// that has it (FALLBACK_FACE_NAME, then CJK_FALLBACK_FACE_NAME). False when
// the named face cannot be opened, when no face has it, on a render error,
// or when the result is not an 8-bit coverage bitmap of `width` bytes a row.
// The glyph belongs to the image cache: valid until the next lookup.
bool lookupGlyphImage(uint32_t codePoint, const char* faceName, int pixelSize,
                      FT_BitmapGlyph* glyph);

// A face metric (in font units) scaled to a pixel size and rounded up:
// (metric * pixelSize + unitsPerEm - 1) / unitsPerEm; 0 for metrics or sizes
// that are not positive.
int scaleFaceMetric(FT_Face face, long metric, int pixelSize);
