/*
 * Draws small outlines and compares pixels, coverage cells and spans with values worked out by
 * hand. moveTo and lineTo take subpixels, 256 to a pixel; the outline becomes cells, which are
 * sorted and swept into a RenderBuffer, with a gamma table turning coverage into alpha. Several
 * contours add up to one outline until the cells are sorted; after that, lineTo is ignored and
 * moveTo starts a new outline. Cells live in the firmware heap, so it has to be initialised before
 * anything is drawn.
 */
#include "graphics/Rasterizer.h"
#include "graphics/RenderBuffer.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t Subpixel = RasterCells::SubpixelScale;

// A 3-byte RGB pixel area, black, with a render buffer over it.
class PixelArea
{
public:
    // The buffer refers to the memory of pixels_, so a PixelArea should not be copied: the copy's
    // buffer would still draw into the original.
    PixelArea(uint32_t width, uint32_t height, uint32_t bytesPerPixel = 3)
        : width_(width), bytes_(bytesPerPixel), pixels_(width * height * bytesPerPixel, 0)
    {
        buffer.attach(pixels_.data(), width, height, int32_t(width * bytesPerPixel));
    }
    uint8_t channel(uint32_t x, uint32_t y, uint32_t c = 0) const
    {
        return pixels_[(y * width_ + x) * bytes_ + c];
    }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    RenderBuffer buffer;

private:
    uint32_t width_;
    uint32_t bytes_;
    std::vector<uint8_t> pixels_;
};

// The value a black channel takes when white is blended over it with the
// given alpha at full opacity.
uint8_t whiteOverBlack(uint8_t alpha)
{
    // The final shift loses a little, so full white over black reads 253 and not 255: 255 x 255 x
    // 255 = 16,581,375, and >> 16 leaves 253. Alpha 128 gives 127 and 64 gives 63.
    return uint8_t((int32_t(alpha) * 255 * 255) >> 16);
}

// The order is red, green, blue, opacity.
constexpr SpanColour White{255, 255, 255, 255};

// With this table alpha equals coverage, so the expected pixels follow from the geometry alone.
Rasterizer::GammaTable identityGamma()
{
    Rasterizer::GammaTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(i);
    return table;
}

// A rectangle in pixels (fractions allowed), clockwise on the screen unless
// reversed.
void addRectangle(Rasterizer& rasterizer, double x1, double y1, double x2, double y2,
                  bool reversed = false)
{
    // The cast drops what is below one subpixel: 10.5 becomes exactly 2688, while 844.8 for 3.3
    // becomes 844.
    auto sub = [](double v) { return int32_t(v * Subpixel); };
    // Only three sides are drawn in either direction; the rasterizer closes the contour back to
    // this point.
    rasterizer.moveTo(sub(x1), sub(y1));
    if (reversed) {
        rasterizer.lineTo(sub(x1), sub(y2));
        rasterizer.lineTo(sub(x2), sub(y2));
        rasterizer.lineTo(sub(x2), sub(y1));
    } else {
        rasterizer.lineTo(sub(x2), sub(y1));
        rasterizer.lineTo(sub(x2), sub(y2));
        rasterizer.lineTo(sub(x1), sub(y2));
    }
}

class RasterizerTest : public ::testing::Test
{
protected:
    void SetUp() override { initFirmwareHeap(); }
};

TEST_F(RasterizerTest, DefaultGammaPassesThroughItsAnchorsAndIsMonotone)
{
    const auto& gamma = Rasterizer::defaultGamma();
    // The curve lowers the middle range. Half coverage, 128, becomes 85 and a quarter, 64, becomes
    // 39; later tests rely on both for border and corner pixels.
    const std::pair<int, int> anchors[] = {
        {0, 0},    {1, 0},     {2, 1},     {16, 9},    {32, 19},   {64, 39},  {96, 60},
        {128, 85}, {160, 116}, {192, 154}, {224, 202}, {254, 253}, {255, 255}};
    for (const auto& [coverage, alpha] : anchors)
        EXPECT_EQ(alpha, gamma[coverage]) << "coverage " << coverage;
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(gamma[i - 1], gamma[i]) << "at " << i;
}

