/*
 * Checks the drawing functions that scripts call with grid units, 334 to the screen's 480 pixels,
 * and the conversion behind them. A chunk started with print has the fixture's area as its canvas,
 * while one started with run has none and must leave the screen and the colour alone. Results are
 * read back as single pixels or as the box and count of changed pixels, so the display is cleared
 * before a new measurement. The last test compares a whole screen of primitives with a stored
 * picture.
 */
#include "LuaLcdTestSupport.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "lua/LuaGrid.h"
#include "support/GoldenImage.h"

#include "lua.hpp"

namespace {

// Exact values are fixed in both directions because the positions and sizes expected in the other
// tests rest on them.
TEST(LuaGridTest, MapsUnitsToPixelsAndMeasurementsBack)
{
    // One row serves both directions: the first loop goes from units to pixels and the second from
    // pixels to units.
    struct Mapping
    {
        int32_t units;
        int32_t pixels;
    };
    // The last unit, 333, lands on the last pixel, 479. Negative values do not mirror positive
    // ones: 10 gives 14, but -10 gives -13.
    for (const Mapping& m : {Mapping{0, 0},
                             {1, 1},
                             {10, 14},
                             {50, 72},
                             {100, 144},
                             {333, 479},
                             {334, 480},
                             {-10, -13}})
        EXPECT_EQ(luaUnitsToPixels(m.units), m.pixels) << m.units;
    // Only the listed pairs are converted back; 100 pixels fall on unit 70.
    for (const Mapping& m : {Mapping{70, 100}, {334, 480}, {0, 0}, {1, 1}})
        EXPECT_EQ(pixelsToLuaUnits(m.pixels), m.units) << m.pixels;
    // The float version keeps the fraction that the integer one drops: 144.25 against 144.
    EXPECT_FLOAT_EQ(luaUnitsToPixelsFloat(100.0f), 144.25f);
    // Far-off values stay far off instead of wrapping around.
    EXPECT_GT(luaUnitsToPixels(INT32_MAX), 480);
    EXPECT_LT(luaUnitsToPixels(INT32_MIN), 0);
    EXPECT_GT(pixelsToLuaUnits(INT32_MAX), 334);
}

// Points are placed relative to the area and clipped to it, and without a colour being set they
// are white.
TEST_F(LuaLcdTest, PointsLandOnTheMappedPixelsOfTheCanvas)
{
    ASSERT_EQ(print("lcd.drawPoint(333, 333)"), "");
    EXPECT_EQ(pixel(479, 479), White);
    EXPECT_EQ(drawnPixels().count, 1);

    display->clear(0xFF000000 | Background);
    area.setRect(20, 40, 300, 200);
    ASSERT_EQ(print("lcd.setColor(255, 0, 0) lcd.drawPoint(0, 0) lcd.drawPoint(300, 0)"), "");
    // Colours are read back with red in the lowest byte, so red is 0x0000FF.
    EXPECT_EQ(pixel(20, 40), 0x0000FFu);
    // P(300) = 431 lies beyond the 300-pixel area: clipped.
    EXPECT_EQ(drawnPixels().count, 1);
}

// Without a canvas even the unknown icon ':nothing' raises no error, although inside a callback
// such a name does.
TEST_F(LuaLcdTest, DrawingOutsideAPrintCallbackDoesNothing)
{
    const char* everything = R"(
        lcd.setColor(255, 0, 0)
        lcd.drawPoint(10, 10) lcd.drawLine(0, 0, 100, 100) lcd.drawText(10, 10, 'x')
        lcd.drawNumber(10, 10, 5) lcd.drawRectangle(0, 0, 50, 50) lcd.drawFilledRectangle(0, 0, 50, 50)
        lcd.drawCircle(50, 50, 10) lcd.drawEllipse(50, 50, 20, 10) lcd.drawImage(0, 0, ':nothing')
        lcd.setClipping(0, 0, 10, 10) lcd.resetClipping()
        local r = lcd.renderer() r:addPoint(0, 0) r:addPoint(50, 50) r:addPoint(0, 50)
        r:renderPolygon() r:renderPolyline(3)
        _count = select('#', lcd.drawPoint(1, 1)))";
    EXPECT_EQ(run(everything), "");
    EXPECT_EQ(drawnPixels().count, 0);
    // The setColor call at the start was ignored as well, so the colour is still opaque white.
    EXPECT_EQ(drawColor, 0xFFFFFFFFu);
    // The count was stored in a global by the earlier chunk; 0 means that drawPoint returns no
    // value, not even nil.
    EXPECT_EQ(eval("return _count"), "0");
}

