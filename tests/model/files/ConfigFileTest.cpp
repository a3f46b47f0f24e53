/*
 * Checks how Config reads Config.jsn, applies it to the shared system state and writes it back.
 * Each test starts in a temporary working folder with reset state and a new record; loadText puts
 * text on disk and loads it, and savedText forces a save and returns the file. Loading also
 * changes state outside the record, such as the status word, the Bluetooth flag and the locale, so
 * tests that load repeatedly reset what they compare. Many checks compare whole saved files, which
 * covers written settings that no single expectation names.
 */
#include "model/files/ConfigFile.h"
#include "model/files/SoundCueFiles.h"
#include "model/system/BluetoothServices.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include "support/FileSizeLimit.h"
#include "support/FreshSystemState.h"
#include "support/TempWorkDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the settings file from the resource folder given at build time. A file that cannot be
// opened gives empty text, which the load then refuses with ResultConfigOpenFailed.
std::string builtinConfig()
{
    std::ifstream in(std::string(RCE_RESOURCES_DIR) + "/Config.jsn");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Member names of a written settings file, in file order.
std::vector<std::string> keysOf(const std::string& text)
{
    // A name counts only when the colon follows its closing quote directly, which holds for the
    // compact layout the writer uses. The expression is static so that it is built once.
    static const std::regex key("\"([^\"]*)\":");
    std::vector<std::string> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key);
         it != std::sregex_iterator(); ++it) {
        keys.push_back((*it)[1]);
    }
    return keys;
}

// Makes itself the global notifier for as long as it lives, so it has to exist before the load
// whose colour scheme calls it should record. The destructor sets the notifier to null and does
// not bring back an earlier one.
class SchemeRecorder : public UiNotifier
{
public:
    SchemeRecorder() { setUiNotifier(this); }
    ~SchemeRecorder() override { setUiNotifier(nullptr); }
    void showToastText(const char*, int) override {}
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int schemeId) override { schemes.push_back(schemeId); }
    std::vector<int> schemes;
};

class ConfigFileTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        // The base class goes first because it provides the temporary folder; the relative name
        // Config.jsn must not reach a real settings file.
        TempWorkDir::SetUp();
        // Loading writes to state shared by the whole process, so values left by an earlier test
        // are removed before the new record is used.
        resetSystemState();
        bleSetEnabled(false);
        setBleSettingsFlag(false);
        config = std::make_unique<Config>();
    }

    // Loads the text as Config.jsn into the record.
    int loadText(const std::string& text)
    {
        writeFile("Config.jsn", text);
        return config->load();
    }

    // What the record writes when it is saved.
    std::string savedText(Config& record)
    {
        // An unchanged record is not written at all, so without this call the file read below
        // could be missing or stale.
        record.markChanged();
        EXPECT_EQ(record.save(), ResultOk);
        return readFile("Config.jsn");
    }

    // Held by pointer so that a test can swap in a new record with default values halfway through.
    std::unique_ptr<Config> config;
};

} // namespace

TEST_F(ConfigFileTest, BuiltinFileLoads)
{
    SchemeRecorder recorder;
    // The mark is set on purpose before the load: the check for an unchanged record then proves
    // that a successful load clears it.
    config->markChanged();
    ASSERT_EQ(loadText(builtinConfig()), ResultOk);

    EXPECT_FALSE(config->isChanged());
    EXPECT_EQ(config->voiceAvailable, 1);
    EXPECT_STREQ(config->modelFile, "0001Test.jsn");
    EXPECT_EQ(config->backlightMode, 2);
    EXPECT_TRUE(config->backlightAuto());
    EXPECT_EQ(config->reverseNavigation, 1);
    EXPECT_EQ(config->colorScheme, 1);
    // Exactly one entry means the scheme was applied once, with the value from the file and no
    // earlier call for a default.
    EXPECT_EQ(recorder.schemes, std::vector<int>{1});
    EXPECT_EQ(config->warnVoltage(), 340);
    EXPECT_EQ(config->ppmType, 0);
    // The PPM type lives in two places, the record and the masked bits of the shared output mode,
    // and both must agree after a load.
    EXPECT_EQ(systemState().outputMode & OutputPpmTypeMask, 0);
    EXPECT_STREQ(config->systemSoundName(1), "T_Bound.WAV");
    EXPECT_STREQ(config->systemSoundName(6), "");
    EXPECT_STREQ(config->systemSoundName(9), "T_ERROR.WAV");
    EXPECT_STREQ(config->systemSoundName(10), "");
    EXPECT_EQ(config->voiceCommands.sensitivity, 50);
    EXPECT_EQ(config->voiceCommands.matcherState, VoiceCommandSet::StateLoadRequested);
    EXPECT_EQ(config->playbackStopped, 0);
    // Missing cue files are replaced by the built-in cues.
    EXPECT_EQ(config->timerV2.count(), BuiltinCueCount);
    EXPECT_TRUE(fs::exists("TimerB1.jsn"));
    // A "Control-T" of 12 elements sets only the first 12 switch types.
    const int32_t switchTypes[18] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 7, 7, 3, 3, 4, 4};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(config->switchTypes[i], switchTypes[i]) << i;
    }
    // Switches follow the eight proportional controls in the table, so entry 18 is switch type 10
    // (8 + 10), which is 0 in the array above.
    EXPECT_EQ(config->controls.controls[18].type, 0);
    EXPECT_EQ(config->controls.tableFlags & PhysicalControlTable::FlagDefaultTypesApplied,
              PhysicalControlTable::FlagDefaultTypesApplied);
}

