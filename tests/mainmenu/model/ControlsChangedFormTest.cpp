/*
 * Shows the warning about changed controls and checks its blinking marks, the keys it accepts and
 * the state it leaves behind. The controls to mark come from the model's preflight mask, where bit
 * n stands for control n. Pixel regions of the painted screen are compared between update periods,
 * and the key tests run the form in the manager's loop.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/Toast.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "model/system/SystemStatus.h"
#include "support/GoldenImage.h"

#include <vector>

namespace {

// Without a header bar the content starts at the margin (10, 10), 460 x 415.
constexpr int PictureX = 10 + (460 - ControlsPictureForm::PictureWidth) / 2;
constexpr int PictureY = 10 + (415 - ControlsPictureForm::PictureHeight) / 2;

class ControlsChangedFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        installToastHandler();
    }
    void TearDown() override
    {
        // Mask and shutdown bit live in global state, so they are taken back here or later tests
        // would start with them.
        appConfig().model.preflightMask = 0;
        setStatusWordBits(StatusShutdown, false);
        MainMenuFixture::TearDown();
    }
    std::vector<uint8_t> markPixels(int id) const
    {
        // Control ids start at 1 and the rectangles at 0. The rectangles are relative to the
        // picture, so its corner is added below.
        const ControlMarkRect& r = controlMarkRects(nullptr)[id - 1];
        return frontRegion(PictureX + r.x, PictureY + r.y, r.width, r.height);
    }
};

TEST_F(ControlsChangedFormTest, ChangedControlsBlinkAndTheWarningStaysUp)
{
    Model& model = appConfig().model;
    // Controls 3 and 12 must blink. Bit 0 belongs to no mark, since ids start at 1, and bit 5 is
    // left clear for comparison.
    model.preflightMask = (1u << 3) | (1u << 12) | 1u | (1u << 25);
    ControlsChangedForm form;
    EXPECT_TRUE(popupOpen);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("controls_changed_warning"));
    const std::vector<uint8_t> markedThree = markPixels(3);
    const std::vector<uint8_t> markedTwelve = markPixels(12);
    const std::vector<uint8_t> plainFive = markPixels(5);

    // One period switches the marks off and a second brings them back; the region of control 5
    // must not change meanwhile.
    EXPECT_TRUE(form.update(ControlsChangedForm::UpdatePeriodMs));
    EXPECT_FALSE(form.marksShown());
    EXPECT_STREQ(toastText.c_str(), "Warning: Controls layout has changed.");
    paintScreen(form);
    EXPECT_NE(markPixels(3), markedThree);
    EXPECT_NE(markPixels(12), markedTwelve);
    EXPECT_EQ(markPixels(5), plainFive);

    form.update(ControlsChangedForm::UpdatePeriodMs);
    paintScreen(form);
    EXPECT_EQ(markPixels(3), markedThree);
}

TEST_F(ControlsChangedFormTest, OnlyOkAndOffAct)
{
    Model& model = appConfig().model;
    model.preflightMask = 1u << 3;
    // Four keys come first that must do nothing, key 5 among them, although it closes other
    // screens. Key 3 at 1300 ms then closes the form, which the time window below confirms.
    harness->holdKey(KEY_ESC, 100, 200);
    harness->holdKey(KEY_ENTER, 300, 400);
    harness->holdKey(KEY_5, 500, 600);
    harness->holdKey(KEY_UP, 700, 800);
    harness->holdKey(KEY_3, 1300, 1400);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::make_unique<ControlsChangedForm>(), true);
    const int64_t closedAt = harness->clock.now;
    EXPECT_GE(closedAt, 1300);
    EXPECT_LT(closedAt, 1500);
    EXPECT_EQ(model.preflightMask, 0u);
    // Accepting the warning clears the mask but does not count as a change of the model.
    EXPECT_EQ(model.modified, 0);
    EXPECT_FALSE(popupOpen);
}

TEST_F(ControlsChangedFormTest, OffSwitchesTheTransmitterOff)
{
    appConfig().model.preflightMask = 1u << 3;
    harness->holdKey(KEY_1, 100, 200);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::make_unique<ControlsChangedForm>(), true);
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_LT(harness->clock.now, 1000);
    // The mask is kept when switching off, so the change is not taken as accepted.
    EXPECT_EQ(appConfig().model.preflightMask, 1u << 3);
}

} // namespace