// The colour is stored as alpha, blue, green, red from the highest byte down, and alpha is 255
// unless a fourth value is given.
TEST_F(LuaLcdTest, ColourChannelsWrapAndFormTheDrawingColour)
{
    // Only the low eight bits of a channel count, so 0x112 becomes 0x12.
    ASSERT_EQ(print("lcd.setColor(0x112, 0x34, 0x56)"), "");
    EXPECT_EQ(drawColor, 0xFF563412u);
    ASSERT_EQ(print("lcd.setColor(1, 2, 3, 128)"), "");
    EXPECT_EQ(drawColor, 0x80030201u);
    // The three channels come back in the order red, green, blue, which means from the lowest byte
    // of the theme colour upwards.
    EXPECT_EQ(eval("return table.concat({lcd.getBgColor()}, ',')"),
              std::to_string(themeColor(ColourBackground) & 0xFF) + "," +
                  std::to_string((themeColor(ColourBackground) >> 8) & 0xFF) + "," +
                  std::to_string((themeColor(ColourBackground) >> 16) & 0xFF));
    EXPECT_EQ(eval("return select('#', lcd.getFgColor())"), "3");
}

// The expected values are measured in pixels in C++ and then converted, so the test does not
// depend on the font's actual metrics.
TEST_F(LuaLcdTest, TextMeasurementsReturnGridUnits)
{
    checkHeapReturned = false;
    Font engineStarter(FONT_NORMAL);
    const int width = textWidth(FONT_BOLD, "Hello world");
    // A width of 0 would let the comparisons below pass without measuring anything.
    ASSERT_GT(width, 0);
    EXPECT_EQ(eval("return lcd.getTextWidth(FONT_BOLD, 'Hello world')"),
              std::to_string(pixelsToLuaUnits(width)));
    // The third argument limits how much of the text is measured: 3 leaves 'Hel'.
    EXPECT_EQ(eval("return lcd.getTextWidth(FONT_BOLD, 'Hello world', 3)"),
              std::to_string(pixelsToLuaUnits(textWidth(FONT_BOLD, "Hel"))));
    EXPECT_EQ(eval("return lcd.getTextHeight(FONT_NORMAL)"),
              std::to_string(pixelsToLuaUnits(fontHeight(FONT_NORMAL))));
}

// Sizes of zero or below, and a negative fifth argument to drawRectangle, are accepted silently.
TEST_F(LuaLcdTest, RectanglesWithoutAreaDrawNothing)
{
    for (const char* chunk :
         {"lcd.drawRectangle(10, 10, 0, 20)", "lcd.drawRectangle(10, 10, 20, 0)",
          "lcd.drawRectangle(10, 10, -5, 20)", "lcd.drawRectangle(10, 10, 20, 20, -3)",
          "lcd.drawFilledRectangle(10, 10, 0, 20)", "lcd.drawFilledRectangle(10, 10, 20, -1)",
          "lcd.drawCircle(50, 50, 0)", "lcd.drawCircle(50, 50, -4)",
          "lcd.drawEllipse(50, 50, 0, 10)", "lcd.drawEllipse(50, 50, 10, -1)"}) {
        ASSERT_EQ(print(chunk), "") << chunk;
        EXPECT_EQ(drawnPixels().count, 0) << chunk;
    }
    ASSERT_EQ(print("lcd.drawRectangle(10, 10, 20, 20)"), "");
    const Box outline = drawnPixels();
    EXPECT_EQ(outline.left, 14);
    EXPECT_EQ(outline.top, 14);
    EXPECT_EQ(outline.width(), 29);
    // An outline one pixel wide has 4 * 29 pixels less the four corners counted twice, which is
    // 112.
    EXPECT_EQ(outline.count, 4 * 29 - 4);
    EXPECT_TRUE(isBackground(28, 28));
}

