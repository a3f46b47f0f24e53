#pragma once

#include "LuaTestHost.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "lua/LuaCanvas.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A Lua state beside a display cleared to a background colour. The Lua
// canvas of a print callback is a child covering `area`, which a test places
// on the screen (the whole screen unless it moves it).
class LuaLcdTest : public LuaTestHost
{
protected:
    static constexpr uint32_t Background = 0x202020;
    static constexpr uint32_t White = 0xFFFFFF;

    void SetUp() override
    {
        LuaTestHost::SetUp();
        display = std::make_unique<DisplayDriver>();
        display->clear(0xFF000000 | Background);
        drawColor = 0xFFFFFFFF;
        area.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
    }
    void TearDown() override
    {
        lua_runtime::setLuaCanvas(nullptr);
        display.reset();
        LuaTestHost::TearDown();
    }

    // Runs the chunk as a print callback would: on a fresh Lua canvas over
    // the area. Answers "" or the error message.
    std::string print(const std::string& chunk)
    {
        Canvas canvas(&area);
        lua_runtime::ScopedLuaCanvas scope(&canvas);
        return run(chunk);
    }

    // The back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    bool isBackground(int x, int y) const { return pixel(x, y) == Background; }
    // Every channel within a few steps of the colour (anti-aliasing and
    // scaling round fully covered pixels a little).
    bool looksLike(int x, int y, uint32_t colour) const
    {
        const uint32_t p = pixel(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 6)
                return false;
        return true;
    }

    struct Box
    {
        int left = DisplayDriver::Width;
        int top = DisplayDriver::Height;
        int right = -1;
        int bottom = -1;
        int count = 0;
        int width() const { return right - left + 1; }
        int height() const { return bottom - top + 1; }
    };
    // The pixels that are no longer background and the box around them.
    Box drawnPixels() const
    {
        Box box;
        for (int y = 0; y < DisplayDriver::Height; ++y)
            for (int x = 0; x < DisplayDriver::Width; ++x)
                if (!isBackground(x, y)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                    ++box.count;
                }
        return box;
    }

    std::unique_ptr<DisplayDriver> display;
    Canvas root;
    Canvas area{&root};
};
