/*
 * Checks the audio player and its settings screen against the model in the global configuration.
 * The settings form reads path, flags and controls from the model when it is built and writes
 * changes back through its widgets' handlers, so the tests compare widget and model on both sides
 * of a change. Key handling and file selection run through the scripted loop; the looks of keys
 * and buttons are read from forms built directly.
 */
#include "mainmenu/apps/AudioPlayerForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/help/HelpPageOpener.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "mainmenu/apps/AudioFilesForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The audio player: its keys, its volume keys' looks, and the model's
// audio settings on its settings screen.
namespace {

class AudioPlayerFormTest : public AnalyzerScreenFixture
{
protected:
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        registerAppsForms();
        resetAudio();
    }
    // The configuration is global, so it is reset after each test as well, or later tests would
    // start with these settings.
    void TearDown() override
    {
        resetAudio();
        AnalyzerScreenFixture::TearDown();
    }
    // Sound on, volume 10, no control on the volume and default player settings: the state in
    // which both volume keys look active.
    static void resetAudio()
    {
        Config& config = appConfig();
        config.model.audioPlayer = AudioPlayerSettings();
        config.model.name = "Glider";
        config.soundEnabled = 1;
        config.soundVolume = 10;
        *config.volumeControl(Config::VolumeSound) = SwitchItem();
    }
    static AudioPlayerSettings& audio() { return appConfig().model.audioPlayer; }
    // Enter on the settings screen's continue button.
    static void pressContinue(AudioFilesForm& form)
    {
        form.continueButton().handleEvent(KEY_ENTER, 1);
    }
};

TEST_F(AudioPlayerFormTest, OnlyEscClosesThePlayerAndF1OpensTheSettings)
{
    bool settingsShown = false;
    int64_t t = 100;
    // Five keys 100 ms apart from 100 on, so t is 600 after the loop and the player must still be
    // on top then.
    for (uint32_t key : {KEY_2, KEY_3, KEY_4, KEY_5, KEY_ENTER}) {
        harness->holdKey(key, t, t + 50);
        t += 100;
    }
    harness->at(
        t, [&] { EXPECT_NE(dynamic_cast<AudioPlayerForm*>(harness->manager.topForm()), nullptr); });
    harness->holdKey(KEY_1, t + 100, t + 150);
    harness->at(t + 200, [&] {
        settingsShown = dynamic_cast<AudioFilesForm*>(harness->manager.topForm()) != nullptr;
    });
    harness->holdKey(KEY_5, t + 300, t + 350); // closes the settings
    harness->at(t + 400, [&] { EXPECT_EQ(harness->manager.formCount(), 1); });
    harness->holdKey(KEY_ESC, t + 500, t + 550);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(FormTable::create(form_key::AudioPlayer), true);
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(harness->manager.formCount(), 0);
    // The last pass comes before 5000 only if Esc ended the loop; otherwise closeEverythingAt
    // would have done it.
    EXPECT_LT(harness->passes.back().timeMs, 5000) << "closed by Esc";
}

// With sound off the down key is inactive at any volume, and the up key stays active even at 16,
// as it can still turn the sound on. With sound on only the ends 0 and 16 disable a key, and an
// assigned control disables both.
TEST_F(AudioPlayerFormTest, VolumeKeysLookInactiveAtTheEndsOrUnderAControl)
{
    struct Case
    {
        bool controlled;
        uint8_t enabled;
        uint8_t volume;
        int32_t down;
        int32_t up;
    } cases[] = {
        {false, 1, 10, SoftKey::IconKey, SoftKey::IconKey},
        {false, 1, 0, SoftKey::IconDisabled, SoftKey::IconKey},
        {false, 0, 10, SoftKey::IconDisabled, SoftKey::IconKey},
        {false, 1, 16, SoftKey::IconKey, SoftKey::IconDisabled},
        {false, 0, 16, SoftKey::IconDisabled, SoftKey::IconKey},
        {true, 1, 10, SoftKey::IconDisabled, SoftKey::IconDisabled},
    };
    for (const Case& c : cases) {
        Config& config = appConfig();
        // Starts out unassigned, so the cases without a control also clear what an earlier case
        // left.
        SwitchItem control;
        if (c.controlled)
            control.assignInput(0, 5, 0);
        *config.volumeControl(Config::VolumeSound) = control;
        config.soundEnabled = c.enabled;
        config.soundVolume = c.volume;
        // Built after the configuration is set, because the kinds of the keys are read without any
        // update in between.
        AudioPlayerForm form;
        EXPECT_EQ(form.softKeys[3].kind, c.down) << c.controlled << c.enabled << int(c.volume);
        EXPECT_EQ(form.softKeys[4].kind, c.up) << c.controlled << c.enabled << int(c.volume);
    }
}

