/*
 * Checks the display driver on raw back-buffer bytes and through the lcd calls that forward to it.
 * The fixture gives its tests a black screen and opaque white as the global drawColor, which fills
 * and 4- and 8-bit masks are painted with. Drawing goes to the back buffer; a present or flush
 * turns it into the front buffer, whose serial rises only when the picture changed. The lcd calls
 * find the display through a global pointer, so they are also run with no display alive.
 */
#include "graphics/DisplayDriver.h"
#include "graphics/LcdBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class DisplayDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = std::make_unique<DisplayDriver>();
        display->clear(0);
        drawColor = 0xFFFFFFFF;
    }

    // The back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        // The low byte comes first in memory, so the result compares directly with the low 24 bits
        // of a colour passed to setPixel.
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    std::unique_ptr<DisplayDriver> display;
};

TEST_F(DisplayDriverTest, SetsTheGlobalPointerWhileItLives)
{
    EXPECT_EQ(displayDriver, display.get());
    display.reset();
    EXPECT_EQ(displayDriver, nullptr);
}

TEST_F(DisplayDriverTest, SetPixelAddressesRgbBytesAndIgnoresOffScreen)
{
    display->setPixel(479, 479, 0xFF332211);
    const uint8_t* last = display->backBuffer() + DisplayDriver::BufferSize - 3;
    EXPECT_EQ(last[0], 0x11);
    EXPECT_EQ(last[1], 0x22);
    EXPECT_EQ(last[2], 0x33);

    std::unique_ptr<uint8_t[]> before(new uint8_t[DisplayDriver::BufferSize]);
    std::memcpy(before.get(), display->backBuffer(), DisplayDriver::BufferSize);
    display->setPixel(480, 0, 0xFFFFFFFF);
    display->setPixel(0, 480, 0xFFFFFFFF);
    // -1 turns into 65535 and is dropped like any column past the right edge.
    display->setPixel(uint16_t(-1), 5, 0xFFFFFFFF);
    EXPECT_EQ(std::memcmp(before.get(), display->backBuffer(), DisplayDriver::BufferSize), 0);
}

TEST_F(DisplayDriverTest, BlendsWithTruncatingDivision)
{
    // With alpha 128 on 0x40 the sum is 255 * 128 + 64 * 127 = 40768, and 40768 / 255 gives 159 =
    // 0x9F where rounding would give 160. Black with alpha 1 likewise takes 64 down to 63.
    struct Case
    {
        uint32_t colour;
        uint32_t expected;
    } cases[] = {
        {0x00FFFFFF, 0x406080}, // alpha 0 leaves the pixel
        {0xFF010203, 0x010203}, // alpha 255 replaces exactly
        {0x80FFFFFF, 0x9FAFBF}, // (255*128 + d*127) / 255
        {0x01000000, (0x40 * 254 / 255) << 16 | (0x60 * 254 / 255) << 8 | (0x80 * 254 / 255)},
    };
    for (const Case& c : cases) {
        // Restores the opaque base colour, so that no case blends onto the last one's result.
        display->setPixel(10, 10, 0xFF406080);
        display->setPixel(10, 10, c.colour);
        EXPECT_EQ(pixel(10, 10), c.expected) << std::hex << c.colour;
    }
}

TEST_F(DisplayDriverTest, FourBitMasksMapNibblesToAlpha)
{
    // Pixels 0..3: nibbles 15, 14, 1, 0 (low nibble first).
    const uint8_t mask[] = {0xEF, 0x01};
    // The results fit alpha 16 * n for a nibble n (14 gives 0xE0, 1 gives 0x10), except that 15
    // gives 255 so that full coverage is opaque.
    display->blit(mask, 0, 0, 4, 1, 0, 0, 4, 1, 255, 4);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1, 0), 0xE0E0E0u);
    EXPECT_EQ(pixel(2, 0), 0x101010u);
    EXPECT_EQ(pixel(3, 0), 0u);
}

