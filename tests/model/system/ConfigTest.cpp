#include "model/system/Config.h"
#include "model/sounds/VoiceCommandSet.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/Locale.h"

#include "support/FreshSystemState.h"
#include "support/TempWorkDir.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the constructor, so it cannot wipe anything the new Config puts
        // into the shared state.
        resetSystemState();
        config = std::make_unique<Config>();
    }
    std::unique_ptr<Config> config;
};

// Records what the settings ask of the screen manager.
class RecordingNotifier : public UiNotifier
{
public:
    // Registers itself for its own lifetime, so a test only has to declare one. The destructor
    // installs null, not the previous notifier, so two must not overlap.
    RecordingNotifier() { setUiNotifier(this); }
    ~RecordingNotifier() override { setUiNotifier(nullptr); }
    void showToastText(const char* text, int seconds) override
    {
        toasts.push_back(std::string(text ? text : "") + "/" + std::to_string(seconds));
    }
    void deferWarnings(int32_t ms) override { deferred = ms; }
    void selectColourScheme(int schemeId) override { schemes.push_back(schemeId); }

    std::vector<std::string> toasts;
    std::vector<int> schemes;
    int32_t deferred = 0;
};

// Every physical input reads the same calibrated value.
class FixedInputs : public SwitchSources
{
public:
    // Installed and removed with the object's lifetime, like the notifier, so the global pointer
    // never outlives a local FixedInputs.
    FixedInputs() { setSwitchSources(this); }
    ~FixedInputs() override { setSwitchSources(nullptr); }
    int32_t physicalSwitchValue(uint8_t, bool) override { return value; }
    int32_t value = 0;
};

// A control that reads 4000 without any input source installed, which lets volume tests drive a
// control to its top value.
SwitchItem alwaysOn()
{
    SwitchItem item(true, false);
    item.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    return item;
}

} // namespace

TEST_F(ConfigTest, Defaults)
{
    EXPECT_STREQ(config->languageCode, "en");
    // -1 means no entry of the language list is selected yet, although the code already says "en".
    EXPECT_EQ(config->languageIndex, -1);
    EXPECT_EQ(config->soundVolume, 10);
    EXPECT_EQ(config->contrast, 750);
    const int32_t switchTypes[18] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 7, 7, 3, 3, 4, 4};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(config->switchTypes[i], switchTypes[i]) << i;
    }
    EXPECT_EQ(config->proportionalTypes[7], 8);
    EXPECT_EQ(config->lastControls[11], 9);
    EXPECT_EQ(config->modelLockCode, 255);
    EXPECT_EQ(config->masterVolumeControl.flags,
              SwitchItem::FlagProportionalAllowed | SwitchItem::FlagProportional);
    EXPECT_EQ(config->playbackStopControl.flags, SwitchItem::FlagFullRange);
    EXPECT_EQ(systemState().audio.beep, 100);
    EXPECT_EQ(config->powerLedParams[4].identifier, 11);
    EXPECT_EQ(config->powerLedParams[7].value, 255);
    EXPECT_EQ(config->powerLedParams[8].kind, 0);
    EXPECT_EQ(config->model.servos.count(), config->channelCount);
    EXPECT_EQ(config->voiceCommands.sensitivity, 50);
    EXPECT_EQ(config->voiceCommands.recognisedCommand, -1);
    EXPECT_FALSE(config->isChanged());
}