TEST_F(RasterizerTest, GammaPowerFillsTheTable)
{
    Rasterizer rasterizer;
    rasterizer.setGammaPower(2.0);
    EXPECT_EQ(0, rasterizer.gamma()[0]);
    EXPECT_EQ(64, rasterizer.gamma()[128]); // floor(0.50196^2 * 255) = 64
    EXPECT_EQ(255, rasterizer.gamma()[255]);
}

TEST_F(RasterizerTest, CellsOfARectangleHoldCoverAndArea)
{
    // x from 0.25 to 1.25 pixels over row 0: pixel 0 is 3/4 covered, pixel 1
    // a quarter.
    Rasterizer rasterizer;
    rasterizer.setGamma(identityGamma());
    rasterizer.moveTo(64, 0);
    rasterizer.lineTo(320, 0);
    rasterizer.lineTo(320, 256);
    rasterizer.lineTo(64, 256);
    RasterCell* const* cells = rasterizer.cells().sortCells();
    ASSERT_NE(nullptr, cells);
    ASSERT_EQ(2u, rasterizer.cells().cellCount());
    EXPECT_EQ(0, cells[0]->x);
    // The closing edge runs up the full row at offset 64 within pixel 0: cover is -256 and area
    // -256 x (64 + 64) = -32768. The right edge runs down at offset 64 within pixel 1 and gives
    // the same amounts with the opposite sign. The horizontal sides add no cells.
    EXPECT_EQ(-256, cells[0]->cover);
    EXPECT_EQ(-32768, cells[0]->area);
    EXPECT_EQ(1, cells[1]->x);
    EXPECT_EQ(256, cells[1]->cover);
    EXPECT_EQ(32768, cells[1]->area);
    // A null pointer follows the last cell.
    EXPECT_EQ(nullptr, cells[2]);
    EXPECT_EQ(cells, rasterizer.cells().sortCells()); // the same table again

    PixelArea area(4, 1);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    // 3/4 of 256 is 192 and 1/4 is 64. The covers of the two edges cancel out, so pixel 2 stays
    // black.
    EXPECT_EQ(whiteOverBlack(192), area.channel(0, 0));
    EXPECT_EQ(whiteOverBlack(64), area.channel(1, 0));
    EXPECT_EQ(0, area.channel(2, 0));
}

TEST_F(RasterizerTest, WholePixelSquareCoversExactlyItsPixels)
{
    Rasterizer rasterizer;
    addRectangle(rasterizer, 10, 10, 20, 20);
    PixelArea area(32, 32);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            ASSERT_EQ(inside ? 253 : 0, area.channel(x, y)) << x << "," << y;
        }
}

TEST_F(RasterizerTest, HalfPixelShiftGivesHalfCoveredBorders)
{
    struct Case
    {
        bool identity;
        uint8_t border;
        uint8_t corner;
    };
    // The sides run through pixel centres, so a border pixel is half covered (128) and a corner a
    // quarter (64). The default gamma turns these into 85 and 39.
    for (const Case& c : {Case{true, 128, 64}, Case{false, 85, 39}}) {
        Rasterizer rasterizer;
        if (c.identity)
            rasterizer.setGamma(identityGamma());
        addRectangle(rasterizer, 10.5, 10.5, 20.5, 20.5);
        PixelArea area(32, 32);
        rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
        EXPECT_EQ(whiteOverBlack(c.border), area.channel(10, 15));
        EXPECT_EQ(whiteOverBlack(c.border), area.channel(20, 15));
        EXPECT_EQ(whiteOverBlack(c.border), area.channel(15, 10));
        EXPECT_EQ(whiteOverBlack(c.border), area.channel(15, 20));
        EXPECT_EQ(whiteOverBlack(c.corner), area.channel(10, 10));
        EXPECT_EQ(whiteOverBlack(c.corner), area.channel(20, 20));
        EXPECT_EQ(253, area.channel(15, 15));
        EXPECT_EQ(0, area.channel(9, 15));
        EXPECT_EQ(0, area.channel(21, 15));
    }
}

