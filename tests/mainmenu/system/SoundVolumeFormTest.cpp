/*
 * Drives SoundVolumeForm both directly, through its boxes and control fields, and through scripted
 * keys in the loop. A changed box or field goes straight into the shared Config, while the file is
 * written only when the form is destroyed, so tests of saving look at Config.jsn after the form is
 * gone. The fixture puts the volumes, controls and mute state back because later tests read the
 * same Config.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/system/SoundVolumeForm.h"
#include "model/system/SystemStatus.h"
#include "platform/Locale.h"
#include "support/FileSizeLimit.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

class SoundVolumeFormTest : public SystemFixture
{
protected:
    void TearDown() override
    {
        Config& config = appConfig();
        for (int level = 0; level < SoundVolumeForm::LevelCount; ++level) {
            *config.volumeControl(level) = SwitchItem(true, false);
            // The first level ranges up to 16 and rests at 10; the others are percentages of a 0
            // to 100 range and rest at 100.
            config.setVolumeLevel(level, level == 0 ? 10 : 100);
        }
        config.playbackStopControl = SwitchItem(false, false);
        config.soundEnabled = 1;
        systemState().audio.mute = 0;
        SystemFixture::TearDown();
    }
    static void change(Intbox* box, int32_t value) { box->setValue(value, false); }
    static void assign(Inputbox* field, const SwitchItem& source)
    {
        // Setting the source alone does not tell the form, so the handler is called by hand as an
        // edit by keys would cause it to be.
        field->source = source;
        field->notifyHandler();
    }
    // An item assigned to a proportional input; proportional(0) passes the pair 0 and 1. Without
    // assignProportional, SwitchItem(true, false) counts as unassigned.
    static SwitchItem proportional(uint8_t input)
    {
        SwitchItem item(true, false);
        item.assignProportional(input, int16_t(input + 1));
        return item;
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
};

TEST_F(SoundVolumeFormTest, ShowsTheLevelsAndTheirRanges)
{
    Config& config = appConfig();
    config.setVolumeLevel(Config::VolumeBeep, 55);
    SoundVolumeForm form;
    EXPECT_STREQ(form.title->c_str(), "Sound Volume");
    // Value, minimum, maximum and step for each level; the 55 is the beep volume set above, which
    // shows that the box reads Config and not a fixed default.
    const int32_t expected[][4] = {
        {10, 0, 16, 1}, {55, 0, 100, 5}, {100, 0, 100, 5}, {100, 0, 100, 5}};
    for (int level = 0; level < SoundVolumeForm::LevelCount; ++level) {
        Intbox* box = form.levelBoxes[level];
        EXPECT_EQ(box->value, expected[level][0]) << level;
        EXPECT_EQ(box->min, expected[level][1]);
        EXPECT_EQ(box->max, expected[level][2]);
        EXPECT_EQ(box->step, expected[level][3]);
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_FALSE(form.muteIcon->isVisible());
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("sound_volume"));
}

TEST_F(SoundVolumeFormTest, VolumeZeroMutesAndShowsTheIcon)
{
    SoundVolumeForm form;
    change(form.levelBoxes[0], 0);
    EXPECT_EQ(appConfig().volumeLevel(Config::VolumeSound), 0);
    EXPECT_EQ(appConfig().soundEnabled, 0);
    EXPECT_TRUE(form.muteIcon->isVisible());
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("sound_volume_muted"));
    change(form.levelBoxes[0], 4);
    EXPECT_FALSE(form.muteIcon->isVisible());
}

TEST_F(SoundVolumeFormTest, AnAssignedControlDisablesItsBoxAndSetsTheLevel)
{
    Config& config = appConfig();
    SoundVolumeForm form;
    // A value other than the 50 used below, so the later check can only pass if update refreshes
    // the box.
    change(form.levelBoxes[Config::VolumeBeep], 30);
    assign(form.controlFields[Config::VolumeBeep], proportional(0));
    EXPECT_FALSE(form.levelBoxes[Config::VolumeBeep]->isEnabled());
    EXPECT_TRUE(config.volumeControl(Config::VolumeBeep)->isAssigned());

    config.beepVolume = 50; // as the tick sets it from the control
    // A whole period is passed in, so this single call is enough to bring the control's level into
    // the box.
    form.update(SoundVolumeForm::UpdatePeriodMs);
    EXPECT_EQ(form.levelBoxes[Config::VolumeBeep]->value, 50);

    assign(form.controlFields[Config::VolumeBeep], SwitchItem(true, false));
    EXPECT_TRUE(form.levelBoxes[Config::VolumeBeep]->isEnabled());
    change(form.levelBoxes[Config::VolumeBeep], 65);
    EXPECT_EQ(config.volumeLevel(Config::VolumeBeep), 65);
}

TEST_F(SoundVolumeFormTest, KeysChangeTheVolumeAndClosingWritesConfig)
{
    press(KEY_ENTER, 200); // into the Volume row
    press(KEY_ENTER, 400); // edit
    press(KEY_DOWN, 600);
    press(KEY_DOWN, 800);
    press(KEY_ENTER, 1000);
    press(KEY_ESC, 1200); // out of the row
    press(KEY_ESC, 1400);
    // The script and this closing time are set first because pushForm runs the loop and returns
    // only when the forms are closed.
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<SoundVolumeForm>(), true);
    const int volume = appConfig().volumeLevel(Config::VolumeSound);
    EXPECT_NE(volume, 10);
    EXPECT_EQ(settingInFile("sound-Volume"), std::to_string(volume));
}

TEST_F(SoundVolumeFormTest, FailedSaveShowsTheErrorAndLockedSettingsAreNotSaved)
{
    // Created on the heap so that its destructor, which saves, runs while the file size limit
    // below is in force.
    auto* form = new SoundVolumeForm();
    change(form->levelBoxes[Config::VolumePlayback], 20);
    {
        FileSizeLimit limit(16);
        delete form;
    }
    EXPECT_EQ(shownToast(), appLocale().text(TextId::UnableToSaveConfiguration).c_str());
    EXPECT_FALSE(folder.exists("Config.jsn"));

    appConfig().modelLockCode = 34;
    {
        SoundVolumeForm locked;
        change(locked.levelBoxes[Config::VolumePlayback], 40);
    }
    EXPECT_FALSE(folder.exists("Config.jsn"));
    appConfig().modelLockCode = Config::NoModelLock;
    // The temporary form is destroyed at the end of this statement and saves then. The 40 was
    // entered under the lock and had stayed in memory only.
    SoundVolumeForm().levelBoxes[0]->setValue(3, false);
    EXPECT_EQ(settingInFile("P-Vol"), "40") << "written once the lock is gone";
}

} // namespace