TEST_F(DisplayDriverTest, ColourImagesUseTheirOwnColoursAndTheAlphaArgument)
{
    drawColor = 0x00000000; // must not matter for 24- and 32-bit data
    // Colour data is stored blue first, the reverse of the back buffer, so this is pure red.
    const uint8_t bgr[] = {0x00, 0x00, 0xFF};
    display->blit(bgr, 0, 0, 1, 1, 0, 0, 1, 1, 255, 24);
    EXPECT_EQ(pixel(0, 0), 0x0000FFu);
    display->blit(bgr, 1, 0, 1, 1, 0, 0, 1, 1, 128, 24);
    EXPECT_EQ(pixel(1, 0), 0x000080u);
    const uint8_t bgra[] = {0xFF, 0x00, 0x00, 0x80};
    display->blit(bgra, 2, 0, 1, 1, 0, 0, 1, 1, 255, 32);
    EXPECT_EQ(pixel(2, 0), 0x800000u);
    display->blit(bgra, 3, 0, 1, 1, 0, 0, 1, 1, 128, 32); // alpha 128 * 128 / 255 = 64
    EXPECT_EQ(pixel(3, 0), 0x400000u);
}

TEST_F(DisplayDriverTest, FillsUseDrawColorAlphaScaledByTheArgument)
{
    drawColor = 0x80FFFFFF;
    // Null data with depth 0 asks for a fill. It covers columns 5 and 6, so column 7 stays black.
    display->blit(nullptr, 5, 5, 2, 2, 0, 0, 2, 2, 255, 0);
    EXPECT_EQ(pixel(5, 5), 0x808080u);
    EXPECT_EQ(pixel(6, 6), 0x808080u);
    EXPECT_EQ(pixel(7, 6), 0u);
}

TEST_F(DisplayDriverTest, UnsupportedDepthOrEmptyRectangleDrawsNothing)
{
    // Eight bytes are enough for 2 x 2 pixels at 16 bits, so the depth alone is why the first call
    // draws nothing.
    const uint8_t data[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    display->blit(data, 0, 0, 2, 2, 0, 0, 2, 2, 255, 16);
    display->blit(data, 0, 0, 2, 2, 0, 0, 0, 2, 255, 8);
    display->blit(data, 0, 0, 2, 2, 0, 0, 2, 0, 255, 8);
    display->blit(nullptr, 0, 0, 2, 2, 0, 0, 0, 2, 255, 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_EQ(pixel(1, 1), 0u);
}

TEST_F(DisplayDriverTest, SourceRectangleIsClampedToTheImage)
{
    // A 2 x 2 image asked for 4 x 4 pixels: only its own pixels are drawn
    // (AddressSanitizer would report a read past them).
    const auto image = std::make_unique<uint8_t[]>(4);
    std::memset(image.get(), 0xFF, 4);
    display->blit(image.get(), 0, 0, 2, 2, 0, 0, 4, 4, 255, 8);
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(pixel(2, 0), 0u);
    EXPECT_EQ(pixel(0, 2), 0u);
}

TEST_F(DisplayDriverTest, NegativePositionsAreDroppedPixelByPixel)
{
    const uint8_t mask[] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Only the mask's lower right pixel lands on the screen, at (0, 0); the far corner is checked
    // because -1 must not wrap round to it.
    display->blit(mask, -1, -1, 2, 2, 0, 0, 2, 2, 255, 8);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1, 0), 0u);
    EXPECT_EQ(pixel(479, 479), 0u);
}