// Reversing a contour flips the sign of its winding, which the non-zero rule ignores. The
// fractional sides bring partly covered border pixels into the comparison too.
TEST_F(RasterizerTest, OrientationDoesNotMatterWithNonZeroRule)
{
    PixelArea clockwise(40, 40);
    PixelArea counter(40, 40);
    Rasterizer a;
    Rasterizer b;
    addRectangle(a, 3.3, 4.7, 31.2, 22.9);
    addRectangle(b, 3.3, 4.7, 31.2, 22.9, true);
    a.sweep(clockwise.buffer, White, PixelLayout::Rgb);
    b.sweep(counter.buffer, White, PixelLayout::Rgb);
    EXPECT_EQ(clockwise.pixels(), counter.pixels());
    EXPECT_EQ(253, clockwise.channel(10, 10));
}

// Both squares turn the same way, so pixel (8, 8) has a winding of 2: non-zero, hence filled, but
// even, hence a hole. hitTest must follow the same rule as the sweep and still work after it.
TEST_F(RasterizerTest, OverlapIsFilledOnceOrLeftAsHoleByTheFillRule)
{
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        Rasterizer rasterizer;
        rasterizer.setFillRule(rule);
        addRectangle(rasterizer, 2, 2, 12, 12);
        addRectangle(rasterizer, 6, 6, 16, 16);
        PixelArea area(20, 20);
        rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
        EXPECT_EQ(253, area.channel(3, 3));
        EXPECT_EQ(253, area.channel(14, 14));
        EXPECT_EQ(rule == FillRule::NonZero ? 253 : 0, area.channel(8, 8));
        EXPECT_EQ(rule == FillRule::NonZero, rasterizer.hitTest(8, 8));
        EXPECT_TRUE(rasterizer.hitTest(3, 3));
        EXPECT_FALSE(rasterizer.hitTest(17, 17));
    }
}

TEST_F(RasterizerTest, TriangleInsideOnePixelTouchesOnlyThatPixel)
{
    Rasterizer rasterizer;
    rasterizer.setGamma(identityGamma());
    // Offsets from 10 to 250 stay within the 256 subpixels of pixel (5, 5), so no edge reaches a
    // neighbour.
    rasterizer.moveTo(5 * Subpixel + 10, 5 * Subpixel + 10);
    rasterizer.lineTo(5 * Subpixel + 250, 5 * Subpixel + 10);
    rasterizer.lineTo(5 * Subpixel + 10, 5 * Subpixel + 250);
    PixelArea area(10, 10);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x)
            if (x != 5 || y != 5) {
                ASSERT_EQ(0, area.channel(x, y));
            }
    // Half of 240 x 240 subpixels: 28,800 of 65,536, coverage 112.5.
    EXPECT_EQ(whiteOverBlack(112), area.channel(5, 5));

    // The other orientation gives the same coverage.
    Rasterizer reversed;
    reversed.setGamma(identityGamma());
    reversed.moveTo(5 * Subpixel + 10, 5 * Subpixel + 10);
    reversed.lineTo(5 * Subpixel + 10, 5 * Subpixel + 250);
    reversed.lineTo(5 * Subpixel + 250, 5 * Subpixel + 10);
    PixelArea other(10, 10);
    reversed.sweep(other.buffer, White, PixelLayout::Rgb);
    // A coverage of 112.5 is a sharp test for rounding: shifting a negative sum right rounds away
    // from zero and would give 113 for one orientation and 112 for the other.
    EXPECT_EQ(area.pixels(), other.pixels());
}

