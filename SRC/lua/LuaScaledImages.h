#pragma once

#include "graphics/ImageData.h"

#include <array>
#include <cstdint>
#include <vector>

// The enlarged copies lcd.drawImage draws, kept for drawing the same image
// again: an application that draws its images in every print callback scales
// each one once. A kept copy is used while the image's size, depth and
// pixels equal those it was made from, so drawing into the image (with a
// renderer) makes a new one. The copies live on the C runtime heap, a few
// images at most; the scaling itself takes its temporary from the firmware
// heap, as a drawing without a kept copy does.
//
// Firmware thread only.
class LuaScaledImages
{
public:
    // Most images kept, and the largest kept (in bytes of its pixels).
    static constexpr int Kept = 8;
    static constexpr uint32_t MaxKeptBytes = 1u << 20;

    // The source scaled by ImageData::fit to (width, height) keeping the
    // aspect, or null when that leaves nothing. A copy that is not kept (of
    // a large image) is made in `unkept`. Valid until the next call.
    const ImageData* scaled(const ImageData& source, int width, int height, ImageData& unkept);

private:
    struct Copy
    {
        const ImageData* source = nullptr;
        uint16_t sourceWidth = 0;
        uint16_t sourceHeight = 0;
        uint8_t sourceDepth = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> sourcePixels;
        std::vector<uint8_t> pixels;
        ImageData image;
        uint32_t lastUse = 0;

        bool isCopyOf(const ImageData& image, int width, int height) const;
    };

    // Scales into `copy`, keeping the result; null when it is empty.
    const ImageData* scaleInto(Copy& copy, const ImageData& source, int width, int height);

    std::array<Copy, Kept> copies_;
    uint32_t uses_ = 0;
};
