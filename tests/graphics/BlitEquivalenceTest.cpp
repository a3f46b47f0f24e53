// DisplayDriver::blit against a plain per-pixel reference: random images,
// positions, colours and alphas for every depth must leave the same bytes.
#include "graphics/DisplayDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Each pixel formed on its own and written with setPixel, with the source
// rectangle clamped to the image.
void referenceBlit(DisplayDriver& display, const uint8_t* pixels, int16_t x, int16_t y,
                   uint16_t stride, uint16_t sourceHeight, uint16_t sourceX, uint16_t sourceY,
                   uint16_t width, uint16_t height, uint8_t alpha, uint8_t bitsPerPixel)
{
    const uint32_t rgb = drawColor & 0x00FFFFFF;
    // The draw colour's own alpha scaled by the call's, truncated: 0x80 with 200 gives 128 * 200 /
    // 255 = 100.
    const uint32_t v = (drawColor >> 24) * alpha / 255;
    int columnEnd = sourceX + width;
    int rowEnd = sourceY + height;
    // With stride 10, sourceX 6 and width 8 the end drops from 14 to 10; unclamped, columns would
    // run on into the next row and, in the last row, past the data. A fill without pixels has no
    // image to clamp to.
    if (pixels != nullptr) {
        columnEnd = std::min<int>(columnEnd, stride);
        rowEnd = std::min<int>(rowEnd, sourceHeight);
    }
    for (int r = sourceY; r < rowEnd; ++r) {
        for (int c = sourceX; c < columnEnd; ++c) {
            // Counts pixels through the whole image, so 4-bit rows are packed without padding:
            // with stride 5, row 1 starts at j = 5, the high half of byte 2.
            const uint32_t j = uint32_t(stride) * r + c;
            uint32_t colour;
            if (pixels == nullptr) {
                colour = rgb | (v << 24);
            } else if (bitsPerPixel == 4) {
                // Even pixels sit in the low half of the byte. 14 becomes 224, but 15 becomes 255
                // instead of 240, so that a full value can be opaque.
                const uint32_t n = (j & 1) ? pixels[j / 2] >> 4 : pixels[j / 2] & 0x0F;
                colour = rgb | (((n == 15 ? 255 : n * 16) * v / 255) << 24);
            } else if (bitsPerPixel == 8) {
                colour = rgb | ((pixels[j] * v / 255) << 24);
            } else if (bitsPerPixel == 24) {
                const uint8_t* p = pixels + 3 * j;
                // 24 and 32 bits take their colour from the image and ignore drawColor, its alpha
                // included; the first byte lands in bits 16 to 23.
                colour = p[2] | (p[1] << 8) | (p[0] << 16) | (uint32_t(alpha) << 24);
            } else if (bitsPerPixel == 32) {
                const uint8_t* p = pixels + 4 * j;
                colour = p[2] | (p[1] << 8) | (p[0] << 16) | ((p[3] * alpha / 255) << 24);
            } else {
                return;
            }
            // x and y place the image's origin, not the source rectangle's: column c lands at x +
            // c even when sourceX is above 0. Nothing is clipped here, so x = -5 with c = 2
            // reaches setPixel as 65533.
            display.setPixel(uint16_t(x + c), uint16_t(y + r), colour);
        }
    }
}

class BlitEquivalenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reference = std::make_unique<DisplayDriver>();
        display = std::make_unique<DisplayDriver>();
        // Both buffers get the same random background, since a blended result depends on what lies
        // beneath it.
        std::mt19937 random(42);
        for (int i = 0; i < DisplayDriver::BufferSize; ++i)
            reference->backBuffer()[i] = display->backBuffer()[i] = uint8_t(random());
    }

    static constexpr uint32_t MaxRun = 24;

    // Source bytes for an image of stride x rows pixels: random, with runs of
    // fully transparent and fully opaque values as text and icons have.
    static std::vector<uint8_t> image(std::mt19937& random, int stride, int rows, int depth)
    {
        // Rounded up to whole bytes: 5 x 3 pixels of 4 bits are 60 bits, so 8 bytes.
        const size_t bytes = depth == 0 ? 0 : (size_t(stride) * rows * depth + 7) / 8;
        std::vector<uint8_t> data(bytes);
        size_t i = 0;
        while (i < bytes) {
            const uint32_t kind = random() % 4;
            const size_t run = std::min<size_t>(bytes - i, 1 + random() % MaxRun);
            for (size_t end = i + run; i < end; ++i)
                data[i] = kind == 0 ? 0x00 : kind == 1 ? 0xFF : uint8_t(random());
        }
        return data;
    }

    void expectSameBytes(const char* what)
    {
        // Compares the whole buffer, so a stray write outside the target rectangle shows too. A
        // failed ASSERT leaves only this helper and the calling loop goes on, so the first message
        // reported is the one to follow.
        ASSERT_EQ(
            std::memcmp(reference->backBuffer(), display->backBuffer(), DisplayDriver::BufferSize),
            0)
            << what;
    }

    std::unique_ptr<DisplayDriver> reference;
    std::unique_ptr<DisplayDriver> display;
};