TEST_F(ConfigFileTest, IntegersAreClampedToTheirFields)
{
    // One row is a document with a single setting, a getter for the field it lands in and the
    // value expected there. The getters capture nothing, so they convert to plain function
    // pointers, and they return int32_t so that narrow fields compare as numbers.
    struct Case
    {
        const char* json;
        int32_t (*get)(const Config&);
        int32_t expected;
    };
    // Numbers outside a range end at its nearer bound: a warning voltage of 500 becomes 410 and -3
    // becomes 325. A value of the wrong type is not converted: the string "400" gives 330, neither
    // 400 nor a bound. In arrays each element is handled alone, so "x" leaves type 8 in place
    // while the 5 after it is taken. "PwrLed" fills powerLedParams from index 4, hence the getters
    // for 4 and 5.
    const Case cases[] = {
        {R"({"warn-Voltage":500})", [](const Config& c) { return int32_t(c.warnVoltage()); }, 410},
        {R"({"warn-Voltage":-3})", [](const Config& c) { return int32_t(c.warnVoltage()); }, 325},
        {R"({"sound-Volume":40})", [](const Config& c) { return int32_t(c.soundVolume); }, 16},
        {R"({"sound-Volume":-1})", [](const Config& c) { return int32_t(c.soundVolume); }, 0},
        {R"({"vib1":300})", [](const Config& c) { return int32_t(c.vibrationStrength1); }, 255},
        {R"({"vib2":-5})", [](const Config& c) { return int32_t(c.vibrationStrength2); }, 0},
        {R"({"transmitter-Mode-No":7})", [](const Config& c) { return c.transmitterMode; }, 3},
        {R"({"contrast-Intensity":70000})", [](const Config& c) { return int32_t(c.contrast); },
         1000},
        {R"({"backlight-Intensity":-1})",
         [](const Config& c) { return int32_t(c.backlightIntensity); }, 0},
        {R"({"color":99})", [](const Config& c) { return int32_t(c.colorScheme); }, 22},
        {R"({"inact":99999})", [](const Config& c) { return int32_t(c.inactivityTime()); }, 32767},
        {R"({"inact":-4})", [](const Config& c) { return int32_t(c.inactivityTime()); }, 0},
        {R"({"PPM-Type":9})", [](const Config& c) { return c.ppmType; }, 4},
        {R"({"RF-PW":9})", [](const Config& c) { return c.rfPower; }, 3},
        {R"({"Control-K":-2})", [](const Config& c) { return c.switchTypes[10]; }, 0},
        {R"({"Control-T":[1,2,30]})", [](const Config& c) { return c.switchTypes[2]; }, 9},
        {R"({"Control-P":["x",5]})", [](const Config& c) { return c.proportionalTypes[0]; }, 8},
        {R"({"Control-P":["x",5]})", [](const Config& c) { return c.proportionalTypes[1]; }, 5},
        {R"({"LastControls":[-1]})", [](const Config& c) { return c.lastControls[0]; }, 0},
        {R"({"B-Vol":200})", [](const Config& c) { return int32_t(c.beepVolume); }, 100},
        {R"({"Dbg":999})", [](const Config& c) { return int32_t(c.debugOptions); }, 255},
        {R"({"rol-Navig":-7})", [](const Config& c) { return int32_t(c.rollNavigation); }, 1},
        {R"({"PwrLed":[300,-1]})",
         [](const Config& c) { return int32_t(c.powerLedParams[4].value); }, 255},
        {R"({"PwrLed":[300,-1]})",
         [](const Config& c) { return int32_t(c.powerLedParams[5].value); }, 0},
        {R"({"warn-Voltage":"400"})", [](const Config& c) { return int32_t(c.warnVoltage()); },
         330},
    };
    for (const Case& c : cases) {
        // Each row starts from new state and a new record, so a value left by the row before
        // cannot make a setting look as if it had been read.
        resetSystemState();
        config = std::make_unique<Config>();
        ASSERT_EQ(loadText(c.json), ResultOk) << c.json;
        EXPECT_EQ(c.get(*config), c.expected) << c.json;
    }
}

