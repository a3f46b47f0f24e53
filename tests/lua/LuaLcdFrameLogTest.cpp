// Frames drawn through the lcd library are logged like any other: a frame
// that draws the same picture again is kept without drawing, and every frame
// shows the pixels of a display that draws each call at once.
#include "LuaLcdTestSupport.h"

#include "graphics/Font.h"

#include <cstring>

namespace {

// Every way the lcd library draws, each reading `variant` somewhere, so a
// new variant changes one thing of a different kind.
constexpr const char* Picture = R"(
image = lcd.createImage(40, 30)
curve = lcd.renderer()
function picture(variant)
  lcd.setColor(30, 30, 60)
  lcd.drawFilledRectangle(0, 0, 334, 334)
  lcd.setColor(255, 255, 255)
  lcd.drawText(10, 8, variant == 1 and 'Altitude' or 'Battery')
  lcd.drawNumber(250, 8, 1234)
  lcd.setColor(255, 80, 80)
  lcd.drawLine(10, 40, 320, variant == 2 and 60 or 90)
  lcd.drawRectangle(10, 100, 80, 50, 10)
  lcd.setColor(80, 200, 80)
  lcd.drawFilledRectangle(60, 110, 60, 50, variant == 3 and 60 or 120)
  lcd.drawCircle(40, 200, 25)
  lcd.drawEllipse(130, 200, 50, 25)
  lcd.drawPoint(200, 200)
  if not imageDrawn then
    local onImage = lcd.renderer(image)
    lcd.setColor(200, 0, 200)
    for _, p in ipairs({{0, 0}, {40, 0}, {20, 30}}) do onImage:addPoint(p[1], p[2]) end
    onImage:renderPolygon()
    imageDrawn = true
  end
  lcd.drawImage(270, 260, image, variant == 4 and 100 or 200)
  lcd.setClipping(20, 230, 100, 40)
  lcd.setColor(255, 200, 0)
  lcd.drawText(0, 10, 'Clipped text runs past the area')
  curve:reset()
  for i = 0, 20 do curve:addPoint(i * 8, 30 - (i * 7) % 25) end
  curve:renderPolyline(3, 0.7)
  lcd.resetClipping()
  curve:reset()
  for i = 0, 30 do curve:addPoint(20 + i * 9, 320 - ((i + variant // 5) * 11) % 40) end
  curve:renderPolyline(2)
end
)";

class LuaLcdFrameLogTest : public LuaLcdTest
{
protected:
    void SetUp() override
    {
        LuaLcdTest::SetUp();
        // Ends the frame the fixture's clear started.
        display->present();
        checkHeapReturned = false;
        reference = std::make_unique<DisplayDriver>();
        ASSERT_EQ(run(Picture), "");
    }
    void TearDown() override
    {
        reference.reset();
        LuaLcdTest::TearDown();
    }

    // The picture as a whole frame on the display, logged; or on the
    // reference, drawn call by call.
    void drawFrame(DisplayDriver& target, int variant)
    {
        displayDriver = &target;
        target.clear(0xFF000000 | Background);
        if (&target == reference.get())
            target.backBuffer();
        ASSERT_EQ(print("picture(" + std::to_string(variant) + ")"), "");
        target.present();
    }

    std::unique_ptr<DisplayDriver> reference;
};

TEST_F(LuaLcdFrameLogTest, RepeatedPicturesAreKeptAndEveryFrameShowsItsCalls)
{
    Font engineStarter(FONT_NORMAL);
    // Each kind of change once, each picture repeated; 5 moves the curve.
    const int variants[] = {0, 0, 1, 1, 0, 2, 2, 3, 3, 4, 4, 0, 5, 5, 0, 0};
    int last = -1;
    for (const int variant : variants) {
        const uint32_t repeated = display->repeatedFrames();
        drawFrame(*reference, variant);
        drawFrame(*display, variant);
        EXPECT_EQ(display->repeatedFrames(), repeated + (variant == last ? 1 : 0)) << variant;
        reference->withFrontBuffer([&](const uint32_t* expected) {
            display->withFrontBuffer([&](const uint32_t* actual) {
                EXPECT_EQ(std::memcmp(expected, actual, PresentedFrame::PixelCount * 4), 0)
                    << variant;
            });
        });
        last = variant;
    }
}

} // namespace
