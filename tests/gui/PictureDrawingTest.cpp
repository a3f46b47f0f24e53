/*
 * Draws layered icons, the logo and series swatches, then compares pixels with glyphs placed by
 * hand, with expected bounds or with a stored image. The second half checks the skipping of
 * repeated frames: a parameterised fixture draws the same call on the tested display and on a
 * reference one and compares their front buffers. Both halves depend on the globals drawColor and
 * displayDriver, which the drawing calls read or change, so they are set again before each use
 * that relies on them.
 */
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/BuiltinPictures.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/PictureDrawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace widget_test;

constexpr int Size = 32;

// Adds pixel capture and a hand-made layer to the display fixture, so a test can draw something
// twice, by the code and by its parts, and compare the results.
class PictureDrawingTest : public DisplayFixture
{
protected:
    // Copies the rectangle row by row, so two captures are equal only if they have the same size
    // and pixels in the same places.
    std::vector<uint32_t> area(int x0, int y0, int w, int h) const
    {
        std::vector<uint32_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                out.push_back(pixel(x, y));
        return out;
    }
    // Opaque black; pixel() reads it back as 0 without the alpha byte, which is why the tests
    // treat 0 as untouched.
    void clear() { display->clear(0xFF000000); }
    // One glyph of the icon font drawn as a layer would be.
    void glyphAt(uint32_t code, int pixelSize, int x, int y, uint32_t colour)
    {
        const Glyph glyph = loadGlyph(code, FONT_FACE_ICONS, pixelSize);
        // A failed assertion leaves this helper but not the calling test, which then goes on to
        // fail at its comparison.
        ASSERT_NE(glyph.pixels, nullptr) << code;
        drawColor = colour;
        // x and y name the layer's origin; the glyph's own bearing and top offset move its bitmap
        // from there, so callers can pass plain layer positions.
        screen.drawImageAlpha(glyph.pixels, x + glyph.leftBearing, y - glyph.topOffset, glyph.width,
                              glyph.height, 255, 8);
    }
};

TEST_F(PictureDrawingTest, ModelIconLayersFollowTheTable)
{
    clear();
    drawLayeredIcon(1, screen, 50, 60, Size, false);
    // The captured area starts 10 pixels left of and above the icon and is larger than it, so
    // layers that stray outside are compared too.
    const auto drawn = area(40, 50, 60, 60);
    clear();
    // Tile at size 32, free 0; symbol at 19, free 13: (6, 2); shadow at 16, free 16: (8, 13).
    glyphAt(0x2, 32, 50, 60, 0xFF035AFF);
    // The horizontal offset is half the free space rounded down, 13 / 2 = 6, so x is 50 + 6 = 56;
    // y is 60 + 2 = 62. Layers must follow in this order because later ones blend over earlier
    // ones.
    glyphAt(0x3, 19, 56, 62, 0xFFFFFFFF);
    glyphAt(0x4, 16, 58, 73, 0xA0FFFFFF);
    EXPECT_EQ(drawn, area(40, 50, 60, 60));
    // Drawing leaves drawColor at the last layer's colour. Callers can observe this, so it has to
    // hold for skipped icons as well.
    EXPECT_EQ(drawColor, 0xA0FFFFFFu);
}

TEST_F(PictureDrawingTest, ThemeColouredLayers)
{
    clear();
    drawLayeredIcon(15, screen, 100, 100, 40, true);
    const auto drawn = area(90, 80, 60, 80);
    clear();
    // Shackle: size 22, free 18, y = -260 * 18 / 1000 + 9 = 5; body: 34, free 6, y = 10 + 3.
    glyphAt(0x12, 22, 109, 105, 0x66000000 | (themeColor(ColourForeground) & 0xFFFFFF));
    // Half of the free 6 gives x = 103. For the shackle before it, -260 * 18 / 1000 truncates to
    // -4, and adding 9 gives the 5 in y = 105.
    glyphAt(0x11, 34, 103, 113, themeColor(ColourAlert) | 0xFF000000);
    EXPECT_EQ(drawn, area(90, 80, 60, 80));
}