TEST_F(DisplayDriverTest, PresentCopiesTheFrameForTheReader)
{
    lcdClear(0x00123456); // alpha 0 still paints opaquely
    EXPECT_EQ(pixel(0, 0), 0x123456u);
    EXPECT_EQ(pixel(479, 479), 0x123456u);
    lcdSetPixel(3, 4, 0xFF0000FF);
    lcdFlush();
    display->withFrontBuffer([&](const uint32_t* front) {
        for (int y = 0; y < DisplayDriver::Height; ++y)
            for (int x = 0; x < DisplayDriver::Width; ++x)
                ASSERT_EQ(DisplayDriver::frontColour(front, x, y), pixel(x, y)) << x << "," << y;
        // 0xFFRRGGBB: the layout Qt paints as is.
        EXPECT_EQ(front[4 * DisplayDriver::Width + 3], 0xFFFF0000u);
        // 0x123456 has red in its low byte, so red 0x56 moves up next to the alpha and blue 0x12
        // goes to the bottom.
        EXPECT_EQ(front[0], 0xFF563412u);
    });
    EXPECT_EQ(lcdFrameBuffer(), display->backBuffer());
}

// Runs handed over at once: those on the screen blend as blendSpan blends
// them, parts beyond the right edge and rows below the screen are dropped,
// and a cut-off last run is not read.
TEST_F(DisplayDriverTest, BlendSpansDropsWhatIsOffTheScreenOrCutOff)
{
    std::vector<uint8_t> runs;
    const auto addRun = [&runs](uint16_t x, uint16_t y, std::vector<uint8_t> covers) {
        // A header is followed directly by its coverage bytes and then by the next header, without
        // padding.
        const DisplayDriver::CoverageRun run{x, y, uint32_t(covers.size())};
        const auto* header = reinterpret_cast<const uint8_t*>(&run);
        runs.insert(runs.end(), header, header + sizeof run);
        runs.insert(runs.end(), covers.begin(), covers.end());
    };
    addRun(10, 5, {255, 128});
    // Columns 478 and 479 are drawn; the other two fall off the right edge.
    addRun(478, 6, {255, 255, 255, 255});
    addRun(0, 480, {255});
    addRun(20, 7, {255, 255});
    const SpanColour white{255, 255, 255, 255};
    // One byte short: the last run announces two coverage bytes but has one, so none of it is
    // drawn.
    display->blendSpans(runs.data(), uint32_t(runs.size() - 1), white);

    DisplayDriver reference;
    reference.backBuffer();
    reference.blendSpan(10, 5, runs.data() + sizeof(DisplayDriver::CoverageRun), 2, white);
    const uint8_t full[] = {255, 255};
    reference.blendSpan(478, 6, full, 2, white);
    EXPECT_EQ(std::memcmp(reference.backBuffer(), display->backBuffer(), DisplayDriver::BufferSize),
              0);
    EXPECT_NE(pixel(10, 5), 0u);
    EXPECT_EQ(pixel(20, 7), 0u);
}

TEST(LcdBridgeTest, IsHarmlessWithoutADisplay)
{
    ASSERT_EQ(displayDriver, nullptr);
    EXPECT_EQ(lcdFrameBuffer(), nullptr);
    const uint8_t mask[] = {0xFF};
    lcdBlit(mask, 0, 0, 1, 1, 0, 0, 1, 1, 255, 8, 0);
    lcdBlit(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, 255, 0, 0);
    lcdClear(0);
    lcdFlush();
    lcdSetPixel(0, 0, 0xFFFFFFFF);
}

} // namespace

TEST_F(DisplayDriverTest, OnlyAChangedFrameCountsAsNew)
{
    // The first present sets the serial to compare with, since the clear in the set-up may itself
    // count as a change.
    display->present();
    const uint32_t first = display->frameSerial();
    display->present();
    EXPECT_EQ(display->frameSerial(), first);
    display->setPixel(10, 10, 0xFF0000FF);
    display->present();
    EXPECT_EQ(display->frameSerial(), first + 1);
    display->withFrontBuffer(
        [](const uint32_t* front) { EXPECT_EQ(DisplayDriver::frontColour(front, 10, 10), 0xFFu); });
}
