/*
 * Free functions for drawing that keep no state: each reads displayDriver anew on every call, so
 * what they do depends only on whether a driver is set at that moment.
 */
#include "graphics/LcdBridge.h"

#include "graphics/DisplayDriver.h"

#include <algorithm>

void lcdBlit(const void* pixels, int x, int y, int stride, int sourceHeight, int sourceX,
             int sourceY, int width, int height, int alpha, int bitsPerPixel, int /*flags*/)
{
    if (displayDriver == nullptr)
        return;
    // Only x and y keep a sign, so positions left of or above the origin survive; a width of -1
    // would arrive as 65535.
    displayDriver->blit(pixels, int16_t(x), int16_t(y), uint16_t(stride), uint16_t(sourceHeight),
                        uint16_t(sourceX), uint16_t(sourceY), uint16_t(width), uint16_t(height),
                        uint8_t(alpha), uint8_t(bitsPerPixel));
}

void lcdClear(uint32_t colour)
{
    if (displayDriver != nullptr)
        displayDriver->clear(colour);
}

uint8_t* lcdFrameBuffer()
{
    return displayDriver != nullptr ? displayDriver->backBuffer() : nullptr;
}

void lcdFlush()
{
    if (displayDriver != nullptr)
        displayDriver->present();
}

void lcdSetPixel(int x, int y, uint32_t colour)
{
    if (displayDriver != nullptr)
        displayDriver->setPixel(uint16_t(x), uint16_t(y), colour);
}

void lcdBlendSpan(int x, int y, const uint8_t* covers, uint32_t length, SpanColour colour)
{
    if (displayDriver == nullptr || x < 0 || y < 0)
        return;
    // Clamped before narrowing: x = 65546 would otherwise wrap to 10 and appear on the screen,
    // while Width is already past the last column.
    displayDriver->blendSpan(uint16_t(std::min(x, DisplayDriver::Width)),
                             uint16_t(std::min(y, DisplayDriver::Height)), covers, length, colour);
}

void lcdBlendSpans(const uint8_t* runs, uint32_t bytes, SpanColour colour)
{
    if (displayDriver != nullptr)
        displayDriver->blendSpans(runs, bytes, colour);
}