TEST_F(PictureDrawingTest, NumbersOutsideTheTableDrawNothing)
{
    clear();
    const auto blank = area(0, 0, 120, 120);
    // Covers zero, a negative number and two that are too large. An icon of size 100 at (10, 10)
    // would fall inside the 120 by 120 area compared.
    for (int32_t number : {0, 20, -1, 1000})
        drawLayeredIcon(number, screen, 10, 10, 100, false);
    EXPECT_EQ(area(0, 0, 120, 120), blank);
}

TEST_F(PictureDrawingTest, LogoCoversItsBox)
{
    const ImageData& logo = builtinPicture(BuiltinPicture::Logo);
    ASSERT_EQ(logo.width(), 218);
    ASSERT_EQ(logo.height(), 53);
    ASSERT_EQ(logo.bitsPerPixel(), 32);
    clear();
    drawLogo(screen, 242, 45);
    // The bounds start inverted and close in on pixels that differ from black. If nothing were
    // drawn, the four edge checks would still pass, and the two span checks at the end would fail.
    int left = 480, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            if (pixel(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 242);
    // The picture is 218 wide, so its last column is 242 + 217 = 459. Its rows begin 10 below the
    // y passed, at 55, and end at 55 + 52 = 107.
    EXPECT_LE(right, 459);
    EXPECT_GE(top, 55);
    EXPECT_LE(bottom, 107);
    EXPECT_GT(right - left, 190); // the drawing spans most of the box
    EXPECT_GT(bottom - top, 45);
}

TEST_F(PictureDrawingTest, SeriesSwatchesFillTheMiddleHalf)
{
    for (int series = 0; series < 3; ++series) {
        clear();
        Canvas box(&screen);
        box.setRect(10, 20, 40, 20);
        paintSeriesSwatch(series, box);
        const uint32_t colour = seriesColour(series) & 0xFFFFFF;
        // A height of 20 leaves a quarter, 5 rows, free at the top and bottom: rows 25 to 34 are
        // filled across the full width, while 24 and 35 stay black.
        EXPECT_EQ(pixel(10, 25), colour);
        EXPECT_EQ(pixel(49, 34), colour);
        EXPECT_EQ(pixel(10, 24), 0u);
        EXPECT_EQ(pixel(10, 35), 0u);
    }
    // The first series has one colour for a black background and another for any other, so the
    // expected value is chosen from the current theme.
    EXPECT_EQ(seriesColour(0),
              themeColor(ColourBackground) == 0xFF000000 ? 0xFF53C800u : 0xFF00581Bu);
    clear();
    Canvas flat(&screen);
    // Half of a height of 1 rounds down to 0 rows, so nothing may be painted.
    flat.setRect(10, 20, 40, 1);
    paintSeriesSwatch(0, flat);
    EXPECT_EQ(pixel(10, 20), 0u);
}

TEST_F(PictureDrawingTest, IconsAndLogoMatchGolden)
{
    display->clear(0xFF000000 | themeColor(ColourBackground));
    for (int32_t n = 1; n < LayeredIconCount; ++n) {
        // Ten icons to a row at a pitch of 46: number 11 starts the second row at x = 10, y = 56.
        // The ground is 44 wide, which leaves 2 pixels between neighbours.
        const int x = 10 + (n - 1) % 10 * 46;
        const int y = 10 + (n - 1) / 10 * 46;
        // Set in each round because drawLayeredIcon changes drawColor, and the next ground would
        // otherwise take the last icon's colour.
        drawColor = 0xFF404040;
        screen.fillRect(x - 2, y - 2, 44, 44); // dark ground for the white icons
        drawLayeredIcon(n, screen, x, y, 40, false);
    }
    drawLogo(screen, 10, 100);
    drawLogo(screen, 242, 100);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("layered_icons_and_logo", 0, 0, 480, 170));
}

// Icons and the logo in a frame that repeats the last one are skipped: a
// change of anything they read draws them again, and a skipped icon leaves
// drawColor as a drawn one does. A reference display draws every call.
struct RepeatCase
{
    const char* name;
    // Variant 0 is the baseline and variant 1 changes one input; the rest of the call stays the
    // same.
    void (*draw)(const Canvas& canvas, int variant);
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const RepeatCase& repeatCase, std::ostream* out)
{
    *out << repeatCase.name;
}