// The enable key stands first in the text, yet its 1 is still there after the volume of 0 has been
// read. The audio is muted all the same, so the enable setting and the mute state are separate
// values.
TEST_F(ConfigFileTest, SoundEnabledIsTakenAfterTheVolume)
{
    ASSERT_EQ(loadText(R"({"sound-Enabled":1,"sound-Volume":0})"), ResultOk);
    EXPECT_EQ(config->soundVolume, 0);
    EXPECT_EQ(systemState().audio.mute, 1);
    EXPECT_EQ(config->soundEnabled, 1);
}

TEST_F(ConfigFileTest, LoadsSideEffectsOfTheSettings)
{
    // In this text "RF-PW" stands before "rf900", but the result follows the reader's own order of
    // settings and not the order of the text.
    ASSERT_EQ(loadText(R"({"vib1":2,"vib2":1,"RF-PW":3,"rf900":0,"PPM-Type":3,)"
                       R"("transmit-Standard-Speed":0,"BT":1,"PwrLed":[9],)"
                       R"("backlight-Auto":1})"),
              ResultOk);
    uint8_t first = 0;
    uint8_t second = 0;
    config->vibration(&first, &second);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    const SystemState& state = systemState();
    // "RF-PW" comes after "rf900" and sets the high-power bit again.
    EXPECT_EQ(state.rfOptions & Rf900HighPower, Rf900HighPower);
    // The power level is also packed into the status word; masking and shifting it down gives back
    // the 3 from the file.
    EXPECT_EQ((statusWordBits() & StatusRfPowerMask) >> StatusRfPowerShift, 3);
    EXPECT_EQ(state.outputMode & OutputPpmTypeMask, 3);
    // The status bit has the opposite sense of the setting: a standard speed of 0 sets the "off"
    // bit.
    EXPECT_NE(statusWordBits() & StatusStandardSpeedOff, 0);
    // The record keeps the 0 from the file even though the shared high-power bit is set, so a
    // later save can write the user's own value.
    EXPECT_EQ(config->rf900HighPower, 0);
    EXPECT_TRUE(bleSettingsFlag());
    EXPECT_EQ(config->powerLedParams[4].value, 9);
    // Only parameters that the array supplies are flagged as changed. "PwrLed":[9] has one
    // element, which marks index 4 and leaves index 5 alone.
    EXPECT_EQ(config->powerLedParams[4].changed, 1);
    EXPECT_EQ(config->powerLedParams[5].changed, 0);
    EXPECT_TRUE(config->backlightAuto());
}

TEST_F(ConfigFileTest, ServiceModeKeepsTheBacklightManual)
{
    // Has to be set before the load, since the load decides whether to take the automatic
    // backlight. Outside service mode the same key does turn it on.
    config->serviceMode = 1;
    ASSERT_EQ(loadText(R"({"backlight-Auto":1})"), ResultOk);
    EXPECT_FALSE(config->backlightAuto());
}

