#pragma once

#include "graphics/Canvas.h"
#include "graphics/DrawGroup.h"
#include "graphics/ImageData.h"

#include <cstdint>

// Draws an image at (x, y) in canvas coordinates: 1-bit images (undithered)
// and 4- and 8-bit masks in drawColor, 24- and 32-bit images in their own
// colours.
inline void drawIcon(const Canvas& canvas, const ImageData& image, int32_t x, int32_t y)
{
    canvas.drawImage(image.pixels(), x, y, image.width(), image.height(), 0, image.bitsPerPixel());
}

// drawIcon for an image whose record and pixels stay the same while the
// program runs (the built-in icons and pictures): a frame that repeats the
// last one skips it by the record's address instead of comparing its pixels.
inline void drawConstantIcon(const Canvas& canvas, const ImageData& image, int32_t x, int32_t y)
{
    const auto address = reinterpret_cast<uintptr_t>(&image);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const DrawGroup group(CanvasDrawingKey(canvas, CanvasDrawingKey::Kind::ConstantImage,
                                           uint32_t(address), uint32_t(uint64_t(address) >> 32),
                                           origin.x + x, origin.y + y));
    if (!group.repeated())
        drawIcon(canvas, image, x, y);
}
