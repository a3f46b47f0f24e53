/*
 * Checks that StickModeForm marks the chosen mode on its soft keys, and that the choice reaches
 * Config on Ok or Enter but not on Esc. Modes count from 0 while the key labels count from 1, so
 * mode 2 is the key labelled 3.
 */
#include "mainmenu/system/SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/StickModeForm.h"
#include "support/GoldenImage.h"

namespace {

class StickModeFormTest : public SystemFormFixture
{
protected:
    void TearDown() override
    {
        appConfig().transmitterMode = 0;
        // This base fixture does not reset the settings, so the mode and the change flag are
        // cleared here for later tests.
        appConfig().clearChanged();
        SystemFormFixture::TearDown();
    }
};

TEST_F(StickModeFormTest, ChosenKeyIsShownOn)
{
    appConfig().transmitterMode = 2;
    StickModeForm form;
    EXPECT_EQ(form.chosenMode(), 2);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextOn);
    EXPECT_STREQ(form.softKeys[2].text()->c_str(), "3");
    form.handleEvent(KEY_1, 0);
    EXPECT_EQ(form.chosenMode(), 0);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextOn);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextKey);
    EXPECT_EQ(appConfig().transmitterMode, 2) << "stored only on Ok";
}

TEST_F(StickModeFormTest, OkOrEnterStoresEscKeepsTheOldMode)
{
    struct Case
    {
        uint32_t choose, leave;
        // KEY_4 picks mode 3 and KEY_5 is Ok, so 3 is stored; KEY_3 followed by Esc leaves the 0
        // set before the run.
        int32_t stored;
    } cases[] = {{KEY_4, KEY_5, 3}, {KEY_2, KEY_ENTER, 1}, {KEY_3, KEY_ESC, 0}};
    for (const Case& c : cases) {
        appConfig().transmitterMode = 0;
        appConfig().clearChanged();
        harness = std::make_unique<LoopHarness>();
        run(new StickModeForm(), {c.choose, c.leave});
        EXPECT_EQ(appConfig().transmitterMode, c.stored);
        EXPECT_EQ(appConfig().isChanged(), c.stored != 0);
        EXPECT_EQ(harness->manager.formCount(), 0);
    }
}

TEST_F(StickModeFormTest, LooksRight)
{
    const char* names[] = {"stick_mode_1", "stick_mode_2"};
    for (int mode = 0; mode < 2; ++mode) {
        appConfig().transmitterMode = mode;
        StickModeForm form;
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen(names[mode]));
    }
}

} // namespace
