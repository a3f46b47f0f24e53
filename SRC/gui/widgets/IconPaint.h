#pragma once

#include "graphics/Canvas.h"
#include "graphics/ImageData.h"

#include <cstdint>

// Draws an image at (x, y) in canvas coordinates: 1-bit images (undithered)
// and 4- and 8-bit masks in drawColor, 24- and 32-bit images in their own
// colours.
inline void drawIcon(const Canvas& canvas, const ImageData& image, int32_t x, int32_t y)
{
    canvas.drawImage(image.pixels(), x, y, image.width(), image.height(), 0, image.bitsPerPixel());
}