TEST_F(ConfigTest, SettersClampAndMarkChanged)
{
    // One row per setter: a call with a mostly out-of-range argument, a getter and the value
    // expected afterwards. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case
    {
        const char* name;
        void (*set)(Config&);
        int32_t (*get)(const Config&);
        int32_t expected;
    };
    // The rows run in order on the same Config, and one depends on it: "type18" passes an index
    // past the last slot, 17, and expects the 5 that "type" stored there just before. The control
    // setters take the value first and the index second.
    const Case cases[] = {
        {"mode", [](Config& c) { c.setTransmitterMode(7); },
         [](const Config& c) { return c.transmitterMode; }, 3},
        {"profile", [](Config& c) { c.setSoundProfile(-1); },
         [](const Config& c) { return c.soundProfile; }, 0},
        {"contrast", [](Config& c) { c.setContrast(1200); },
         [](const Config& c) { return int32_t(c.contrast); }, 1000},
        {"volume", [](Config& c) { c.setVolume(20); },
         [](const Config& c) { return int32_t(c.soundVolume); }, 16},
        {"warn", [](Config& c) { c.setWarnVoltage(300); },
         [](const Config& c) { return int32_t(c.warnVoltage()); }, 325},
        {"signal", [](Config& c) { c.setWarnSignal(9); },
         [](const Config& c) { return int32_t(c.warnSignal()); }, 3},
        {"backlight", [](Config& c) { c.setBacklightIntensity(-5); },
         [](const Config& c) { return int32_t(c.backlightIntensity); }, 0},
        {"ppm", [](Config& c) { c.setPpmType(9); }, [](const Config& c) { return c.ppmType; }, 4},
        {"type", [](Config& c) { c.setControlType(5, 17); },
         [](const Config& c) { return c.switchTypes[17]; }, 5},
        {"type18", [](Config& c) { c.setControlType(5, 18); },
         [](const Config& c) { return c.switchTypes[17]; }, 5}, // unchanged
        {"typeP", [](Config& c) { c.setControlP(2, 7); },
         [](const Config& c) { return c.proportionalTypes[7]; }, 2},
        {"K", [](Config& c) { c.setControlKL(3, false); },
         [](const Config& c) { return c.controlKL(false); }, 3},
        {"L", [](Config& c) { c.setControlKL(4, true); },
         [](const Config& c) { return c.switchTypes[11]; }, 4},
        {"beep", [](Config& c) { c.setVolumeLevel(1, 150); },
         [](const Config& c) { return c.volumeLevel(1); }, 100},
        {"color", [](Config& c) { c.setColor(30); },
         [](const Config& c) { return int32_t(c.colorScheme); }, 22},
        {"inactivity", [](Config& c) { c.setInactivityTime(-1); },
         [](const Config& c) { return int32_t(c.inactivityTime()); }, 0},
        {"mic", [](Config& c) { c.setMic(2); }, [](const Config& c) { return int32_t(c.mic()); },
         2},
        {"fast", [](Config& c) { c.setFastStart(true); },
         [](const Config& c) { return int32_t(c.fastStart()); }, 1},
    };
    for (const Case& c : cases) {
        Config& settings = *config;
        // Clearing before each call proves that this very setter sets the mark. Even "type18",
        // which stores nothing, has to set it.
        settings.clearChanged();
        c.set(settings);
        EXPECT_EQ(c.get(settings), c.expected) << c.name;
        EXPECT_TRUE(settings.isChanged()) << c.name;
    }
}

TEST_F(ConfigTest, SettersWithoutChangeMark)
{
    // The microphone source is stored without marking the settings changed, unlike the setters in
    // the table above.
    config->setMicSource(2);
    EXPECT_EQ(config->micSource(), 2);
    EXPECT_FALSE(config->isChanged());
    config->setLastControl(9, 3); // same value
    EXPECT_FALSE(config->isChanged());
    config->setLastControl(4, 3);
    EXPECT_TRUE(config->isChanged());
    EXPECT_EQ(config->lastControls[3], 4);
}

TEST_F(ConfigTest, VolumeDrivesTheMuteLevel)
{
    // Volume 0 also switches sound off and sets the mute flag in the system state; a volume above
    // 0 undoes both.
    config->setVolume(0);
    EXPECT_EQ(config->soundEnabled, 0);
    EXPECT_EQ(systemState().audio.mute, 1);
    config->setVolume(5);
    EXPECT_EQ(config->soundEnabled, 1);
    EXPECT_EQ(systemState().audio.mute, 0);
    config->setMuted(true);
    EXPECT_EQ(config->soundEnabled, 0);
    config->setVolumeLevel(2, 40);
    EXPECT_EQ(systemState().audio.voice, 40);
    // Unknown indexes are harmless to read: the level is 0 and the control is null.
    EXPECT_EQ(config->volumeLevel(7), 0);
    EXPECT_EQ(config->volumeControl(4), nullptr);
}