TEST_F(ConfigFileTest, ModelFileNames)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Two outcomes must be told apart. A name of more than 14 bytes is ignored and the old one
    // stays, while a name that fits but is not a valid model file name clears the field.
    // "1234567890.jsn" is the longest that passes: 10 characters plus 4 for the extension.
    const Case cases[] = {
        {"Glider.jsn", "Glider.jsn"},
        {"12345678901234", ""}, // 14 bytes, but no model file name
        {"1234567890.jsn", "1234567890.jsn"},
        {"12345678901.jsn", "Old.jsn"}, // 15 bytes: ignored
        {"../x.jsn", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Set again in each round, so that a name that was kept differs visibly from one that was
        // cleared.
        config->setModelFile("Old.jsn");
        ASSERT_EQ(loadText(std::string(R"({"model-File":")") + c.name + "\"}"), ResultOk);
        EXPECT_STREQ(config->modelFile, c.expected) << c.name;
    }
}

TEST_F(ConfigFileTest, StringsThatDoNotFitAreIgnored)
{
    config->userName.assign("Pilot");
    // Slot 1 gets a name beforehand to show that an oversized element leaves its slot untouched
    // instead of emptying or truncating it.
    config->setSystemSoundName("Keep.WAV", 1);
    const std::string longName(49, 'n');
    // "ABCDEFGHIJ.WAVE" has 15 characters and is skipped, but the array goes on with "C.WAV". The
    // number 4 at index 3 is different: it ends the array, so "E.WAV" never reaches slot 4. The
    // switch text breaks off at "x", and the screenshot control is left with just its full-range
    // flag.
    ASSERT_EQ(loadText(R"({"user-Name":")" + longName +
                       R"(","System-Sound":["A.WAV","ABCDEFGHIJ.WAVE","C.WAV",4,"E.WAV"],)"
                       R"("Screen":"1,2,x"})"),
              ResultOk);
    EXPECT_STREQ(config->userName.c_str(), "Pilot");
    EXPECT_STREQ(config->systemSoundName(0), "A.WAV");
    EXPECT_STREQ(config->systemSoundName(1), "Keep.WAV");
    EXPECT_STREQ(config->systemSoundName(2), "C.WAV");
    EXPECT_STREQ(config->systemSoundName(4), ""); // after a non-string element
    EXPECT_EQ(config->screenshotControl.flags, SwitchItem::FlagFullRange);
}

TEST_F(ConfigFileTest, LanguageIsSelectedAndOtherSettingsKeepTheirDefaults)
{
    writeFile("Lang/de/lang.jsn", "[]");
    writeFile("Lang/en/lang.jsn", "[]");
    // Serves as the reference: after loading only a language, the saved file may differ from this
    // text in that one value.
    const std::string defaults = savedText(*config);
    config = std::make_unique<Config>();
    ASSERT_EQ(loadText(R"({"language":"de"})"), ResultOk);
    EXPECT_STREQ(config->languageCode, "de");
    std::string expected = defaults;
    // The 15 characters replaced are the quoted key (10), the colon (1) and the quoted code (4).
    expected.replace(expected.find(R"("language":"en")"), 15, R"("language":"de")");
    EXPECT_EQ(savedText(*config), expected);
    // The locale belongs to the whole process, not to the record, so English is selected again for
    // the tests that follow.
    appLocale().setLanguage("en", true);
}

TEST_F(ConfigFileTest, ChineseFallsBackToEnglishWithoutTheFont)
{
    writeFile("Lang/en/lang.jsn", "[]");
    writeFile("Lang/zh/lang.jsn", "[]");
    // The Chinese language file does exist here, so the fallback to English comes from the missing
    // font and not from a missing file.
    config->cjkFontInstalled = 0;
    ASSERT_EQ(loadText(R"({"language":"zh"})"), ResultOk);
    EXPECT_STREQ(config->languageCode, "en");
    appLocale().setLanguage("en", true);
}

TEST_F(ConfigFileTest, ControlTypesReachTheControlTable)
{
    ASSERT_EQ(loadText(R"({"Control-P":[8,2],"Control-T":[8,4]})"), ResultOk);
    EXPECT_EQ(config->controls.controls[1].type, 2);
    // Element 1 of "Control-T" arrives at entry 9 because the proportional controls take entries 0
    // to 7 (8 + 1).
    EXPECT_EQ(config->controls.controls[9].type, 4);
}