// The coordinates are the two ends of the 32-bit integer range, where adding a size to a position
// would overflow unless it is limited first.
TEST_F(LuaLcdTest, ExtremeValuesDrawOnlyWhatTheScreenShows)
{
    ASSERT_EQ(print(R"(
        local big, small = 2147483647, -2147483648
        lcd.drawLine(small, 10, big, 20)
        lcd.drawRectangle(small, small, big, big, big)
        lcd.drawFilledRectangle(big, big, big, big)
        lcd.drawEllipse(big, 0, big, big)
        lcd.drawPoint(small, big)
        lcd.setClipping(small, small, big, big) lcd.resetClipping()
        lcd.drawCircle(167, 167, big))"),
              "");
    // The last disc covers the whole screen.
    EXPECT_EQ(drawnPixels().count, DisplayDriver::Width * DisplayDriver::Height);
}

// The fifth argument is the opacity, with 255 as solid.
TEST_F(LuaLcdTest, FilledRectangleTakesTheOpacity)
{
    ASSERT_EQ(print("lcd.setColor(255, 255, 255) lcd.drawFilledRectangle(0, 0, 10, 10, 128)"), "");
    const Box box = drawnPixels();
    EXPECT_EQ(box.count, 14 * 14);
    const uint32_t red = pixel(5, 5) & 0xFF;
    // White at 128 of 255 contributes 0x80 by itself and the dark background adds a little more.
    // Solid white would give 0xFF, far above the upper limit.
    EXPECT_GT(red, 0x80u);
    EXPECT_LT(red, 0xA0u);
}

// Despite its plain name, drawCircle fills the shape, whereas drawEllipse draws only an outline.
TEST_F(LuaLcdTest, CircleIsAFilledDisc)
{
    ASSERT_EQ(print("lcd.drawCircle(100, 100, 20)"), "");
    const int centre = luaUnitsToPixels(100);
    const int radius = luaUnitsToPixels(20);
    // Samples the centre, the middle and a point just inside the rim; the next check looks just
    // outside it.
    for (int d : {0, radius / 2, radius - 3})
        EXPECT_EQ(pixel(centre + d, centre), White) << d;
    EXPECT_TRUE(isBackground(centre + radius + 2, centre));
    const Box disc = drawnPixels();
    EXPECT_NEAR(disc.width(), 2 * radius + 1, 2);
    // The pixel count must lie within 5 percent of pi times the radius squared, which a ring or a
    // square would miss.
    EXPECT_NEAR(disc.count, 3.14159 * radius * radius, 0.05 * disc.count);
}

TEST_F(LuaLcdTest, EllipseIsThirtySegmentsThroughTheGridPoints)
{
    ASSERT_EQ(print("lcd.drawEllipse(167, 167, 100, 50)"), "");
    const Box outline = drawnPixels();
    // From x - rx to x + rx and (segment corners at 12-degree steps) from
    // y - round(sin(84 deg) * 50) to y + that.
    EXPECT_NEAR(outline.left, luaUnitsToPixels(67), 1);
    EXPECT_NEAR(outline.right, luaUnitsToPixels(267), 1);
    // No corner lies exactly at the top: sin(84 deg) * 50 is about 49.7, which rounds to 50, so
    // the flat top segment still reaches the full height.
    EXPECT_NEAR(outline.top, luaUnitsToPixels(167 - 50), 1);
    EXPECT_NEAR(outline.bottom, luaUnitsToPixels(167 + 50), 1);
    EXPECT_TRUE(isBackground(luaUnitsToPixels(167), luaUnitsToPixels(167)));
    EXPECT_NE(pixel(luaUnitsToPixels(267), luaUnitsToPixels(167)), Background);
    // An outline, not a fill.
    EXPECT_LT(outline.count, 3 * (outline.width() + outline.height()));
}