TEST_F(RasterizerTest, FourBytePixelsTakeBlueGreenRedAndOpacity)
{
    Rasterizer rasterizer;
    addRectangle(rasterizer, 0, 0, 2, 1);
    PixelArea area(2, 1, 4);
    // The fourth byte starts at 0 and is blended like the colours, so an opacity of 255 also ends
    // at 253.
    rasterizer.sweep(area.buffer, SpanColour{255, 0, 128, 255}, PixelLayout::Bgra);
    EXPECT_EQ(127, area.channel(0, 0, 0)); // blue 128
    EXPECT_EQ(0, area.channel(0, 0, 1));   // green
    EXPECT_EQ(253, area.channel(0, 0, 2)); // red 255
    EXPECT_EQ(253, area.channel(0, 0, 3)); // alpha from the opacity
}

// With pure red only one byte of the pixel lights up: byte 0 for Rgb, byte 2 for Bgr.
TEST_F(RasterizerTest, ThreeBytePixelOrders)
{
    for (PixelLayout layout : {PixelLayout::Rgb, PixelLayout::Bgr}) {
        Rasterizer rasterizer;
        addRectangle(rasterizer, 0, 0, 1, 1);
        PixelArea area(1, 1);
        rasterizer.sweep(area.buffer, SpanColour{255, 0, 0, 255}, layout);
        EXPECT_EQ(layout == PixelLayout::Rgb ? 253 : 0, area.channel(0, 0, 0));
        EXPECT_EQ(layout == PixelLayout::Bgr ? 253 : 0, area.channel(0, 0, 2));
    }
}

TEST_F(RasterizerTest, NegativeStrideMakesRowZeroTheLastRowInMemory)
{
    std::vector<uint8_t> memory(4 * 3 * 3, 0);
    RenderBuffer buffer;
    // attach takes the lowest address even when the stride is negative. With 3 rows of 12 bytes,
    // row 0 starts at 2 x 12 = 24 and row 2 at 0.
    buffer.attach(memory.data(), 4, 3, -12);
    EXPECT_EQ(memory.data() + 24, buffer.row(0));
    EXPECT_EQ(memory.data(), buffer.row(2));

    Rasterizer rasterizer;
    addRectangle(rasterizer, 0, 0, 1, 1);
    rasterizer.sweep(buffer, White, PixelLayout::Rgb);
    EXPECT_EQ(253, memory[24]);
    EXPECT_EQ(0, memory[0]);
}

TEST_F(RasterizerTest, EmptyRenderBufferDrawsNothing)
{
    RenderBuffer buffer;
    // A null pointer makes the buffer empty in spite of its non-zero size, and the sweep must
    // check this before it writes.
    buffer.attach(nullptr, 10, 10, 30);
    EXPECT_TRUE(buffer.isEmpty());
    Rasterizer rasterizer;
    addRectangle(rasterizer, 0, 0, 5, 5);
    rasterizer.sweep(buffer, White, PixelLayout::Rgb); // must not crash
}

TEST_F(RasterizerTest, ShapesPartlyOutsideTheBufferAreCut)
{
    Rasterizer rasterizer;
    // The left edge lies outside the buffer, yet its cover must carry into column 0, or columns 0
    // to 3 would stay black. The right edge at 4.5 covers half of column 4, which the default
    // gamma maps to 85.
    addRectangle(rasterizer, -5.5, -3, 4.5, 30);
    PixelArea area(8, 8);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    for (uint32_t y = 0; y < 8; ++y) {
        EXPECT_EQ(253, area.channel(0, y));
        EXPECT_EQ(253, area.channel(3, y));
        EXPECT_EQ(whiteOverBlack(85), area.channel(4, y)); // half covered
        EXPECT_EQ(0, area.channel(5, y));
    }
}

TEST_F(RasterizerTest, HugeCoordinatesAreClampedWithoutOverflow)
{
    // The distance from INT32_MIN to INT32_MAX does not fit in 32 bits, so the points have to be
    // clamped before differences are taken. The shape still covers the whole buffer afterwards.
    Rasterizer rasterizer;
    rasterizer.moveTo(INT32_MIN, INT32_MIN);
    rasterizer.lineTo(INT32_MAX, INT32_MIN);
    rasterizer.lineTo(INT32_MAX, INT32_MAX);
    rasterizer.lineTo(INT32_MIN, INT32_MAX);
    EXPECT_EQ(-16383, rasterizer.cells().minX());
    EXPECT_EQ(16384, rasterizer.cells().maxX());
    PixelArea area(16, 16);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    EXPECT_EQ(253, area.channel(0, 0));
    EXPECT_EQ(253, area.channel(15, 15));
}