TEST_F(ConfigFileTest, UnchangedRecordIsNotWritten)
{
    // Saving a new record succeeds without creating a file, so callers may save at any time
    // without checking for changes first.
    EXPECT_EQ(config->save(), ResultOk);
    EXPECT_FALSE(fs::exists("Config.jsn"));

    // The setter marks the record as changed by itself, so this save writes without a call to
    // markChanged.
    config->setContrast(500);
    EXPECT_EQ(config->save(), ResultOk);
    EXPECT_FALSE(config->isChanged());
    ASSERT_TRUE(fs::exists("Config.jsn"));
    // With the file gone, the next save shows whether it writes at all; a rewrite with the same
    // content could not be noticed otherwise.
    fs::remove("Config.jsn");
    EXPECT_EQ(config->save(), ResultOk);
    EXPECT_FALSE(fs::exists("Config.jsn"));
}

// Even a record marked as changed leaves the file alone in service mode, and the caller still gets
// ResultOk, so that result does not prove that something was written.
TEST_F(ConfigFileTest, ServiceModeWritesNothing)
{
    writeFile("Config.jsn", "old");
    config->serviceMode = 1;
    config->markChanged();
    EXPECT_EQ(config->save(), ResultOk);
    EXPECT_EQ(readFile("Config.jsn"), "old");
}

TEST_F(ConfigFileTest, KeysAreWrittenInTheirOrder)
{
    const std::string text = savedText(*config);
    // The whole list is compared, so a key that is missing, repeated, added or moved fails the
    // test. A new setting in the writer needs its name here at the same position.
    const std::vector<std::string> expected = {"user-Name",
                                               "version",
                                               "build",
                                               "hw",
                                               "model-File",
                                               "language",
                                               "transmitter-Mode-No",
                                               "distance-Feet",
                                               "temperature-Fahrenheit",
                                               "time-Offset",
                                               "logging-Interval-Type",
                                               "logging-Status-Type",
                                               "transmit-Standard-Speed",
                                               "sound-Profile",
                                               "sound-Volume",
                                               "sound-Enabled",
                                               "use-User-Menu",
                                               "rev-Navig",
                                               "rol-Navig",
                                               "ChkRx",
                                               "backlight-Intensity",
                                               "backlight-Mode",
                                               "backlight-Auto",
                                               "color",
                                               "contrast-Intensity",
                                               "warn-Signal",
                                               "warn-Voltage",
                                               "inact",
                                               "vib1",
                                               "vib2",
                                               "rf900",
                                               "fast-Start",
                                               "PPM-Type",
                                               "PPMJ-Type",
                                               "Control-P",
                                               "Control-T",
                                               "LastControls",
                                               "RF-PW",
                                               "Screen",
                                               "M-Vol-Ctrl",
                                               "V-Vol-Ctrl",
                                               "B-Vol-Ctrl",
                                               "P-Vol-Ctrl",
                                               "P-Stop-Ctrl",
                                               "B-Vol",
                                               "V-Vol",
                                               "P-Vol",
                                               "System-Sound",
                                               "Joy",
                                               "Mic",
                                               "BT",
                                               "Dbg",
                                               "FontInst",
                                               "NoBindCheck",
                                               "Lim",
                                               "PwrLedAuto",
                                               "PwrLed",
                                               "VoiceSens",
                                               "VoiceVol",
                                               "VoiceRec"};
    EXPECT_EQ(keysOf(text), expected);
    EXPECT_NE(text.find(R"("version":"6.03","build":"1949","hw":3867,)"), std::string::npos);
    // The four values belong to parameters 4 to 7, the part of the LED table that is kept in the
    // file.
    EXPECT_NE(text.find(R"("PwrLed":[5,2,1,255])"), std::string::npos);
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos); // compact layout
}

// Gives many settings values of their own, saves them, loads the file into a second record and
// saves that. If the reader drops or alters a written value, the two files differ.
TEST_F(ConfigFileTest, SecondLoadGivesTheSameRecord)
{
    config->userName.assign("Pilot");
    config->setModelFile("Glider.jsn");
    config->setTransmitterMode(2);
    config->setVolume(7);
    config->setBacklightMode(3);
    config->setWarnVoltage(360);
    config->setVibration(3, 4);
    config->setControlType(5, 15);
    config->setControlP(1, 3);
    config->setLastControl(2, 11);
    config->setRfPower(2);
    config->setVolumeLevel(Config::VolumeVoice, 60);
    config->setSystemSoundName("X.WAV", 11);
    SwitchItem screen(false, false);
    // The second argument becomes the control id, which is expected as 10 after the reload.
    screen.assignInput(9, 10, 2000);
    config->setScreenshotControl(screen);
    config->debugOptions = 3;
    config->powerLedAuto = 1;
    config->powerLedParams[7].value = 12;
    config->voiceCommands.nameAt(3)->assign("Gear");
    const std::string first = savedText(*config);

    // Some settings also live in the shared state. Without the reset, the second save could pick
    // up values left there by the first record instead of those read from the file.
    resetSystemState();
    Config reloaded;
    ASSERT_EQ(reloaded.load(), ResultOk);
    // Comparing the files cannot notice a setting that the writer leaves out, since both texts
    // would lack it. These direct checks cover that for a few values.
    EXPECT_EQ(reloaded.transmitterMode, 2);
    EXPECT_STREQ(reloaded.voiceCommands.name(3).c_str(), "Gear");
    const int16_t screenControl = reloaded.screenshotControl.controlId;
    EXPECT_EQ(screenControl, 10);
    EXPECT_EQ(savedText(reloaded), first);
}

