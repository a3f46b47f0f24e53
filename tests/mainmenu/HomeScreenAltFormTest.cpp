/*
 * Checks the alternative home screen. Key handling is tested on a form that is never pushed, by
 * calling handleEvent directly; the update question and the painted picture need the form to run
 * in the screen manager's loop through runAlt.
 */
#include "HomeScreenTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/HomeScreenAltForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

class HomeScreenAltTest : public HomeScreenFixture
{
protected:
    void TearDown() override
    {
        appConfig().startVibration(0);
        // The toggle is static and outlives the form, so without this reset the first pattern of a
        // later test would depend on earlier key presses.
        HomeScreenAltForm::vibrationToggle = 0;
        HomeScreenFixture::TearDown();
    }

    // Pushes a new alternative home screen and runs until `untilMs`.
    HomeScreenAltForm* runAlt(int64_t untilMs)
    {
        alt = new HomeScreenAltForm;
        // Scheduled before the push, because pushForm runs the screen loop and would not return in
        // time to set an end.
        harness->closeEverythingAt(untilMs);
        harness->manager.pushForm(std::unique_ptr<Form>(alt), false);
        return alt;
    }

    HomeScreenAltForm* alt = nullptr;
};

TEST_F(HomeScreenAltTest, VibrationKeyAlternatesThePatterns)
{
    HomeScreenAltForm form;
    const VibrationSequencer& motors = appConfig().vibrationMotors;
    std::vector<bool> secondMotor;
    for (int press = 0; press < 3; ++press) {
        // Silences the previous pattern, so that the motor steps read below belong to this press
        // alone.
        appConfig().startVibration(0);
        EXPECT_TRUE(form.handleEvent(KEY_5, 1));
        secondMotor.push_back(motors.step(1) != 0); // patterns 5..8 run on motor 2
        EXPECT_EQ(motors.step(0) != 0, !secondMotor.back());
    }
    EXPECT_EQ(secondMotor, (std::vector<bool>{true, false, true})); // 7, 3, 7
}

TEST_F(HomeScreenAltTest, SoftKeysKeepTheirTextsAndF3OpensTheOptions)
{
    HomeScreenAltForm form;
    auto text = [&](int i) { return std::string(form.softKeys[i].text()->c_str()); };
    EXPECT_TRUE(form.handleEvent(KEY_4, 1));
    EXPECT_EQ(text(0), "BT");
    EXPECT_EQ(text(1), "MIC");
    EXPECT_EQ(text(3), "MP3");
    EXPECT_EQ(text(4), "Bzzz");
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
    EXPECT_TRUE(form.handleEvent(KEY_3, 1));
    EXPECT_EQ(form.optionsOpen, 1);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);
    // The first Esc closes the options panel; the second finds it closed and is still reported as
    // handled.
    EXPECT_TRUE(form.handleEvent(KEY_ESC, 1));
    EXPECT_EQ(form.optionsOpen, 0);
    EXPECT_TRUE(form.handleEvent(KEY_ESC, 1)); // closed: only forgets the menu positions
    EXPECT_EQ(form.terminalMode, 0);
}

TEST_F(HomeScreenAltTest, UpdateFileIsOfferedOnce)
{
    folder.writeFile("Update/kv24ii.bin", "image");
    // The counting form replaces the real message box; the counter is selected by its template
    // number, so tests with different numbers do not mix their counts.
    harness->services.messageBox = [] { return std::make_unique<CountingForm>(&openings<6>); };
    openings<6> = 0;
    runAlt(400);
    EXPECT_EQ(openings<6>, 1);
    EXPECT_EQ(harness->services.messageTitles,
              (std::vector<std::string>{"Restart and update TX?"}));
}

TEST_F(HomeScreenAltTest, PlainTilesAndTestLines)
{
    seedTwoPages();
    runAlt(400);
    EXPECT_TRUE(matchesGoldenScreen("home_screen_alt"));
}

} // namespace
