#include "graphics/DisplayDriver.h"

#include <cstring>

uint32_t drawColor = 0;
DisplayDriver* displayDriver = nullptr;

namespace {

// The colour word of source pixel j for the depths that have one; false for a
// depth that draws nothing.
bool sourceColour(const uint8_t* pixels, uint32_t j, uint8_t bitsPerPixel, uint32_t rgb,
                  uint32_t maskAlpha, uint32_t alpha, uint32_t* colour)
{
    switch (bitsPerPixel) {
    case 4: {
        const uint8_t byte = pixels[j / 2];
        const uint32_t nibble = (j & 1) ? byte >> 4 : byte & 0x0F;
        const uint32_t m = nibble == 15 ? 255 : nibble * 16;
        *colour = rgb | ((m * maskAlpha / 255) << 24);
        return true;
    }
    case 8:
        *colour = rgb | ((pixels[j] * maskAlpha / 255) << 24);
        return true;
    case 24: {
        const uint8_t* p = pixels + 3 * j;
        *colour = p[2] | (p[1] << 8) | (p[0] << 16) | (alpha << 24);
        return true;
    }
    case 32: {
        const uint8_t* p = pixels + 4 * j;
        *colour = p[2] | (p[1] << 8) | (p[0] << 16) | ((p[3] * alpha / 255) << 24);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

DisplayDriver::DisplayDriver()
{
    std::memset(back_, 0, sizeof back_);
    displayDriver = this;
}

DisplayDriver::~DisplayDriver()
{
    if (displayDriver == this)
        displayDriver = nullptr;
}

void DisplayDriver::blit(const void* pixels, int16_t x, int16_t y, uint16_t stride,
                         uint16_t sourceHeight, uint16_t sourceX, uint16_t sourceY, uint16_t width,
                         uint16_t height, uint8_t alpha, uint8_t bitsPerPixel)
{
    const uint32_t rgb = drawColor & 0x00FFFFFF;
    const uint32_t maskAlpha = (drawColor >> 24) * alpha / 255;
    int columnEnd = sourceX + width;
    int rowEnd = sourceY + height;
    if (pixels == nullptr) {
        const uint32_t fill = rgb | (maskAlpha << 24);
        for (int r = sourceY; r < rowEnd; ++r)
            for (int c = sourceX; c < columnEnd; ++c)
                setPixel(uint16_t(x + c), uint16_t(y + r), fill);
        return;
    }
    if (columnEnd > stride)
        columnEnd = stride;
    if (rowEnd > sourceHeight)
        rowEnd = sourceHeight;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    for (int r = sourceY; r < rowEnd; ++r) {
        for (int c = sourceX; c < columnEnd; ++c) {
            uint32_t colour;
            if (!sourceColour(bytes, uint32_t(stride) * r + c, bitsPerPixel, rgb, maskAlpha, alpha,
                              &colour))
                return;
            setPixel(uint16_t(x + c), uint16_t(y + r), colour);
        }
    }
}

void DisplayDriver::clear(uint32_t colour)
{
    const uint8_t red = colour & 0xFF;
    const uint8_t green = (colour >> 8) & 0xFF;
    const uint8_t blue = (colour >> 16) & 0xFF;
    for (int i = 0; i < BufferSize; i += BytesPerPixel) {
        back_[i] = red;
        back_[i + 1] = green;
        back_[i + 2] = blue;
    }
}
