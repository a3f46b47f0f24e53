/*
 * Checks how Lua scripts create, load and draw images and how renderers fill and stroke shapes, on
 * the screen or into an image. Chunks started with print draw on the fixture's area, and the tests
 * then measure the box and number of pixels that differ from the background. Globals such as img
 * and r survive from one chunk to the next, so a later step can reuse them. The display is cleared
 * between steps, because the measurement covers everything drawn since the last clear.
 */
#include "LuaLcdTestSupport.h"

#include "graphics/ImageFile.h"
#include "lua/LuaGrid.h"
#include "platform/FirmwareHeap.h"

#include <vector>

#include "lua.hpp"

namespace {

// Red sits in the lowest byte, the order in which pixels are compared and in which writePng takes
// its colour.
constexpr uint32_t PngRed = 0x0000FF;

// The base fixture supplies the display, the drawing area and the pixel checks; this class adds
// only a way to make image files.
class LuaLcdImageTest : public LuaLcdTest
{
protected:
    // A PNG of one colour (0xBBGGRR) in the working folder.
    void writePng(const std::string& name, int width, int height, uint32_t colour)
    {
        std::vector<uint8_t> rgb;
        // Unpacks the colour from its low byte upwards, so 0x0000FF becomes the bytes FF 00 00,
        // which is red in RGB order.
        for (int i = 0; i < width * height; ++i)
            rgb.insert(rgb.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
        uint8_t* png = nullptr;
        size_t size = 0;
        // A failed assertion only leaves this helper, not the calling test, which would then go on
        // without the file.
        ASSERT_EQ(encodeRgbPng(rgb.data(), uint16_t(width), uint16_t(height), &png, &size), 0);
        // The length is passed explicitly because a PNG contains zero bytes, at which a plain C
        // string would end.
        writeFile(name, std::string(reinterpret_cast<char*>(png), size));
        // The encoder hands over the buffer, and it has to go back to the firmware pool.
        heapFree(png, firmwarePool());
    }
};

// Sides from 1 to 720 are accepted: 0, -1 and 721 fail, and the message names the side at fault.
TEST_F(LuaLcdImageTest, CreateImageChecksItsSides)
{
    expectResults({
        {"return lcd.createImage(0, 10)",
         "error: test:1: bad argument #1 to 'createImage' (Width must be a sane value.)"},
        {"return lcd.createImage(721, 10)",
         "error: test:1: bad argument #1 to 'createImage' (Width must be a sane value.)"},
        {"return lcd.createImage(10, 721)",
         "error: test:1: bad argument #2 to 'createImage' (Height must be a sane value.)"},
        {"return lcd.createImage(10, -1)",
         "error: test:1: bad argument #2 to 'createImage' (Height must be a sane value.)"},
        {"local i = lcd.createImage(100, 50) return i.width .. 'x' .. i.height", "100x50"},
        {"local i = lcd.createImage(1, 720) return type(i.data)", "userdata"},
    });
}

// One image pixel takes up one grid unit, so an image of 100 x 50 covers 144 x 72 screen pixels.
TEST_F(LuaLcdImageTest, ImageIsScaledToTheGridAndClippedToItsSize)
{
    writePng("red.png", 100, 50, PngRed);
    ASSERT_EQ(print("img = lcd.loadImage('red.png') lcd.drawImage(10, 20, img)"), "");
    Box box = drawnPixels();
    EXPECT_EQ(box.left, luaUnitsToPixels(10));
    EXPECT_EQ(box.top, luaUnitsToPixels(20));
    EXPECT_EQ(box.width(), 144);
    EXPECT_EQ(box.height(), 72);
    // The count equals the area of the box, so scaling up left no gaps.
    EXPECT_EQ(box.count, 144 * 72);
    EXPECT_TRUE(looksLike(box.left + 70, box.top + 30, PngRed));

    // The table's size limits the box; negative positions keep the offset.
    display->clear(0xFF000000 | Background);
    // The data is still 100 x 50, but the table asks for 50 x 10. Starting at -10 units puts 13
    // pixels off the left edge, so 72 - 13 = 59 columns remain.
    ASSERT_EQ(print("lcd.drawImage(-10, 0, {width = 50, height = 10, data = img.data})"), "");
    box = drawnPixels();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.width(), luaUnitsToPixels(50) + luaUnitsToPixels(-10));
    EXPECT_EQ(box.height(), luaUnitsToPixels(10));

