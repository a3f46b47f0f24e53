#pragma once

#include <cstdint>

class Canvas;

// Text lines placed against the visible width of a canvas, in the current
// drawColor; y is the line's top in canvas coordinates.

// The line centred: x = (visible width - text width) / 2.
void drawCentred(const Canvas& canvas, const char* text, int32_t y, int32_t font);
// The line ending at x = right (canvas coordinates).
void drawRightAligned(const Canvas& canvas, const char* text, int32_t right, int32_t y,
                      int32_t font);