TEST_F(RasterizerTest, LineToAfterSortingIsIgnoredAndMoveToStartsAfresh)
{
    Rasterizer rasterizer;
    addRectangle(rasterizer, 0, 0, 2, 2);
    ASSERT_NE(nullptr, rasterizer.cells().sortCells());
    const uint32_t cells = rasterizer.cells().cellCount();
    // The cells are already sorted, so this point must not change their number. The moveTo inside
    // the next addRectangle then drops the first square, which is why (1, 1) stays black.
    rasterizer.lineTo(50 * Subpixel, 50 * Subpixel);
    EXPECT_EQ(cells, rasterizer.cells().cellCount());
    addRectangle(rasterizer, 4, 4, 6, 6);
    PixelArea area(8, 8);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    EXPECT_EQ(0, area.channel(1, 1));
    EXPECT_EQ(253, area.channel(5, 5));
}

TEST_F(RasterizerTest, OutlineBeyondTheHeapIsNotDrawn)
{
    // Long zigzag edges across 32,000 rows need more cells than the 8 MiB
    // heap holds; the outline must be skipped, not drawn in part.
    Rasterizer rasterizer;
    const int32_t top = -16000 * Subpixel;
    const int32_t bottom = 16000 * Subpixel;
    rasterizer.moveTo(0, top);
    // 40 edges across 32,000 rows touch at least 1,280,000 cells, which would leave fewer than 7
    // bytes of the heap for each. The zigzag passes through the rows of the buffer, so a partial
    // drawing would be visible.
    for (int i = 1; i <= 40; ++i)
        rasterizer.lineTo(i * 8 * Subpixel, i % 2 ? bottom : top);
    PixelArea area(400, 10);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    EXPECT_TRUE(rasterizer.cells().allocationFailed());
    EXPECT_EQ(std::vector<uint8_t>(area.pixels().size(), 0), area.pixels());

    // The kept blocks serve the next, smaller outline.
    addRectangle(rasterizer, 1, 1, 3, 3);
    rasterizer.sweep(area.buffer, White, PixelLayout::Rgb);
    // The failure flag describes the current outline only, so a new outline that fits must clear
    // it.
    EXPECT_FALSE(rasterizer.cells().allocationFailed());
    EXPECT_EQ(253, area.channel(2, 2));
}

TEST(ScanlineTest, AdjacentCellsAndSpansMergeIntoOneSpan)
{
    // This test does not use the RasterizerTest fixture, so it initialises the heap itself.
    initFirmwareHeap();
    Scanline scanline;
    ASSERT_TRUE(scanline.reset(10, 30, 0, 0));
    // Pixels 10, 11 to 13 and 14 touch, so they form one span of length 5 although their coverage
    // differs; covers[3] is pixel 13 and covers[4] pixel 14. The gap before 20 forces a second
    // span.
    scanline.addCell(10, 4, 100);
    scanline.addSpan(11, 4, 3, 255);
    scanline.addCell(14, 4, 50);
    scanline.addCell(20, 4, 7);
    ASSERT_EQ(2u, scanline.spanCount());
    EXPECT_EQ(10, scanline.span(0).x);
    EXPECT_EQ(5u, scanline.span(0).length);
    EXPECT_EQ(100, scanline.span(0).covers[0]);
    EXPECT_EQ(255, scanline.span(0).covers[3]);
    EXPECT_EQ(50, scanline.span(0).covers[4]);
    EXPECT_EQ(20, scanline.span(1).x);
    EXPECT_EQ(4, scanline.y());
    scanline.addCell(40, 4, 1); // outside the range: ignored
    EXPECT_EQ(2u, scanline.spanCount());
    scanline.clearSpans();
    EXPECT_EQ(0u, scanline.spanCount());
}

} // namespace