TEST_F(ConfigFileTest, BluetoothKeyFollowsTheFlagOrTheModule)
{
    struct Case
    {
        bool settingsFlag;
        bool module;
        const char* expected;
    };
    // The key is 1 when either source is on, so a running module is saved as enabled even if the
    // settings flag was never set.
    const Case cases[] = {
        {false, false, R"("BT":0)"},
        {false, true, R"("BT":1)"},
        {true, false, R"("BT":1)"},
    };
    for (const Case& c : cases) {
        setBleSettingsFlag(c.settingsFlag);
        bleSetEnabled(c.module);
        EXPECT_NE(savedText(*config).find(c.expected), std::string::npos) << c.expected;
    }
}

TEST_F(ConfigFileTest, FailedWriteKeepsTheOldFile)
{
    writeFile("Config.jsn", "{\"old\":1}");
    config->markChanged();
    {
        // The limit lasts only to the end of this block; the save further down needs to be able to
        // write again.
        const FileSizeLimit full(0); // every write fails
        EXPECT_EQ(config->save(), ResultConfigSaveFailed);
    }
    // The record stays marked after the failure, which is why the later save writes without
    // another markChanged.
    EXPECT_TRUE(config->isChanged());
    // The old content survives because the new text first goes to a temporary file, and the loop
    // below checks that this file is gone too.
    EXPECT_EQ(readFile("Config.jsn"), "{\"old\":1}");
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << "the temporary file is deleted";

    EXPECT_EQ(config->save(), ResultOk); // the next save succeeds
    EXPECT_FALSE(config->isChanged());
}

TEST_F(ConfigFileTest, BrokenFilesKeepTheDefaults)
{
    // Taken from an untouched record and compared after each failed load, to show that nothing
    // from a broken file was kept.
    const std::string defaults = savedText(*config);
    fs::remove("Config.jsn");
    struct Case
    {
        const char* name;
        const char* text; // null: no file
        int expected;
    };
    // Only a missing file gives ResultOpenFailed; one that exists but does not hold a complete
    // JSON object gives ResultConfigOpenFailed. In the truncated case "color":5 is readable before
    // the text breaks off, and even that must not reach the record.
    const Case cases[] = {
        {"missing", nullptr, ResultOpenFailed},
        {"empty", "", ResultConfigOpenFailed},
        {"truncated", "{\"color\":5,\n\"inact\":", ResultConfigOpenFailed},
        {"array root", "[{\"color\":5}]", ResultConfigOpenFailed},
        {"integer root", "17", ResultConfigOpenFailed},
        {"garbage", "\x01\x02\xff{", ResultConfigOpenFailed},
        {"unterminated string", "{\"user-Name\":\"abc", ResultConfigOpenFailed},
        {"deep nesting", "{\"a\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]",
         ResultConfigOpenFailed},
    };
    for (const Case& c : cases) {
        resetSystemState();
        config = std::make_unique<Config>();
        // The round before ended with a save, so its file has to go or the "missing" case and
        // others would depend on their position in the table.
        fs::remove("Config.jsn");
        if (c.text) {
            writeFile("Config.jsn", c.text);
        }
        EXPECT_EQ(config->load(), c.expected) << c.name;
        EXPECT_FALSE(config->isChanged()) << c.name;
        EXPECT_EQ(config->voiceAvailable, 0) << c.name;
        EXPECT_EQ(savedText(*config), defaults) << c.name;
    }
}