// A clip box also becomes the origin for later drawing, until it is reset or the callback ends.
TEST_F(LuaLcdTest, SetClippingMovesTheOriginAndClips)
{
    area.setRect(0, 40, 480, 440);
    ASSERT_EQ(print(R"(
        lcd.setClipping(10, 10, 50, 50)
        lcd.drawPoint(0, 0)
        lcd.drawFilledRectangle(0, 0, 334, 334, 255))"),
              "");
    const Box clipped = drawnPixels();
    // The origin is 10 units, or 14 pixels, into an area that begins at row 40. The fill asks for
    // the whole screen but keeps only the 72 x 72 box, which also contains the point.
    EXPECT_EQ(clipped.left, 14);
    EXPECT_EQ(clipped.top, 40 + 14);
    EXPECT_EQ(clipped.width(), 72);
    EXPECT_EQ(clipped.height(), 72);
    EXPECT_EQ(clipped.count, 72 * 72);

    display->clear(0xFF000000 | Background);
    // After the reset, the point at 0, 0 is back in the corner of the area.
    ASSERT_EQ(print("lcd.setClipping(10, 10, 50, 50) lcd.resetClipping() lcd.drawPoint(0, 0)"), "");
    EXPECT_EQ(pixel(0, 40), White);
    EXPECT_EQ(drawnPixels().count, 1);

    // On the area itself: the area keeps its place, and the next callback
    // starts unclipped.
    display->clear(0xFF000000 | Background);
    {
        // Makes the area the canvas for this block only, so that run can draw here as print does.
        lua_runtime::ScopedLuaCanvas scope(&area);
        ASSERT_EQ(run("lcd.setClipping(10, 10, 50, 50) lcd.setClipping(20, 0, 50, 50) "
                      "lcd.drawPoint(0, 0)"),
                  "");
    }
    EXPECT_EQ(area.offsetY(), 40);
    // The second box replaces the first instead of nesting in it: the point is at 20 units and not
    // at 30, and its row is that of the area.
    EXPECT_EQ(pixel(luaUnitsToPixels(20), 40), White);
    ASSERT_EQ(print("lcd.drawPoint(0, 0)"), "");
    EXPECT_EQ(pixel(0, 40), White);
    // The display was not cleared in between, so the points of both callbacks are counted.
    EXPECT_EQ(drawnPixels().count, 2);
    EXPECT_EQ(lua_runtime::luaCanvas(), nullptr);
}

// Every primitive once, in several colours, on the whole screen.
TEST_F(LuaLcdTest, AllPrimitivesGolden)
{
    checkHeapReturned = false;
    Font engineStarter(FONT_NORMAL);
    // The second filled rectangle overlaps the first between x 220 and 250, so the stored picture
    // also covers blending. The renderer is reset between polygon and polyline to keep their
    // points apart, and the 40 x 30 image is filled before it is drawn.
    ASSERT_EQ(print(R"(
        lcd.setColor(255, 255, 255)
        lcd.drawText(10, 8, 'lcd 334 x 334', FONT_BOLD)
        lcd.drawNumber(250, 8, -1234)
        lcd.setColor(255, 80, 80)
        lcd.drawLine(10, 40, 320, 40)
        lcd.drawLine(10, 50, 320, 90)
        lcd.drawRectangle(10, 100, 80, 50)
        lcd.drawRectangle(100, 100, 80, 50, 10)
        lcd.setColor(80, 200, 80)
        lcd.drawFilledRectangle(190, 100, 60, 50)
        lcd.drawFilledRectangle(220, 120, 60, 50, 120)
        lcd.setColor(80, 160, 255)
        lcd.drawCircle(40, 200, 25)
        lcd.drawEllipse(130, 200, 50, 25)
        for x = 200, 320, 6 do lcd.drawPoint(x, 200) end
        lcd.drawImage(200, 180, ':ok')
        lcd.setColor(255, 200, 0)
        local r = lcd.renderer()
        for _, p in ipairs({{20, 320}, {60, 240}, {100, 320}}) do r:addPoint(p[1], p[2]) end
        r:renderPolygon(0.8)
        r:reset()
        for _, p in ipairs({{120, 320}, {160, 250}, {200, 300}, {240, 240}}) do r:addPoint(p[1], p[2]) end
        r:renderPolyline(4)
        local img = lcd.createImage(40, 30)
        local ir = lcd.renderer(img)
        lcd.setColor(200, 0, 200)
        for _, p in ipairs({{0, 0}, {40, 0}, {40, 30}, {0, 30}}) do ir:addPoint(p[1], p[2]) end
        ir:renderPolygon()
        lcd.drawImage(270, 260, img))"),
              "");
    display->present();
    // Any change to how a primitive, a font or the icon is drawn shows up here, even where the
    // measurements above still hold.
    EXPECT_TRUE(matchesGoldenScreen("lua_lcd_primitives"));
}

} // namespace
