#pragma once

#include "graphics/CoverageBlend.h"

#include <cstdint>

// The firmware's drawing entry points into the display. Each forwards to the
// one `displayDriver` and does nothing (or returns null) while there is none.

// DisplayDriver::blit with the values narrowed to its argument types; `flags`
// is not used.
void lcdBlit(const void* pixels, int x, int y, int stride, int sourceHeight, int sourceX,
             int sourceY, int width, int height, int alpha, int bitsPerPixel, int flags);
// Paints the whole back buffer in the colour, always opaquely.
void lcdClear(uint32_t colour);
// First byte of the back buffer (RGB888, rows of 1440 bytes) with every call
// so far drawn (DisplayDriver::backBuffer), or null.
uint8_t* lcdFrameBuffer();
// Copies the finished frame to the front buffer.
void lcdFlush();
// DisplayDriver::setPixel.
void lcdSetPixel(int x, int y, uint32_t colour);
// DisplayDriver::blendSpan; runs off the screen are dropped.
void lcdBlendSpan(int x, int y, const uint8_t* covers, uint32_t length, SpanColour colour);
// DisplayDriver::blendSpans.
void lcdBlendSpans(const uint8_t* runs, uint32_t bytes, SpanColour colour);
