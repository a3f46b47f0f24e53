#include "MainMenuTestSupport.h"

#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/Keys.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/TransmitterPicture.h"
#include "platform/HostBridge.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

// Without a header bar the form's content starts at the margin (10, 10) and
// is 460 x 415; the picture is centred in it.
constexpr int PictureX = 10 + (460 - ControlsPictureForm::PictureWidth) / 2;
constexpr int PictureY = 10 + (415 - ControlsPictureForm::PictureHeight) / 2;
constexpr int RightVerticalStick = 2; // control id
constexpr int RightVerticalInput = 1; // its host input and table index

class TestInputs : public HostInputs
{
public:
    int inputValue(int index) override { return index == RightVerticalInput ? rightVertical : 0; }
    int rightVertical = 0;
};

class ControlsPictureTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        setHostInputs(&inputs);
    }
    void TearDown() override
    {
        setHostInputs(nullptr);
        MainMenuFixture::TearDown();
    }

    static PhysicalControl& control(int id) { return *appConfig().controls.find(id, nullptr); }
    static void setPending() { appConfig().model.modelFlags |= Model::FlagPreflightPending; }
    // A model starting with the right stick required low and held at the
    // centre: the loop's pre-flight check keeps the flag set.
    void startWithStickOutOfPosition()
    {
        appConfig().model.runtime.runState = Model::RunLoaded;
        control(RightVerticalStick).setOptions(PhysicalControl::PositionLow, false);
        inputs.rightVertical = 0;
    }

    // The front-buffer pixels of the mark of control `id`.
    std::vector<uint8_t> markRegion(int id) const
    {
        const ControlMarkRect& r = controlMarkRects(nullptr)[id - 1];
        return frontRegion(PictureX + r.x, PictureY + r.y, r.width, r.height);
    }

    // The form painted in its visible blink phase (one update after
    // construction), with the pre-flight check pending.
    void paintVisiblePhase(ControlsPictureForm& form)
    {
        setPending();
        form.update(ControlsPictureForm::UpdatePeriodMs);
        paintScreen(form);
    }

    // Foreground pixels in the band at the bottom of the content, left or
    // right half.
    int bandInk(bool leftHalf) const
    {
        const int line = fontHeight(fontForRole(1));
        const int contentBottom = 10 + 415;
        return countColour(themeColor(ColourForeground), leftHalf ? 10 : 240,
                           contentBottom - line - 10, 230, line + 10);
    }

    TestInputs inputs;
};

TEST_F(ControlsPictureTest, MarkTableFollowsTheHardwareVariant)
{
    int count = 0;
    const ControlMarkRect* rects = controlMarkRects(&count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(rects, controlMarkRectsFor(true)); // the emulator is the KW variant
    const ControlMarkRect& first = rects[0];
    EXPECT_EQ(first.x, 322);
    EXPECT_EQ(first.y, 195);
    // The KW variant marks controls 17 and 18 with a single pixel.
    for (int id : {17, 18}) {
        EXPECT_EQ(rects[id - 1].width, 1);
        EXPECT_EQ(rects[id - 1].height, 1);
    }
    EXPECT_EQ(controlMarkRectsFor(false)[5].x, -5); // KV control 6 reaches past the edge
}

TEST_F(ControlsPictureTest, PicturesAreBuiltIn)
{
    for (bool kw : {false, true}) {
        const ImageData& picture = transmitterPicture(kw);
        EXPECT_EQ(picture.width(), 448);
        EXPECT_EQ(picture.height(), 368);
        EXPECT_EQ(picture.bitsPerPixel(), 24);
    }
    EXPECT_NE(transmitterPicture(false).pixels(), transmitterPicture(true).pixels());
}

TEST_F(ControlsPictureTest, RestoresThePopupFlagItFound)
{
    for (bool before : {false, true}) {
        popupOpen = before;
        {
            ControlsPictureForm form;
            EXPECT_TRUE(popupOpen);
        }
        EXPECT_EQ(popupOpen, before);
    }
}

TEST_F(ControlsPictureTest, OnlyOkAndEscAreUsed)
{
    ControlsPictureForm form;
    EXPECT_TRUE(form.softKeys[4].text());
    EXPECT_STREQ(form.softKeys[4].text()->c_str(), "Ok");
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::TextKey);
    for (int key = 0; key < 4; ++key)
        EXPECT_TRUE(form.softKeys[key].isEmpty());
    EXPECT_EQ(form.updatePeriod(), 500);
    for (int event : {KEY_1, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_MENU, KEY_RELEASED})
        EXPECT_FALSE(form.handleEvent(event, 1)) << event;
}

