/*
 * Tests a form that draws an hourglass, with an optional title and text, and asks its host to
 * close when it is painted. One fixture paints the form straight into the LCD buffer and counts
 * pixels that differ from the background; the other pushes it through the screen manager's loop.
 * There the push has to return without a key press, and the picture has to remain on the display.
 */
#include "../FormTestSupport.h"
#include "../LoopHarness.h"

#include "graphics/LcdBridge.h"
#include "gui/dialogs/BusyForm.h"
#include "platform/String.h"

namespace {

class BusyFormTest : public FormScreenFixture
{
protected:
    // The form as the screen manager paints it, below no header bar.
    void paint(BusyForm& form)
    {
        lcdClear(themeColor(ColourBackground));
        root.setRect(0, 0, 480, 480);
        Canvas area(&root);
        form.paintScreen(area);
    }
    // Pixels in the rectangle that differ from the background.
    int inked(int x, int y, int w, int h)
    {
        // Counts by exclusion, so ink of whatever colour or shade is included.
        return w * h - countColour(themeColor(ColourBackground), x, y, w, h);
    }
};

TEST_F(BusyFormTest, DrawsOnlyTheHourglassAndAsksToClose)
{
    BusyForm form(nullptr, nullptr);
    EXPECT_EQ(form.title, nullptr);
    EXPECT_EQ(form.updatePeriod(), 0);
    for (const SoftKey& key : form.softKeys)
        EXPECT_TRUE(key.isEmpty());
    paint(form);
    EXPECT_EQ(host.closeRequests, 1);
    // The content canvas starts at the 10 px margin and is 460 wide: the
    // 16 x 14 icon lies at (10 + 222, 10 + 80).
    EXPECT_GT(inked(232, 90, 16, 14), 0);
    const int content = inked(10, 10, 460, 480 - 20 - 45);
    // Equal counts mean that all the ink of the content area lies inside the icon's 16 x 14 box.
    EXPECT_EQ(inked(232, 90, 16, 14), content);
}

TEST_F(BusyFormTest, TitleAndTextAreShown)
{
    String title("Device Explorer");
    String text("Reading devices");
    BusyForm form(&title, &text);
    EXPECT_EQ(form.title, &title);
    EXPECT_EQ(form.contentHeight, Form::FullContentHeight - Form::TitleHeight);
    paint(form);
    EXPECT_EQ(host.closeRequests, 1);
    const int contentTop = 10 + fontHeight(fontForRole(2)) + 25;
    const int textWidthPx = textWidth(fontForRole(1), "Reading devices");
    const int left = 10 + (460 - textWidthPx) / 2;
    EXPECT_GT(inked(left, contentTop + 40, textWidthPx, fontHeight(fontForRole(1))), 0);
    // The strip starts at x = 10 and is left - 12 wide, so it ends 2 px before the centred text.
    EXPECT_EQ(inked(10, contentTop + 40, left - 12, fontHeight(fontForRole(1))), 0);
    EXPECT_GT(inked(232, contentTop + 80, 16, 14), 0);
}

class BusyFormLoopTest : public LoopFixture
{
};

TEST_F(BusyFormLoopTest, PushReturnsAfterOnePaintWithoutAKey)
{
    const uint32_t redrawsBefore = harness->manager.redrawCount();
    // No key and no forced close is scheduled, so the push can return only if the form closes
    // itself.
    EXPECT_EQ(harness->manager.pushForm(std::make_unique<BusyForm>(nullptr, nullptr), true), 0);
    EXPECT_EQ(harness->manager.redrawCount(), redrawsBefore + 1);
    EXPECT_EQ(harness->manager.formCount(), 0);
    EXPECT_TRUE(harness->keys.empty());
    EXPECT_LE(harness->passes.size(), 1u);
    // The hourglass stays on the display for the work that follows.
    const uint8_t* back = display->backBuffer();
    int inked = 0;
    const uint32_t background = themeColor(ColourBackground) & 0xFFFFFF;
    for (int y = 80; y < 120; ++y)
        for (int x = 200; x < 280; ++x) {
            const uint8_t* p = back + y * DisplayDriver::Stride + x * 3;
            inked += uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) != background;
        }
    EXPECT_GT(inked, 0);
}

} // namespace
