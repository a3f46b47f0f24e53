#pragma once

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Toast.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <memory>

// A screen manager stand-in: a clock and real-time second the test sets, an idle counter and
// counts of close requests and of key holds after a timed-out question.
class FakeFormHost : public FormHost
{
public:
    int64_t clockMs() override { return now; }
    uint32_t clockSeconds() override { return seconds; }
    uint16_t keyIdleMs() override { return idle; }
    void resetKeyIdle() override
    {
        idle = 0;
        ++idleResets;
    }
    void requestClose() override { ++closeRequests; }
    void holdKeysAfterTimedOutQuestion() override { ++keyHolds; }

    int64_t now = 100000;
    uint32_t seconds = 0;
    uint16_t idle = 0;
    int idleResets = 0;
    int closeRequests = 0;
    int keyHolds = 0;
};

// A display cleared to theme colour 0, the fonts, and the fake host
// installed; the toast and the help hint start cleared.
class FormScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        display->clear(themeColor(ColourBackground));
        setFormHost(&host);
        setToastText(nullptr, 0);
        toastEndMs = 0;
        toastAlert[0] = toastAlert[1] = 0;
        toastAlertChanged = false;
    }
    void TearDown() override { setFormHost(nullptr); }

    // Back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    static uint32_t rgb(uint32_t colour) { return colour & 0xFFFFFF; }
    static uint32_t theme(int i) { return rgb(themeColor(i)); }
    // Pixels of exactly this colour in the rectangle.
    int countColour(uint32_t colour, int x, int y, int w, int h) const
    {
        int n = 0;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                n += pixel(column, row) == rgb(colour);
        return n;
    }
    // The colour `over` after blending `colour` with the given alpha on it,
    // as the display does.
    static uint32_t blend(uint32_t colour, int alpha, uint32_t over)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t s = (colour >> shift) & 0xFF;
            const uint32_t d = (over >> shift) & 0xFF;
            out |= ((s * alpha + d * (255 - alpha)) / 255) << shift;
        }
        return out;
    }

    std::unique_ptr<DisplayDriver> display;
    FakeFormHost host;
    Canvas root;
};
