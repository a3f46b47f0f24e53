/*
 * Checks how a canvas draws numbers and text by comparing screen pixels instead of glyph data. The
 * number and decoding tests go through one helper that draws twice at (20, 30), with a clear
 * between, and expects no pixel to differ. The clipping tests take a snapshot first and then count
 * the pixels changed by text at or across the edges of a child canvas.
 */
#include "CanvasTestSupport.h"

#include "graphics/Font.h"
#include "platform/FirmwareHeap.h"
#include "platform/String.h"

namespace {

class CanvasTextTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // The heap must exist before the font, since the engine's faces live in it.
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        CanvasFixture::SetUp();
        ASSERT_GT(fontHeight(FONT_NORMAL), 0);
    }

    // Draws with `draw`, clears, draws `text` at the same place and tells
    // whether both gave the same pixels.
    template <class Draw> bool drawsLikeText(Draw draw, const char* text)
    {
        display->clear(Background);
        draw();
        const auto drawn = snapshot();
        display->clear(Background);
        root.drawText(20, 30, text, FONT_NORMAL);
        return changedPixels(drawn) == 0;
    }
};

TEST_F(CanvasTextTest, NumbersDrawLikeTheirDigits)
{
    String suffix("V");
    EXPECT_TRUE(drawsLikeText([&] { root.drawNumber(0, 20, 30, FONT_NORMAL, &suffix); }, "0V"));
    EXPECT_TRUE(drawsLikeText([&] { root.drawNumber(-7, 20, 30, FONT_NORMAL, nullptr); }, "-7"));
    EXPECT_TRUE(drawsLikeText([&] { root.drawNumber(1000000000, 20, 30, FONT_NORMAL, nullptr); },
                              "1000000000"));
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from simply
    // negating the value.
    EXPECT_TRUE(drawsLikeText([&] { root.drawNumber(INT32_MIN, 20, 30, FONT_NORMAL, nullptr); },
                              "-2147483648"));
    EXPECT_TRUE(drawsLikeText([&] { root.drawNumber(305, 20, 30, FONT_NORMAL, nullptr); }, "305"));
}

TEST_F(CanvasTextTest, TextIsCulledPerLine)
{
    Canvas widget(&root);
    widget.setRect(100, 100, 80, 40);
    const auto before = snapshot();
    widget.drawText(180, 110, "Hello", FONT_NORMAL); // x = clip x + clip width
    // Ends at row 99, just above the clip; the next call starts at 140 = 100 + 40, the first row
    // below it.
    widget.drawText(100, 100 - fontHeight(FONT_NORMAL), "Hello", FONT_NORMAL);
    widget.drawText(100, 140, "Hello", FONT_NORMAL);
    EXPECT_EQ(changedPixels(before), 0);
    // The last row of a line with descenders reaches into the clip.
    widget.drawText(100, 101 - fontHeight(FONT_NORMAL), "gjpqy", FONT_NORMAL);
    EXPECT_GT(changedPixels(before), 0);
}

TEST_F(CanvasTextTest, LongTextIsCutAtTheClip)
{
    Canvas widget(&root);
    widget.setRect(100, 100, 40, 40);
    const auto before = snapshot();
    widget.drawText(105, 105, "Wide text running far", FONT_NORMAL);
    EXPECT_GT(changedPixels(before), 0);
    EXPECT_EQ(changedOutside(before, 100, 100, 40, 40), 0);
}

TEST_F(CanvasTextTest, DecodingStopsAtAnInvalidSequence)
{
    EXPECT_TRUE(drawsLikeText(
        [&] {
            // The literal is split because \xFF would otherwise take the c and d as further hex
            // digits.
            root.drawText(20, 30,
                          "ab\xFF"
                          "cd",
                          FONT_NORMAL);
        },
        "ab"));
}

} // namespace
