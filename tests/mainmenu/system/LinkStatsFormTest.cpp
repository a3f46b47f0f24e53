/*
 * Checks the link statistics page by calling its event and update methods directly, without a
 * running screen loop. The page turns the shared packet counters into rates and clears them at
 * each update. It also hides a transmit power selector that a held key combination brings up. The
 * tests set the global key mask by hand and release it again.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/system/LinkStatsForm.h"
#include "model/system/SystemStatus.h"
#include "support/GoldenImage.h"

namespace {

class LinkStatsFormTest : public MainMenuFixture
{
protected:
    // The power setting is shared and outlives a test. The changed mark is cleared last, so that
    // one left by setRfPower goes too.
    void TearDown() override
    {
        appConfig().setRfPower(1);
        appConfig().clearChanged();
        MainMenuFixture::TearDown();
    }
};

TEST_F(LinkStatsFormTest, RatesAreTakenEverySecond)
{
    TrainerInput& trainer = systemState().trainer;
    trainer.studentPacketCount = 7;
    LinkStatsForm form;
    EXPECT_EQ(trainer.studentPacketCount, 0) << "reset when the page opens";
    trainer.studentPacketCount = 50;
    trainer.ppmFrameCount = 44;
    // The counters are cleared at each update and the update period is 1000 ms, so a plain count
    // of 50 is already the rate of 50/s.
    EXPECT_TRUE(form.update(1000));
    EXPECT_STREQ(form.studentLabel->text.c_str(), "Packets from RF student: 50/s");
    EXPECT_STREQ(form.ppmLabel->text.c_str(), "Packets from PPM input: 44/s");
    EXPECT_EQ(trainer.studentPacketCount, 0);
    EXPECT_EQ(trainer.ppmFrameCount, 0);
    EXPECT_EQ(form.updatePeriod(), 1000);
}

TEST_F(LinkStatsFormTest, PowerSelectorAppearsAtTheTenthHeldKeyEvent)
{
    LinkStatsForm form;
    EXPECT_FALSE(form.powerRow->isVisible());
    // The form looks at the held keys as well as the event, so the mask has to be set before the
    // first event.
    buttonMask = KEY_1 | KEY_2 | KEY_4;
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(form.handleEvent(KEY_4, i));
    EXPECT_FALSE(form.powerRow->isVisible());
    form.handleEvent(KEY_4, 9);
    EXPECT_TRUE(form.powerRow->isVisible());
    buttonMask = 0;

    // The choice reaches the configuration through the box's handler, which notifyHandler calls.
    form.powerBox->select(3);
    form.powerBox->notifyHandler();
    EXPECT_EQ(appConfig().rfPower, 3);
    form.handleEvent(KEY_3, 0);
    EXPECT_EQ(appConfig().rfPower, 1) << "RST: medium power";
    EXPECT_EQ(form.powerBox->selected, 1);
}

TEST_F(LinkStatsFormTest, LooksRight)
{
    LinkStatsForm form;
    buttonMask = KEY_1 | KEY_2 | KEY_4;
    // Repeats 0 to 9 are the ten events that reveal the power row, so the picture includes it.
    for (int i = 0; i < 10; ++i)
        form.handleEvent(KEY_4, i);
    buttonMask = 0;
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("link_stats"));
}

} // namespace