const RepeatCase RepeatCases[] = {
    {"IconNumber", [](const Canvas& c, int v) { drawLayeredIcon(2 + v, c, 30, 40, 40, false); }},
    {"IconPlace", [](const Canvas& c, int v) { drawLayeredIcon(3, c, 30 + v, 40, 40, false); }},
    {"IconSize", [](const Canvas& c, int v) { drawLayeredIcon(3, c, 30, 40, 40 + v, false); }},
    {"IconThemeColour",
     [](const Canvas& c, int v) {
         // Variant 1 draws under another scheme, and scheme 13 is put back afterwards so that the
         // change does not carry over to the next frame or case.
         applyColourScheme(v == 1 ? 22 : 13);
         drawLayeredIcon(15, c, 30, 40, 40, false);
         applyColourScheme(13);
     }},
    {"IconCanvasPlace",
     [](const Canvas& c, int v) {
         Canvas moved(&c);
         moved.setRect(v, 0, 200, 200);
         drawLayeredIcon(4, moved, 30, 40, 40, false);
     }},
    {"IconClip",
     [](const Canvas& c, int v) {
         Canvas cut(&c);
         // The icon spans x 30 to 69, so both widths, 50 and 60, cut through it and the two
         // variants show different parts.
         cut.setRect(0, 0, 50 + 10 * v, 200);
         drawLayeredIcon(5, cut, 30, 40, 40, false);
     }},
    {"LogoPlace", [](const Canvas& c, int v) { drawLogo(c, 20, 30 + v); }},
    {"LogoClip",
     [](const Canvas& c, int v) {
         Canvas cut(&c);
         cut.setRect(0, 0, 100 + 10 * v, 200);
         drawLogo(cut, 20, 30);
     }},
};

class PictureRepeatTest : public PictureDrawingTest,
                          public ::testing::WithParamInterface<RepeatCase>
{
protected:
    // Draws the variant on both displays and returns drawColor after it.
    uint32_t drawFrame(int variant)
    {
        uint32_t colourAfter = 0;
        // The tested display comes last, so displayDriver points to it when the loop ends and not
        // to the reference, which is destroyed before the base fixture.
        for (DisplayDriver* target : {reference.get(), display.get()}) {
            displayDriver = target;
            target->clear(0xFF203040);
            // This request for the back buffer is the one step in which the two displays are
            // treated differently.
            if (target == reference.get())
                target->backBuffer();
            // Starts each draw from the same grey, so the colour returned is the work of this draw
            // and not a remnant of the one before.
            drawColor = 0xFF808080;
            GetParam().draw(screen, variant);
            colourAfter = drawColor;
            target->present();
        }
        return colourAfter;
    }
    std::vector<uint32_t> frontOf(const DisplayDriver& target) const
    {
        std::vector<uint32_t> pixels(PresentedFrame::PixelCount);
        target.withFrontBuffer([&](const uint32_t* front) {
            std::copy(front, front + pixels.size(), pixels.begin());
        });
        return pixels;
    }

    std::unique_ptr<DisplayDriver> reference = std::make_unique<DisplayDriver>();
};

TEST_P(PictureRepeatTest, AChangedInputDrawsAgain)
{
    drawFrame(0); // ends the frame the fixture began
    const uint32_t colourDrawn = drawFrame(0);
    const uint32_t repeated = display->repeatedFrames();
    // The third identical frame must be counted as repeated and still leave the same drawColor as
    // the drawn one.
    EXPECT_EQ(drawFrame(0), colourDrawn);
    EXPECT_EQ(display->repeatedFrames(), repeated + 1);
    const std::vector<uint32_t> first = frontOf(*display);
    EXPECT_EQ(first, frontOf(*reference));
    drawFrame(1);
    EXPECT_EQ(frontOf(*display), frontOf(*reference));
    // Guards the test itself: if both variants looked alike, a wrongly skipped draw would go
    // unnoticed.
    EXPECT_NE(frontOf(*display), first);
    drawFrame(0);
    EXPECT_EQ(frontOf(*display), first);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, PictureRepeatTest, ::testing::ValuesIn(RepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