TEST_F(AudioPlayerFormTest, ContinueButtonTogglesTheStoredFlag)
{
    // A second flag is set beforehand to show that the button changes its own bit and leaves the
    // others alone.
    audio().flags = AudioPlayerSettings::FlagNextOn;
    appConfig().model.modified = 0;
    {
        // The inner scope ends this form before the next one is built, so the second form can know
        // the flag only from the model.
        AudioFilesForm form;
        EXPECT_EQ(form.continueButton().icon, &builtinIcon(BuiltinIcon::Cross));
        EXPECT_EQ(appConfig().model.modified, 0) << "loading changes nothing";
        pressContinue(form);
        EXPECT_EQ(audio().flags,
                  AudioPlayerSettings::FlagNextOn | AudioPlayerSettings::FlagContinue);
        EXPECT_EQ(form.continueButton().icon, &builtinIcon(BuiltinIcon::Ok));
        EXPECT_NE(appConfig().model.modified, 0) << "the model is saved with it";
    }
    AudioFilesForm again;
    EXPECT_EQ(again.continueButton().icon, &builtinIcon(BuiltinIcon::Ok));
    // The second press takes the flag away again and leaves FlagNextOn by itself.
    pressContinue(again);
    EXPECT_EQ(audio().flags, AudioPlayerSettings::FlagNextOn);
    EXPECT_EQ(again.continueButton().icon, &builtinIcon(BuiltinIcon::Cross));
}

TEST_F(AudioPlayerFormTest, SettingsShowTheModelsPathAndControls)
{
    audio().path = "./Audio/song.mp3";
    // The second argument is the control's id, read back below as 5.
    audio().nextSwitch.assignInput(0, 5, 0);
    AudioFilesForm form;
    EXPECT_STREQ(form.fileLabel().text.c_str(), "./Audio/song.mp3");
    EXPECT_EQ(int{form.nextBox().source.controlId}, 5);
    EXPECT_TRUE(form.previousBox().isEmpty());
    // The controls the user picks go into the model.
    form.previousBox().source.assignInput(1, 7, 0);
    form.previousBox().notifyHandler();
    EXPECT_EQ(int{audio().previousSwitch.controlId}, 7);
    // The other control must survive: storing one box may not overwrite the switch of its
    // neighbour.
    EXPECT_EQ(int{audio().nextSwitch.controlId}, 5);

    audio().path = "";
    AudioFilesForm empty;
    // An empty path is shown as three dots, while the model keeps the empty text.
    EXPECT_STREQ(empty.fileLabel().text.c_str(), "...");
}

// Opens the file selector three times: F1 leaves the path alone, choosing song.mp3 stores it, and
// choosing None empties it. After each round the model's path and the label are noted as a pair,
// which makes six texts.
TEST_F(AudioPlayerFormTest, FileChoiceSetsKeepsOrClearsTheModelsPath)
{
    folder.writeFile("Audio/song.mp3", "x");
    // A text file in the same folder, which the selector must leave out; if it were listed, two
    // steps up could end on another entry.
    folder.writeFile("Audio/notes.txt", "x");
    audio().path = "./Audio/old.wav";
    auto* form = new AudioFilesForm();
    // Focused before the push, so that the first Enter goes to the file label and opens the
    // selector.
    form->fileLabel().focus();
    std::vector<std::string> paths;
    // Copies the texts while the loop runs, as the form no longer exists when they are compared.
    const auto note = [&](int64_t atMs) {
        harness->at(atMs, [&] {
            paths.emplace_back(audio().path.c_str());
            paths.emplace_back(form->fileLabel().text.c_str());
        });
    };
    const auto press = [this](uint32_t key, int64_t atMs) {
        harness->holdKey(key, atMs, atMs + 50);
    };
    // The selector lists None, ".." and song.mp3; F1 leaves it.
    press(KEY_ENTER, 200);
    press(KEY_1, 600);
    note(900);
    press(KEY_ENTER, 1000);
    // The focus starts on None: one step up is "..", the second song.mp3.
    press(KEY_UP, 1400);
    press(KEY_UP, 1800);
    press(KEY_ENTER, 2200);
    note(2500);
    press(KEY_ENTER, 2600);
    // The selector starts on None again although a file is set, so Enter alone picks it.
    press(KEY_ENTER, 3000); // None
    note(3300);
    press(KEY_ESC, 3400);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_EQ(paths, (std::vector<std::string>{"./Audio/old.wav", "./Audio/old.wav",
                                               "./Audio/song.mp3", "./Audio/song.mp3", "", "..."}));
    EXPECT_NE(appConfig().model.modified, 0);
    EXPECT_LT(harness->passes.back().timeMs, 5000) << "closed by Esc";
}

TEST_F(AudioPlayerFormTest, PlayerAndSettingsScreens)
{
    AudioPlayerForm player;
    EXPECT_STREQ(helpPagePath(player.helpPage), "mainmenu/apps/audplyer.htm");
    EXPECT_TRUE(player.topLabel().text.isEmpty());
    // Without a file the player has nothing to show: its rows exist but are hidden.
    for (int row = 0; row < player.list().childCount(); ++row)
        EXPECT_FALSE(player.list().childAt(row)->isVisible()) << row;
    paintScreen(player);
    EXPECT_TRUE(matchesGoldenScreen("audio_player"));

    audio().path = "./Audio/song.mp3";
    audio().flags |= AudioPlayerSettings::FlagContinue;
    AudioFilesForm settings;
    paintScreen(settings);
    EXPECT_TRUE(matchesGoldenScreen("audio_player_settings"));
}

} // namespace