TEST_F(BlitEquivalenceTest, RandomBlitsOfEveryDepthAndAlphaMatchTheReference)
{
    std::mt19937 random(7);
    // 0 stands for a fill without pixels; 16 is a depth the reference draws nothing for, so blit
    // must leave the buffer alone as well.
    const uint8_t depths[] = {0, 4, 8, 24, 32, 16};
    const uint8_t alphas[] = {0, 255, 128, 1};
    for (int round = 0; round < 400; ++round) {
        for (const uint8_t depth : depths) {
            const uint16_t stride = uint16_t(1 + random() % 120);
            const uint16_t rows = uint16_t(1 + random() % 60);
            const std::vector<uint8_t> data = image(random, stride, rows, depth);
            const uint8_t* pixels = depth == 0 ? nullptr : data.data();
            const int16_t x = int16_t(int(random() % 640) - 80);
            const int16_t y = int16_t(int(random() % 640) - 80);
            const uint16_t sourceX = uint16_t(random() % stride);
            const uint16_t sourceY = uint16_t(random() % rows);
            // Sometimes past the image's edge, which is clamped.
            const uint16_t width = uint16_t(random() % (stride + 8));
            // From 0 to rows + 7, so empty rectangles occur too.
            const uint16_t height = uint16_t(random() % (rows + 8));
            const uint8_t alpha =
                round % 5 == 4 ? uint8_t(random()) : alphas[random() % std::size(alphas)];
            const uint32_t colourAlpha =
                round % 3 == 2 ? random() & 0xFF : alphas[random() % std::size(alphas)];
            // Must be set before both calls, as the reference reads this global instead of taking
            // a colour argument.
            drawColor = (colourAlpha << 24) | (random() & 0x00FFFFFF);
            referenceBlit(*reference, pixels, x, y, stride, rows, sourceX, sourceY, width, height,
                          alpha, depth);
            display->blit(pixels, x, y, stride, rows, sourceX, sourceY, width, height, alpha,
                          depth);
            expectSameBytes(
                ("round " + std::to_string(round) + " depth " + std::to_string(depth)).c_str());
        }
    }
}

// Screen positions are 16-bit: a row wider than the wrap comes back on the
// screen's left edge, after the pixels that landed there first.
TEST_F(BlitEquivalenceTest, PositionsWrapInSixteenBitsLikeTheReference)
{
    std::mt19937 random(3);
    constexpr uint16_t Stride = 65535;
    for (const uint8_t depth : {uint8_t(0), uint8_t(8), uint8_t(32)}) {
        const std::vector<uint8_t> data = image(random, Stride, 2, depth);
        const uint8_t* pixels = depth == 0 ? nullptr : data.data();
        drawColor = 0x80C0FFEE;
        // Each x wraps at another column: from 100, column 65436 gives 65536, which is 0 in 16
        // bits; from -30000 it is column 30000.
        for (const int16_t x : {int16_t(100), int16_t(-30000), int16_t(32767)}) {
            referenceBlit(*reference, pixels, x, 478, Stride, 2, 0, 0, Stride, 2, 200, depth);
            display->blit(pixels, x, 478, Stride, 2, 0, 0, Stride, 2, 200, depth);
            expectSameBytes(("depth " + std::to_string(depth) + " x " + std::to_string(x)).c_str());
        }
    }
}

TEST(DivideBy255Test, MatchesTruncatingDivisionOverTheBlendRange)
{
    // 255 * 255 is the largest product of two 8-bit values, so every such product is tried.
    for (uint32_t n = 0; n <= 255 * 255; ++n)
        ASSERT_EQ(DisplayDriver::divideBy255(n), n / 255) << n;
}

} // namespace