TEST_F(ConfigTest, ModelFileNames)
{
    // A name is stored only if it has at most 14 bytes, something before a .jsn extension in any
    // letter case, and no path separator, colon or control character. Anything else, null
    // included, stores an empty name.
    const struct
    {
        const char* name;
        const char* stored;
    } cases[] = {
        {"abcdefghij.jsn", "abcdefghij.jsn"}, // 14 bytes
        {"abcdefghijk.jsn", ""},              // 15 bytes
        {"plane.JSN", "plane.JSN"},
        {"plane.txt", ""},
        {".jsn", ""},
        {"../x.jsn", ""},
        {"a/b.jsn", ""},
        {"a\\b.jsn", ""},
        {"C:a.jsn", ""},
        {"a\tb.jsn", ""},
        {"a\x7f.jsn", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        // Starting from a valid name shows that a refused one clears the field instead of keeping
        // the old file, and that this counts as a change too.
        std::strcpy(config->modelFile, "old.jsn");
        config->clearChanged();
        config->setModelFile(c.name);
        EXPECT_STREQ(config->modelFile, c.stored) << (c.name ? c.name : "(null)");
        EXPECT_TRUE(config->isChanged());
    }
    String path;
    EXPECT_EQ(modelFilePath("glider.jsn", &path), 0);
    EXPECT_STREQ(path.c_str(), "./Model/glider.jsn");
    // A refused name gives error 5 and leaves the output path untouched.
    EXPECT_EQ(modelFilePath("..", &path), 5);
    EXPECT_STREQ(path.c_str(), "./Model/glider.jsn");
}

TEST_F(ConfigTest, ModelLockCode)
{
    // Code 255 stands for unlocked. Once locked with 12, another code can neither take over the
    // lock nor release it; only 12 can.
    EXPECT_TRUE(config->setModelLock(12, true));
    EXPECT_TRUE(config->modelLocked());
    EXPECT_FALSE(config->setModelLock(13, true));
    EXPECT_FALSE(config->setModelLock(13, false));
    EXPECT_EQ(config->modelLockCode, 12);
    EXPECT_TRUE(config->setModelLock(12, false));
    EXPECT_EQ(config->modelLockCode, 255);
    EXPECT_FALSE(config->modelLocked());
}

TEST_F(ConfigTest, ControlForFunction)
{
    // Expected control index per transmitter mode and function, with -1 for no match. Functions 1
    // to 4 depend on the mode. Functions 7 and 12 find nothing here because the switch types are
    // not set up yet.
    const struct
    {
        int32_t mode;
        int function;
        int control;
    } cases[] = {{0, 1, 0}, {0, 4, 1}, {1, 2, 1},  {2, 1, 3},   {3, 4, 2}, {4, 2, -1},
                 {0, 5, 7}, {0, 6, 4}, {0, 7, -1}, {0, 12, -1}, {0, 8, -1}};
    for (const auto& c : cases) {
        // Written directly because setTransmitterMode clamps to 3, and the table also needs the
        // invalid mode 4.
        config->transmitterMode = c.mode;
        EXPECT_EQ(config->controlForFunction(c.function), c.control) << c.mode << "/" << c.function;
    }
    config->transmitterMode = 0;
    config->controls.initDefaultTypes(); // switches 8..15 three-position
    // Control 10 becomes the only two-position switch among 8 to 15, so function 7 must pick it,
    // while 12 and 13 take the three-position switches 15 and 14.
    config->controls.controls[10].type = PhysicalControl::TypeTwoPosition;
    EXPECT_EQ(config->controlForFunction(7), 10);
    EXPECT_EQ(config->controlForFunction(12), 15);
    EXPECT_EQ(config->controlForFunction(13), 14);
    for (int i = 8; i < 16; ++i) {
        config->controls.controls[i].type = PhysicalControl::TypeTwoPosition;
    }
    EXPECT_EQ(config->controlForFunction(12), 15); // falls back to two-position
    EXPECT_EQ(config->controlForFunction(13), 14);
    config->controls.controls[4].type = PhysicalControl::TypeLever;
    // The table above gave control 7 for function 5; with control 4 a lever the answer is 6.
    EXPECT_EQ(config->controlForFunction(5), 6);
}

TEST_F(ConfigTest, VolumeControlFollowsWithHysteresis)
{
    config->setVolumeControl(0, alwaysOn()); // value 4000
    config->setVolume(8);
    config->clearChanged();
    config->applyVolumeControls();
    // The control's top value of 4000 maps to the top volume, 16. The voice level below reaches
    // its own top, 100, in the same way.
    EXPECT_EQ(config->soundVolume, 16);
    EXPECT_TRUE(config->isChanged());

    config->setVolumeControl(2, alwaysOn());
    config->setPlaybackStopControl(alwaysOn());
    config->setVolumeLevel(2, 10);
    config->applyVolumeControls();
    EXPECT_EQ(config->voiceVolume, 100);
    EXPECT_EQ(systemState().audio.voice, 100);
    EXPECT_EQ(config->playbackStopped, 1);
    // A default SwitchItem takes the control away, and the next pass must then end the stop.
    config->setPlaybackStopControl(SwitchItem());
    config->applyVolumeControls();
    EXPECT_EQ(config->playbackStopped, 0);
}

TEST_F(ConfigTest, MasterVolumeNeedsToLeaveTheBand)
{
    FixedInputs inputs;
    SwitchItem control(true, false);
    control.assignProportional(0, 1);
    config->setVolumeControl(0, control);
    // Run after the control is assigned and before the first pass.
    config->resetVolumeControls(); // proportional, half range: 0..4000
    // Sixteen volume steps over 4000 make 250 a step, so volume 8 starts at 2000. Going up, 2249
    // stays at 8 and 2250 gives 9. Going down, 1900 would already divide to 7, but the volume
    // holds until the value falls below 1800; 1799 then gives 7.
    const struct
    {
        int32_t controlValue; // 0..4000
        int volume;
    } cases[] = {{1900, 8}, {1800, 8}, {1799, 7}, {2249, 8}, {2250, 9}, {0, 0}};
    for (const auto& c : cases) {
        // The band lies around the current volume, so each case has to start from 8 again.
        config->setVolume(8);
        // Undoes the half-range mapping from -4000..4000 to 0..4000: for 1799 the input is -402,
        // and (-402 + 4000) / 2 is 1799 again.
        inputs.value = c.controlValue * 2 - 4000;
        config->applyVolumeControls();
        EXPECT_EQ(config->soundVolume, c.volume) << c.controlValue;
    }
}

TEST_F(ConfigTest, TimerCueListsFollowTheSoundProfile)
{
    // Each row names a cue list by member pointer; null means that the profile has no list for
    // that timer type. Profile 2 serves types 2 and 3, profiles 1 and 3 one type each among those
    // tried.
    const struct
    {
        int32_t profile;
        int type;
        Config::CueList Config::*list;
    } cases[] = {{1, 1, &Config::timerB1}, {2, 2, &Config::timerB2}, {2, 3, &Config::timerV},
                 {3, 4, &Config::timerV2}, {0, 1, nullptr},          {1, 3, nullptr},
                 {3, 2, nullptr},          {2, 5, nullptr}};
    for (const auto& c : cases) {
        config->soundProfile = c.profile;
        // unique_ptr has no ->* operator, hence the raw pointer.
        Config::CueList* expected = c.list ? &(config.get()->*c.list) : nullptr;
        EXPECT_EQ(config->timerCueList(c.type), expected) << c.profile << "/" << c.type;
    }
    EXPECT_EQ(config->timerB1.maximum(), 80);
}

TEST_F(ConfigTest, ColourAndLanguageUseTheScreenManager)
{
    RecordingNotifier notifier;
    config->setColor(5);
    // The id is passed on as given, without checking that a scheme has it.
    EXPECT_EQ(notifier.schemes, std::vector<int>{5});

    config->cjkFontInstalled = 0;
    config->setLanguageIndex(99); // not listed: nothing
    EXPECT_TRUE(notifier.toasts.empty());
}

class ConfigLanguageTest : public TempWorkDir
{
};

TEST_F(ConfigLanguageTest, UnknownCodeSelectsTheFirstLanguage)
{
    // The folders are created out of order, yet the list is sorted by code: de is 0, en is 1 and
    // zh is 2.
    writeFile("Lang/en/lang.jsn", "[]");
    writeFile("Lang/de/lang.jsn", "[]");
    writeFile("Lang/zh/lang.jsn", "[]");
    auto config = std::make_unique<Config>();
    String code("xx");
    EXPECT_EQ(config->setLanguage(&code), 0);
    // The caller's string is rewritten to the language actually chosen.
    EXPECT_STREQ(code.c_str(), "de");
    EXPECT_STREQ(config->languageCode, "de");
    EXPECT_EQ(config->languageIndex, 0);
    EXPECT_TRUE(config->isChanged());
    config->clearChanged();
    EXPECT_EQ(config->setLanguage(&code), 0); // already selected
    EXPECT_FALSE(config->isChanged());

    RecordingNotifier notifier;
    // Without the CJK font, choosing zh only shows a toast and the selection stays at index 0.
    config->cjkFontInstalled = 0;
    config->setLanguageIndex(2); // zh
    EXPECT_EQ(notifier.toasts.size(), 1u);
    EXPECT_EQ(config->languageIndex, 0);
    config->setLanguageIndex(1);
    EXPECT_STREQ(config->languageCode, "en");
    EXPECT_TRUE(config->isChanged());
    // The locale is shared by the whole program, so it is set to English for later tests.
    appLocale().setLanguage("en", false);
}

TEST_F(ConfigLanguageTest, NoLanguagesLeavesEverything)
{
    auto config = std::make_unique<Config>();
    String code("de");
    // With no language folder there is nothing to fall back to, so the call fails and changes
    // neither the code nor the index.
    EXPECT_EQ(config->setLanguage(&code), -1);
    EXPECT_STREQ(code.c_str(), "de");
    EXPECT_EQ(config->languageIndex, -1);
}

class VoiceCommandSetTest : public TempWorkDir
{
protected:
    // Parses the settings object and hands it to readConfig.
    void read(const char* json)
    {
        writeFile("Config.jsn", json);
        JsonDoc doc;
        // An array, not a literal, because the source takes a non-const pointer.
        char path[] = "./Config.jsn";
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(doc.parse(jsonFileSource, nullptr, path, nullptr), 0);
        EXPECT_EQ(set.readConfig(doc.root().asObject()), 0);
    }
    VoiceCommandSet set;
};

TEST_F(VoiceCommandSetTest, ReadsClampedSettingsAndNames)
{
    read("{\"VoiceSens\":300,\"VoiceVol\":-5,\"VoiceRec\":[\"go\",\"stop\",7]}");
    EXPECT_EQ(set.sensitivity, 255);
    EXPECT_EQ(set.volume, 0);
    EXPECT_STREQ(set.name(0).c_str(), "go");
    EXPECT_STREQ(set.name(1).c_str(), "stop");
    // The number 7 is no string, so its slot stays empty instead of failing the read.
    EXPECT_STREQ(set.name(2).c_str(), "");
    EXPECT_EQ(set.matcherState, VoiceCommandSet::StateLoadRequested);

    std::string names = "[";
    // Twenty names are offered for sixteen slots; the last slot gets "n15" and the surplus is
    // ignored.
    for (int i = 0; i < 20; ++i) {
        names += (i ? ",\"n" : "\"n") + std::to_string(i) + "\"";
    }
    read(("{\"VoiceRec\":" + names + "]}").c_str());
    EXPECT_STREQ(set.name(15).c_str(), "n15");
    EXPECT_EQ(set.sensitivity, 255); // absent: unchanged
}

TEST_F(VoiceCommandSetTest, WritesAllSixteenNames)
{
    set.nameAt(1)->assign("up");
    JsonDoc writer;
    char path[] = "./out.jsn";
    ASSERT_EQ(writer.openWrite(jsonFileSink, path), 0);
    // writeConfig adds only members, so the caller has to open and close the object around it.
    writer.beginObject();
    EXPECT_EQ(set.writeConfig(writer), 0);
    writer.endObject();
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(readFile("out.jsn"),
              "{\"VoiceSens\":50,\"VoiceVol\":50,\"VoiceRec\":[\"\",\"up\",\"\",\"\",\"\",\"\","
              "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"]}");
}
