#pragma once

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// A display cleared to a background colour, with a root canvas over it.
class CanvasFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t Background = 0xFF202020;

    void SetUp() override
    {
        display = std::make_unique<DisplayDriver>();
        display->clear(Background);
        drawColor = 0xFFFFFFFF;
    }

    // The back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    bool isBackground(int x, int y) const { return pixel(x, y) == (Background & 0xFFFFFF); }
    // The red channel, enough for grey drawings.
    int red(int x, int y) const { return pixel(x, y) & 0xFF; }

    std::vector<uint8_t> snapshot() const
    {
        return std::vector<uint8_t>(display->backBuffer(),
                                    display->backBuffer() + DisplayDriver::BufferSize);
    }
    // Pixels that differ from the snapshot.
    int changedPixels(const std::vector<uint8_t>& before) const
    {
        int changed = 0;
        for (int i = 0; i < DisplayDriver::BufferSize; i += 3)
            changed += std::memcmp(&before[i], display->backBuffer() + i, 3) != 0;
        return changed;
    }
    // Pixels that differ from the snapshot outside the rectangle.
    int changedOutside(const std::vector<uint8_t>& before, int x, int y, int w, int h) const
    {
        int changed = 0;
        for (int row = 0; row < DisplayDriver::Height; ++row)
            for (int column = 0; column < DisplayDriver::Width; ++column) {
                if (column >= x && column < x + w && row >= y && row < y + h)
                    continue;
                const int i = row * DisplayDriver::Stride + column * 3;
                changed += std::memcmp(&before[i], display->backBuffer() + i, 3) != 0;
            }
        return changed;
    }

    std::unique_ptr<DisplayDriver> display;
    Canvas root;
};