TEST_F(ControlsPictureTest, EscAndOkClose)
{
    startWithStickOutOfPosition();
    for (int key : {KEY_5, KEY_ESC}) {
        // Pressed after the previous key was released.
        const int64_t pushed = harness->clock.now;
        harness->holdKey(key, pushed + 200, pushed + 300);
        EXPECT_EQ(harness->manager.pushForm(std::make_unique<ControlsPictureForm>(), true), 0);
        EXPECT_LT(harness->clock.now - pushed, 400) << key;
        EXPECT_FALSE(popupOpen);
    }
}

// The out-of-position control blinks; the form closes by itself once the
// start-up completes, and the power key does nothing meanwhile.
TEST_F(ControlsPictureTest, MarkBlinksUntilTheControlIsInPosition)
{
    startWithStickOutOfPosition();
    std::vector<std::vector<uint8_t>> marks;
    for (int64_t t : {250, 750, 1250, 1750})
        harness->at(t, [&] { marks.push_back(markRegion(RightVerticalStick)); });
    harness->holdKey(KEY_POWER, 300, 600);
    harness->at(2050, [&] { appConfig().model.completeStartup(); });
    harness->closeEverythingAt(5000);

    EXPECT_EQ(harness->manager.pushForm(std::make_unique<ControlsPictureForm>(), true), 0);

    ASSERT_EQ(marks.size(), 4u);
    EXPECT_NE(marks[0], marks[1]); // hidden until the first update
    EXPECT_EQ(marks[0], marks[2]);
    EXPECT_EQ(marks[1], marks[3]);
    EXPECT_FALSE(harness->manager.powerOffRequested());
    EXPECT_GT(harness->clock.now, 2050);
    EXPECT_LE(harness->clock.now, 2050 + 500 + 2 * ScreenManager::LoopPauseMs);
    EXPECT_FALSE(popupOpen);
}

TEST_F(ControlsPictureTest, AbsentOrInPositionControlsAreNotMarked)
{
    ControlsPictureForm form;
    paintVisiblePhase(form);
    const std::vector<uint8_t> clean = markRegion(RightVerticalStick);

    control(RightVerticalStick).type = PhysicalControl::TypeAbsent;
    control(RightVerticalStick).outOfPosition = 1;
    paintScreen(form);
    EXPECT_EQ(markRegion(RightVerticalStick), clean);

    control(RightVerticalStick).type = PhysicalControl::TypeStick;
    paintScreen(form);
    EXPECT_NE(markRegion(RightVerticalStick), clean);
    EXPECT_EQ(bandInk(true) + bandInk(false), 0); // no band for pictured controls
}

TEST_F(ControlsPictureTest, UnpicturedControlsAreListedByParity)
{
    struct Case
    {
        std::vector<int> ids;
        bool left;
        bool right;
    };
    // Ids 23..26 are Sm, Sn, So, Sp.
    const Case cases[] = {{{24, 26}, true, false}, {{23}, false, true}, {{23, 24}, true, true}};
    for (const Case& c : cases) {
        appConfig().controls = PhysicalControlTable();
        for (int id : c.ids)
            control(id).outOfPosition = 1;
        ControlsPictureForm form;
        paintVisiblePhase(form);
        EXPECT_EQ(bandInk(true) > 0, c.left);
        EXPECT_EQ(bandInk(false) > 0, c.right);
    }
}

TEST_F(ControlsPictureTest, TwoEvenNamesShareTheLeftHalf)
{
    control(24).outOfPosition = 1;
    control(26).outOfPosition = 1;
    ControlsPictureForm form;
    paintVisiblePhase(form);
    const int joined = bandInk(true);

    appConfig().controls = PhysicalControlTable();
    control(24).outOfPosition = 1;
    paintVisiblePhase(form);
    EXPECT_GT(joined, bandInk(true)); // "Sn, Sp" carries more ink than "Sn"
}

TEST_F(ControlsPictureTest, MatchesGoldenImage)
{
    control(RightVerticalStick).outOfPosition = 1;
    control(5).outOfPosition = 1;
    control(9).outOfPosition = 1;
    control(24).outOfPosition = 1;
    control(26).outOfPosition = 1;
    control(23).outOfPosition = 1;
    ControlsPictureForm form;
    paintVisiblePhase(form);
    EXPECT_TRUE(matchesGoldenScreen("controls_picture"));
}

} // namespace
