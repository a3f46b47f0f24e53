/*
 * Checks the canvas by the pixels it leaves in the back buffer. Many tests take a snapshot, draw,
 * and count the pixels that differ; those that need exact coverage clear to black and draw in a
 * colour with full red, so that the red channel equals the coverage. Drawing goes through a root
 * canvas or through children whose clip is cut by their parents. One shared list of primitives
 * serves both the test of a small clip and the test of an empty one.
 */
#include "CanvasTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "platform/FirmwareHeap.h"

#include <functional>

namespace {

using CanvasTest = CanvasFixture;

TEST_F(CanvasTest, ChildClipIsTheIntersectionWithItsParent)
{
    Canvas form(&root);
    form.setRect(100, 50, 200, 100);
    Canvas widget(&form);
    widget.setRect(150, 80, 100, 40);
    EXPECT_EQ(widget.getAbsolutePosition().x, 250);
    EXPECT_EQ(widget.getAbsolutePosition().y, 130);
    EXPECT_EQ(widget.clipX(), 250);
    EXPECT_EQ(widget.clipY(), 130);
    EXPECT_EQ(widget.clipWidth(), 50);  // cut at the form's right edge (300)
    EXPECT_EQ(widget.clipHeight(), 20); // cut at the form's bottom (150)

    // Without a rectangle of its own the widget takes its parent's area again, here x 100 and
    // width 200.
    widget.resetRect();
    EXPECT_EQ(widget.clipX(), 100);
    EXPECT_EQ(widget.width(), 200);
}

// Offers just the paint method that paintControl calls, and records whether it was called and with
// which highlight flag.
struct FakeWidget
{
    int paints = 0;
    bool highlighted = false;
    void paint(Canvas&, bool isHighlighted)
    {
        ++paints;
        highlighted = isHighlighted;
    }
};

// Each primitive, drawn at a place that covers the given point.
const std::vector<std::pair<const char*, std::function<void(const Canvas&)>>>& primitives()
{
    // Static so that the lambdas below can name the arrays without capturing them, which also
    // keeps the pixels alive as long as the list.
    static const uint8_t mono[2] = {0xFF, 0xFF};
    static const uint8_t mask[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    // Coordinates are of two kinds. drawLine, drawImage and drawImageAlpha count from the canvas
    // origin, the others from the screen. With the canvas at (95, 95), the image at -3 covers 92
    // to 95 and touches the clip in one pixel.
    static const std::vector<std::pair<const char*, std::function<void(const Canvas&)>>> list = {
        {"fillRect", [](const Canvas& c) { c.fillRect(90, 90, 40, 40); }},
        {"drawHLine", [](const Canvas& c) { c.drawHLine(80, 140, 100); }},
        {"drawVLine", [](const Canvas& c) { c.drawVLine(80, 140, 100); }},
        {"drawPixel", [](const Canvas& c) { c.drawPixel(100, 100, 0xFFFFFFFF); }},
        {"drawRect", [](const Canvas& c) { c.drawRect(90, 100, 40, 30); }},
        {"drawRoundRect", [](const Canvas& c) { c.drawRoundRect(80, 100, 50, 30, 8); }},
        {"fillRoundRect", [](const Canvas& c) { c.fillRoundRect(80, 80, 60, 50, 12); }},
        {"drawCircle", [](const Canvas& c) { c.drawCircle(100, 110, 10); }},
        {"fillCircle", [](const Canvas& c) { c.fillCircle(100, 100, 25); }},
        {"drawSmoothLine", [](const Canvas& c) { c.drawSmoothLine(70, 70, 140, 130, 3); }},
        {"drawLine", [](const Canvas& c) { c.drawLine(-30, -30, 40, 30, 2); }},
        {"drawMonoBitmap", [](const Canvas& c) { c.drawMonoBitmap(mono, 95, 99, 16, 1, 0); }},
        {"drawImage", [](const Canvas& c) { c.drawImage(mask, -2, -2, 4, 4, 0, 8); }},
        {"drawImageAlpha", [](const Canvas& c) { c.drawImageAlpha(mask, -3, -3, 4, 4, 255, 8); }},
        {"blit", [](const Canvas& c) { c.blit(mask, 98, 98, 4, 4, 255, 8); }},
    };
    return list;
}

TEST_F(CanvasTest, EveryPrimitiveStaysInsideTheClip)
{
    // The clip is 10 x 10 pixels at (95, 95) - (104, 104); every primitive
    // reaches beyond it on all sides and covers part of it.
    Canvas area(&root);
    area.setRect(95, 95, 10, 10);
    for (const auto& [name, draw] : primitives()) {
        // Needed for each primitive: white drawn over white left by the one before would count as
        // no change.
        display->clear(Background);
        const auto before = snapshot();
        draw(area);
        EXPECT_EQ(changedOutside(before, 95, 95, 10, 10), 0) << name;
        // Without this, a primitive that draws nothing would pass the clip check.
        EXPECT_GT(changedPixels(before), 0) << name;
    }
}

TEST_F(CanvasTest, CanvasOutsideItsParentDrawsNothing)
{
    Canvas form(&root);
    form.setRect(0, 0, 100, 100);
    Canvas outside(&form);
    // The form ends at x = 100 and this rectangle starts at 150, so the intersection is empty.
    outside.setRect(150, 10, 20, 20);
    EXPECT_TRUE(outside.isClipEmpty());
    const auto before = snapshot();
    for (const auto& [name, draw] : primitives())
        draw(outside);
    drawColor = 0xFFFFFFFF;
    // Radius 0 comes down to a single pixel. Its centre (160, 20) lies within this canvas's own
    // rectangle, so only the parent's clip can keep it out.
    outside.drawCircle(160, 20, 0);
    EXPECT_EQ(changedPixels(before), 0);
    FakeWidget widget;
    outside.paintControl(widget, true);
    EXPECT_EQ(widget.paints, 0);
    form.paintControl(widget, true);
    EXPECT_EQ(widget.paints, 1);
    EXPECT_TRUE(widget.highlighted);
}

TEST_F(CanvasTest, HorizontalLineIsOnePixelWhateverTheWidth)
{
    Canvas widget(&root);
    widget.setRect(10, 20, 100, 100);
    const auto before = snapshot();
    // Runs from right to left with both ends included, so 30 to 0 gives 31 pixels. The width of 5
    // has no effect on a horizontal line.
    widget.drawLine(30, 5, 0, 5, 5);
    EXPECT_EQ(changedPixels(before), 31);
    EXPECT_FALSE(isBackground(10, 25));
    EXPECT_FALSE(isBackground(40, 25));
    EXPECT_TRUE(isBackground(20, 26));
}

TEST_F(CanvasTest, RectOutlines)
{
    auto before = snapshot();
    root.drawRect(5, 5, 1, 1);
    EXPECT_EQ(changedPixels(before), 1);
    EXPECT_FALSE(isBackground(5, 5));

    before = snapshot();
    root.drawRect(20, 20, 4, 3);
    // 4 x 3 is 12 pixels, less the 2 inside.
    EXPECT_EQ(changedPixels(before), 10);
    EXPECT_TRUE(isBackground(21, 21));
    EXPECT_TRUE(isBackground(22, 21));

    before = snapshot();
    root.drawRect(40, 40, 0, 5);
    EXPECT_EQ(changedPixels(before), 0);
}

TEST_F(CanvasTest, RoundRectWithRadiusZeroIsARect)
{
    root.drawRect(10, 10, 30, 20);
    const auto rect = snapshot();
    display->clear(Background);
    root.drawRoundRect(10, 10, 30, 20, 0);
    // Compares with the snapshot of the plain rectangle, so 0 means the two pictures are
    // identical.
    EXPECT_EQ(changedPixels(rect), 0);
}

TEST_F(CanvasTest, RoundRectCornersFollowTheMidpointCircle)
{
    root.drawRoundRect(10, 10, 30, 20, 4);
    EXPECT_TRUE(isBackground(10, 10));  // the corner itself is cut
    EXPECT_FALSE(isBackground(14, 10)); // the top edge starts at x + r
    EXPECT_FALSE(isBackground(10, 14)); // the left edge starts at y + r
    EXPECT_FALSE(isBackground(11, 12)); // on the arc
    // The last column is 10 + 30 - 1 = 39 and the last row 10 + 20 - 1 = 29; the right edge ends r
    // rows above that.
    EXPECT_FALSE(isBackground(39, 29 - 4));
    EXPECT_TRUE(isBackground(39, 29));
}

TEST_F(CanvasTest, CircleOfRadiusZeroIsOneOpaquePixel)
{
    const auto before = snapshot();
    root.drawCircle(50, 50, 0);
    EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
    EXPECT_EQ(changedPixels(before), 1); // the neighbours get alpha 0
}

TEST_F(CanvasTest, CircleOutlinePixelsFollowTheSquareRoots)
{
    drawColor = 0xFF0000FF; // red; the outline ignores drawColor's alpha anyway
    display->clear(0);
    // At offset i from the centre the outline lies at s = sqrt(25 - i * i). The whole part of s
    // picks the inner pixel, and the fraction sets how the opacity is split with the next one out.
    root.drawCircle(100, 100, 5);
    // i = 0: s = 5 exactly: inner pixel opaque, outer alpha 0.
    EXPECT_EQ(red(100, 95), 255);
    EXPECT_EQ(red(105, 100), 255);
    EXPECT_EQ(red(100, 94), 0);
    // i = 3: s = 4.
    EXPECT_EQ(red(103, 104), 255);
    EXPECT_EQ(red(97, 96), 255);
    // i = 1: s = 4.899, inner 255 - 229, outer 229.
    EXPECT_EQ(red(101, 104), 26);
    EXPECT_EQ(red(101, 105), 229);
    EXPECT_EQ(red(100, 100), 0); // the centre stays empty
}

TEST_F(CanvasTest, FilledCircleIsSolidAndSymmetric)
{
    display->clear(0);
    root.fillCircle(100, 100, 20);
    for (int d = 0; d <= 13; ++d) {
        EXPECT_EQ(red(100 + d, 100 + d), 255) << d; // inside r/√2
    }
    EXPECT_EQ(red(100, 80), 255);
    EXPECT_EQ(red(120, 100), 255);
    EXPECT_EQ(red(100, 78), 0);
    // The rows mirror about y = 100, so row 75 is compared with row 125, and the range reaches 5
    // pixels beyond the circle on each side.
    for (int y = 75; y <= 125; ++y)
        for (int d = 0; d <= 25; ++d) {
            ASSERT_EQ(red(100 - d, y), red(100 + d, y)) << d << "," << y;
            ASSERT_EQ(red(100 + d, 200 - y), red(100 + d, y)) << d << "," << y;
        }
}

TEST_F(CanvasTest, FilledRoundRectIsSymmetricAndSolidInside)
{
    struct Case
    {
        int w, h, r;
    } cases[] = {{60, 40, 10}, {61, 41, 7}, {30, 30, 15}, {12, 40, 10}, {13, 40, 10}, {40, 12, 20}};
    for (const Case& c : cases) {
        display->clear(0);
        root.fillRoundRect(100, 100, c.w, c.h, c.r);
        // The radius is limited by half the height but not by the width: 40 x 12 with 20 gives 6,
        // while 12 x 40 keeps 10 and its corners overlap.
        const int r = std::min(c.r, c.h / 2);
        // The middle of the top row is expected to be nearly full only where the corners do not
        // overlap.
        if (2 * r <= c.w) {
            EXPECT_GE(red(100 + c.w / 2, 100), 200) << c.w << "x" << c.h;
        }
        EXPECT_GE(red(100, 100 + c.h / 2), 200) << c.w << "x" << c.h;
        EXPECT_EQ(red(100 + c.w / 2, 100 + c.h / 2), 255) << c.w << "x" << c.h;
        EXPECT_EQ(red(99, 100 + c.h / 2), 0);
        EXPECT_EQ(red(100 + c.w, 100 + c.h / 2), 0);
        EXPECT_EQ(red(100 + c.w / 2, 100 + c.h), 0);
        EXPECT_EQ(red(100 + c.w / 2, 99), 0);
        if (r >= 3) {
            EXPECT_LT(red(100, 100), 255) << "corner not rounded";
        }
        // Scans a margin of 10 pixels around the shape, so stray pixels outside it would break the
        // symmetry too.
        for (int y = 90; y < 100 + c.h + 10; ++y)
            for (int x = 90; x < 100 + c.w + 10; ++x) {
                // For a width of 60 this is 259 - x, which pairs column 100 with column 159.
                const int mirrorX = 2 * 100 + c.w - 1 - x;
                const int mirrorY = 2 * 100 + c.h - 1 - y;
                // Overlapping corners of an odd excess may differ by one pixel
                // column in the middle.
                if (2 * r > c.w && (2 * r - c.w) % 2 == 1)
                    continue;
                ASSERT_EQ(red(x, y), red(mirrorX, y)) << c.w << "x" << c.h << " " << x << "," << y;
                ASSERT_EQ(red(x, y), red(x, mirrorY)) << c.w << "x" << c.h << " " << x << "," << y;
            }
    }
}

TEST_F(CanvasTest, SmoothLineSplitsCoverageBetweenTwoPixels)
{
    display->clear(0);
    // The line falls half a pixel per column. At x = 11 it lies midway between two rows: the lower
    // gets 127 and the upper the remaining 128, so the pair adds up to 255.
    root.drawSmoothLine(10, 10, 20, 15, 1);
    EXPECT_EQ(red(10, 10), 255);
    EXPECT_EQ(red(10, 11), 0);
    EXPECT_EQ(red(11, 10), 128); // f = (32768 * 255) >> 16 = 127
    EXPECT_EQ(red(11, 11), 127);
    EXPECT_EQ(red(20, 15), 255);

    display->clear(0);
    root.drawSmoothLine(50, 50, 52, 60, 3); // steep: runs go right
    EXPECT_EQ(red(50, 50), 255);
    EXPECT_EQ(red(51, 50), 255);
    EXPECT_EQ(red(52, 50), 255);
    EXPECT_EQ(red(53, 50), 0);
}

TEST_F(CanvasTest, GrayedMonoBitmapDrawsACheckerboard)
{
    // All bits are set, so any gap in the result comes from the grayed mode.
    const uint8_t bits[2] = {0xFF, 0xFF};
    root.drawMonoBitmap(bits, 10, 20, 8, 2, Canvas::MonoGrayed);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(isBackground(10 + x, 20), x % 2 == 1) << x;
        EXPECT_EQ(isBackground(10 + x, 21), x % 2 == 0) << x;
    }
}

TEST_F(CanvasTest, MonoBitmapRowsArePaddedToBytes)
{
    // Bits 0x80, 0x40 set columns 0 and 9 of the first row; 0x00, 0x80 set column 8 of the second.
    // Rows packed without padding would put that last pixel elsewhere.
    const uint8_t bits[4] = {0x80, 0x40, 0x00, 0x80}; // 10 x 2: rows of 2 bytes
    const auto before = snapshot();
    root.drawMonoBitmap(bits, 0, 0, 10, 2, 0);
    EXPECT_FALSE(isBackground(0, 0));
    EXPECT_FALSE(isBackground(9, 0));
    EXPECT_FALSE(isBackground(8, 1));
    EXPECT_EQ(changedPixels(before), 3);
}

TEST_F(CanvasTest, ImageAlphaBlendsColourImagesButNotMonoOnes)
{
    display->clear(0);
    Canvas widget(&root);
    widget.setRect(10, 10, 50, 50);
    const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    // White at alpha 128 over black gives 128, or 0x80, in each channel.
    widget.drawImageAlpha(white, 0, 0, 1, 1, 128, 24);
    EXPECT_EQ(pixel(10, 10), 0x808080u);
    const uint8_t bit[1] = {0x80};
    drawColor = 0xFF00FF00;
    // The alpha of 10 is ignored for a mono image: the pixel comes out in full drawColor.
    widget.drawImageAlpha(bit, 1, 0, 1, 1, 10, 1);
    EXPECT_EQ(pixel(11, 10), 0x00FF00u);
}

TEST_F(CanvasTest, ImageWithNullPixelsIsAFill)
{
    Canvas widget(&root);
    widget.setRect(10, 10, 50, 50);
    const auto before = snapshot();
    // With no pixels to read, the 4 x 5 area is filled, 20 pixels starting at (10 + 2, 10 + 3).
    widget.drawImage(nullptr, 2, 3, 4, 5, 0, 24);
    EXPECT_EQ(changedPixels(before), 20);
    EXPECT_FALSE(isBackground(12, 13));
}

TEST_F(CanvasTest, BlitShowsTheVisiblePartOfTheImage)
{
    // A 4 x 4 mask whose pixel values are 16 * (row * 4 + column) + 15.
    uint8_t mask[16];
    // The values run from 15 to 255 and are all different, so the red channel tells which mask
    // pixel was drawn.
    for (int i = 0; i < 16; ++i)
        mask[i] = uint8_t(16 * i + 15);
    display->clear(0);
    Canvas widget(&root);
    widget.setRect(10, 10, 2, 2);
    // The image starts one pixel left of and above the clip, so the first visible pixel is row 1,
    // column 1. That is index 5 with value 95, and (11, 11) shows index 10 with value 175.
    widget.blit(mask, 9, 9, 4, 4, 255, 8);
    EXPECT_EQ(red(10, 10), 16 * 5 + 15);
    EXPECT_EQ(red(11, 11), 16 * 10 + 15);
    EXPECT_EQ(red(9, 9), 0);
    EXPECT_EQ(red(12, 12), 0);
}

} // namespace
