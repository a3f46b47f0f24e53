/*
 * Covers the page that sets the power LED's colours and brightness. Some tests use a form on its
 * own, while the editing test plays timed keys through the screen loop. The form works on a shared
 * parameter set that also carries the preview values. Stepping through a colour changes the
 * preview, leaving the box ends it, and KEY_5 writes the colours and intensity to the settings
 * file.
 */
#include "SystemTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/system/PowerLedForm.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

class PowerLedFormTest : public SystemFixture
{
protected:
    // The LED settings are shared by the tests, so the defaults that
    // ShowsTheStoredColoursAndIntensity expects are put back here.
    void TearDown() override
    {
        appConfig().powerLedParams = PowerLedParams();
        appConfig().powerLedAuto = 0;
        SystemFixture::TearDown();
    }
    static int param(int index) { return appConfig().powerLedParams.get(index); }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
};

TEST_F(PowerLedFormTest, ShowsTheStoredColoursAndIntensity)
{
    PowerLedForm form;
    EXPECT_STREQ(form.title->c_str(), "Power LED");
    EXPECT_STREQ(form.colourBoxes[0]->shownText(), "Green");
    EXPECT_STREQ(form.colourBoxes[1]->shownText(), "Purple");
    EXPECT_STREQ(form.colourBoxes[2]->shownText(), "Azure");
    EXPECT_EQ(form.colourBoxes[0]->count, 7);
    EXPECT_EQ(form.intensityBox->value, 255);
    EXPECT_EQ(form.intensityBox->step, 32);
    EXPECT_TRUE(form.intensityBox->isEnabled());
    EXPECT_EQ(form.automaticButton->icon, &builtinIcon(BuiltinIcon::Cross));
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("power_led"));
}

// The Charging colour starts as 2. Keys and probes are scheduled first because pushForm blocks
// until the form closes. The first step comes at 600 ms and is read at 700 ms, before the second
// one at 800 ms.
TEST_F(PowerLedFormTest, EditingAColourPreviewsEachStepAndLeavingEndsIt)
{
    int previewWhileEditing = -1;
    int previewState = -1;
    press(KEY_UP, 200);    // "Charging"
    press(KEY_ENTER, 400); // edit
    press(KEY_UP, 600);
    harness->at(700, [&] {
        previewWhileEditing = param(PowerLedForm::PreviewColour);
        // Sets the state to 1 by hand, so that the 0 read at 1300 ms shows that leaving the box
        // reset it.
        appConfig().powerLedParams.set(PowerLedForm::PreviewState, 1);
    });
    press(KEY_UP, 800);
    press(KEY_ENTER, 1000); // done
    press(KEY_UP, 1200);
    harness->at(1300, [&] { previewState = param(PowerLedForm::PreviewState); });
    press(KEY_5, 1500);
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<PowerLedForm>(), true);
    const int charging = param(PowerLedForm::FirstColour + 1);
    EXPECT_NE(charging, 2);
    EXPECT_NE(previewWhileEditing, 2) << "the first step is previewed";
    // Ending the preview resets its state but leaves the last previewed colour in place.
    EXPECT_EQ(param(PowerLedForm::PreviewColour), charging);
    EXPECT_EQ(previewState, 0) << "leaving the box ends the preview";
    // The file holds the three colours and the intensity, without the preview values.
    EXPECT_EQ(settingInFile("PwrLed"), "[5," + std::to_string(charging) + ",1,255]");
}

TEST_F(PowerLedFormTest, AutomaticBrightnessLocksTheIntensity)
{
    PowerLedForm form;
    // ENTER goes to the focused widget, so the button needs the focus before each toggle.
    form.automaticButton->focus();
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(appConfig().powerLedAuto, 1);
    EXPECT_FALSE(form.intensityBox->isEnabled());
    EXPECT_EQ(form.automaticButton->icon, &builtinIcon(BuiltinIcon::Ok));
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("power_led_automatic"));

    // Assigning the value directly changes only the box. The stored intensity follows when
    // automatic mode is switched off, which takes over the 96.
    form.intensityBox->value = 96; // shown, not stored
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(appConfig().powerLedAuto, 0);
    EXPECT_TRUE(form.intensityBox->isEnabled());
    EXPECT_EQ(param(PowerLedForm::Intensity), 96) << "switching off stores the shown intensity";
}

} // namespace