    display->clear(0xFF000000 | Background);
    // An empty or negative size, a width that is not a number, and a last argument of 0 all draw
    // nothing and raise no error.
    for (const char* chunk : {"lcd.drawImage(0, 0, {width = 0, height = 50, data = img.data})",
                              "lcd.drawImage(0, 0, {width = 100, height = -1, data = img.data})",
                              "lcd.drawImage(0, 0, {width = 'x', height = 50, data = img.data})",
                              "lcd.drawImage(0, 0, img, 0)"}) {
        ASSERT_EQ(print(chunk), "") << chunk;
        EXPECT_EQ(drawnPixels().count, 0) << chunk;
    }
}

// In contrast to bad sizes, a bad source raises an error. A renderer is userdata too, so the check
// must look at the kind of userdata and not just at the Lua type.
TEST_F(LuaLcdImageTest, DrawImageRefusesWrongSources)
{
    const auto error = [this](const std::string& chunk) { return print(chunk); };
    EXPECT_EQ(error("lcd.drawImage(0, 0, {width = 1, height = 1, data = 5})"),
              "test:1: bad argument #3 to 'drawImage' (ImageData expected, got number)");
    EXPECT_EQ(error("lcd.drawImage(0, 0, {width = 1, height = 1, data = lcd.renderer()})"),
              "test:1: bad argument #3 to 'drawImage' (ImageData expected, got userdata)");
    EXPECT_EQ(error("lcd.drawImage(0, 0, {width = 1, height = 1})"),
              "test:1: bad argument #3 to 'drawImage' (ImageData expected, got nil)");
    EXPECT_EQ(error("lcd.drawImage(0, 0, 12)"),
              "test:1: bad argument #3 to 'drawImage' (table expected, got number)");
    // The number key is reported ahead of the wrong data value in the same table.
    EXPECT_EQ(error("lcd.drawImage(0, 0, {[1] = 2, data = 0})"),
              "test:1: bad argument #3 to 'drawImage' (image keys must be strings)");
    // A string with a leading colon is looked up as an icon name.
    EXPECT_EQ(error("lcd.drawImage(0, 0, ':noSuchIcon')"), "test:1: Image ':noSuchIcon' not found");
    // None of the refused calls may leave pixels behind.
    EXPECT_EQ(drawnPixels().count, 0);
}

// The position is converted from grid units, 100 to 144, but the icon keeps its own pixel size.
TEST_F(LuaLcdImageTest, IconsAreDrawnUnscaled)
{
    ASSERT_EQ(print("lcd.drawImage(100, 100, ':ok')"), "");
    const Box box = drawnPixels();
    // The icon may have transparent margins, so these are outer limits and not exact edges. A
    // picture 16 pixels wide that was scaled to the grid would be about 23 wide and cross the
    // right limit.
    EXPECT_GE(box.left, 144);
    EXPECT_GE(box.top, 144);
    EXPECT_LE(box.right, 144 + 16 - 1);
    EXPECT_LE(box.bottom, 144 + 14 - 1);
    EXPECT_GT(box.count, 10);
}

// A file that is absent or cannot be decoded gives no value, so a script can test for it; a path
// that leaves the folder raises an error.
TEST_F(LuaLcdImageTest, LoadImageStaysInTheWorkingFolder)
{
    writePng("Img/blue.png", 3, 2, 0xFF0000);
    writeFile("notes.txt", "text");
    writeFile("broken.png", "not a png");
    expectResults({
        {"local i = lcd.loadImage('Img/blue.png') return i.width .. 'x' .. i.height", "3x2"},
        {"return select('#', lcd.loadImage('missing.png'))", "0"},
        {"return select('#', lcd.loadImage('broken.png'))", "0"},
        {"return select('#', lcd.loadImage('notes.txt'))", "0"},
    });
    for (const char* chunk : {"lcd.loadImage('../outside.png')", "lcd.loadImage('/etc/x.png')",
                              "lcd.loadImage('Img/../../x.png')"})
        EXPECT_NE(run(chunk), "") << chunk;
}

TEST_F(LuaLcdImageTest, RendererFillsAndStrokesInTheCanvas)
{
    // Moving the area down by 40 rows shows that renderer points are relative to it: every
    // expected y below has 40 added.
    area.setRect(0, 40, 480, 440);
    ASSERT_EQ(print(R"(
        r = lcd.renderer()
        r:addPoint(10, 10) r:addPoint(60, 10) r:addPoint(60, 60) r:addPoint(10, 60)
        r:renderPolygon())"),
              "");
    Box box = drawnPixels();
    // Ten units map to pixel 14 and the 50-unit side to 72 pixels; the tolerances leave room for
    // how edges are rounded.
    EXPECT_NEAR(box.left, 14, 1);
    EXPECT_NEAR(box.top, 40 + 14, 1);
    EXPECT_NEAR(box.width(), 72, 2);
    EXPECT_TRUE(looksLike(40, 40 + 40, White));

    display->clear(0xFF000000 | Background);
    // reset drops the polygon's corners, otherwise the line would continue from them. The line
    // lies at y = 100 units, hence row 40 + 144.
    ASSERT_EQ(print("r:reset() r:addPoint(10, 100) r:addPoint(200, 100) r:renderPolyline(4)"), "");
    box = drawnPixels();
    EXPECT_NEAR(box.width(), luaUnitsToPixels(190), 2);
    EXPECT_NEAR(box.height(), luaUnitsToPixels(4), 2);
    EXPECT_TRUE(looksLike(100, 40 + 144, White));

    display->clear(0xFF000000 | Background);
    // The two points are still held, so it is the width of 0 or below that keeps the line from
    // being drawn.
    ASSERT_EQ(print("r:renderPolyline(0) r:renderPolyline(-2)"), "");
    EXPECT_EQ(drawnPixels().count, 0);
}

// The clip box belongs to the renderer and persists across chunks until resetClipping removes it.
TEST_F(LuaLcdImageTest, RendererClipBoxLimitsPolygonsAndChecksItsValues)
{
    ASSERT_EQ(print(R"(
        r = lcd.renderer()
        r:setClipping(0, 0, 30, 30)
        r:addPoint(0, 0) r:addPoint(100, 0) r:addPoint(100, 100) r:addPoint(0, 100)
        r:renderPolygon())"),
              "");
    const Box box = drawnPixels();
    EXPECT_NEAR(box.width(), luaUnitsToPixels(30), 2);
    EXPECT_NEAR(box.height(), luaUnitsToPixels(30), 2);

    display->clear(0xFF000000 | Background);
    // With the box removed, the same square is drawn at its full 100 units, or 144 pixels.
    ASSERT_EQ(print(R"(
        r:resetClipping() r:reset()
        r:addPoint(0, 0) r:addPoint(100, 0) r:addPoint(100, 100) r:addPoint(0, 100)
        r:renderPolygon())"),
              "");
    EXPECT_NEAR(drawnPixels().width(), 144, 1);

    // Called as methods, the renderer is not counted among the arguments.
    const auto error = [](const char* argument, const char* message) {
        return std::string("test:1: bad argument #") + argument + " to 'setClipping' (" + message +
               ")";
    };
    // These calls use run, so the values are checked even without a canvas to draw on. Positions
    // from -167 to 501 pass, and sizes must be above 0 and at most 501; 0/0 is not a number and
    // fails too.
    EXPECT_EQ(run("r:setClipping(-168, 0, 10, 10)"), error("1", "X must be a sane value."));
    EXPECT_EQ(run("r:setClipping(502, 0, 10, 10)"), error("1", "X must be a sane value."));
    EXPECT_EQ(run("r:setClipping(0, 0/0, 10, 10)"), error("2", "Y must be a sane value."));
    EXPECT_EQ(run("r:setClipping(0, 0, 0, 10)"), error("3", "Width must be a sane value."));
    EXPECT_EQ(run("r:setClipping(0, 0, 10, 501.5)"), error("4", "Height must be a sane value."));
    EXPECT_EQ(run("r:setClipping(-167, 501, 501, 0.5)"), "");
    // Called with a dot, the first value stands where the renderer belongs, so it is counted as
    // argument 1.
    EXPECT_EQ(run("r.setClipping(5, 0, 0, 10, 10)"),
              "test:1: bad argument #1 to 'setClipping' (Renderer expected, got number)");
}

// The image is referenced only by its renderer, so it survives the collections just if the
// renderer holds on to it.
TEST_F(LuaLcdImageTest, RendererDrawsIntoItsImageAndKeepsItAlive)
{
    ASSERT_EQ(print(R"(
        lcd.setColor(0, 0, 255)
        r = lcd.renderer(lcd.createImage(10, 10))
        collectgarbage() collectgarbage()
        r:addPoint(0, 0) r:addPoint(10, 0) r:addPoint(10, 10) r:addPoint(0, 10)
        r:renderPolygon())"),
              "");
    // Nothing on the screen: the image took the drawing.
    EXPECT_EQ(drawnPixels().count, 0);
    // Dropping the renderer lets both objects go; the second collection frees what the first one
    // only finalized.
    EXPECT_EQ(run("r = nil collectgarbage() collectgarbage()"), "");

    // The blue set in the previous chunk still applies here, as the colour outlives a print
    // callback.
    ASSERT_EQ(print(R"(
        img = lcd.createImage(10, 10)
        local ir = lcd.renderer(img)
        ir:addPoint(0, 0) ir:addPoint(10, 0) ir:addPoint(10, 10) ir:addPoint(0, 10)
        ir:renderPolygon()
        lcd.drawImage(0, 0, img))"),
              "");
    const Box box = drawnPixels();
    EXPECT_EQ(box.width(), 14);
    EXPECT_EQ(box.count, 14 * 14);
    EXPECT_TRUE(looksLike(5, 5, 0xFF0000));

    EXPECT_EQ(print("lcd.renderer({data = 1})"),
              "test:1: bad argument #1 to 'renderer' (ImageData expected, got number)");
    EXPECT_EQ(print("lcd.renderer(7)"),
              "test:1: bad argument #1 to 'renderer' (table expected, got number)");
}

// Drawing an image again shows what was drawn into it since, and a new image
// (perhaps where a collected one was) shows its own pixels.
TEST_F(LuaLcdImageTest, ImageDrawnAgainShowsItsPixelsOfNow)
{
    ASSERT_EQ(print(R"(
        img = lcd.createImage(10, 10)
        r = lcd.renderer(img)
        r:addPoint(0, 0) r:addPoint(10, 0) r:addPoint(10, 10) r:addPoint(0, 10)
        lcd.setColor(0, 0, 255) r:renderPolygon()
        lcd.drawImage(0, 0, img))"),
              "");
    EXPECT_TRUE(looksLike(5, 5, 0xFF0000));
    display->clear(0xFF000000 | Background);
    // Rendering does not use up the points, so the same square is filled again, now in green.
    ASSERT_EQ(print("lcd.setColor(0, 255, 0) r:renderPolygon() lcd.drawImage(0, 0, img)"), "");
    EXPECT_TRUE(looksLike(5, 5, 0x00FF00));
    EXPECT_EQ(drawnPixels().count, 14 * 14);

    display->clear(0xFF000000 | Background);
    // A new image starts fully transparent, so drawing it must change no pixel, even if it reuses
    // the memory of the green one.
    ASSERT_EQ(print(R"(
        img, r = nil, nil collectgarbage() collectgarbage()
        lcd.drawImage(0, 0, lcd.createImage(10, 10)))"),
              "");
    EXPECT_EQ(drawnPixels().count, 0);
}

TEST_F(LuaLcdImageTest, CollectedRendererIgnoresFurtherCalls)
{
    // Applications cannot reach the metatable: the finalizer is handed over.
    luaL_getmetatable(L(), "Renderer");
    lua_getfield(L(), -1, "__gc");
    lua_setglobal(L(), "rendererGc");
    lua_pop(L(), 1);
    // After the finalizer has run, a second run and all renderer methods must do nothing. The
    // collector then finalizes the object once more on its own.
    ASSERT_EQ(print(R"(
        local r = lcd.renderer(lcd.createImage(4, 4))
        local gc = rendererGc
        gc(r) gc(r)
        r:addPoint(0, 0) r:addPoint(10, 10) r:addPoint(0, 10)
        r:renderPolygon() r:renderPolyline(2) r:setClipping(0, 0, 5, 5) r:resetClipping() r:reset())"),
              "");
    EXPECT_EQ(run("collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(drawnPixels().count, 0);
}

} // namespace
