/*
 * Pins down how alarms, voice outputs, voice settings, vario, audio player and voice commands are
 * stored in the model file. Some tests fill a model, write it as JSON, look for the exact text and
 * read it into a second model; others feed in handwritten text with values out of range or too
 * many elements. The read helper puts braces around the given members and returns the load's
 * result, where 0 means success. It reads into the fixture's model, so a second read in one test
 * works on what the first left.
 */
#include "model/support/ModelFileTestSupport.h"

#include "model/record/Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The alarm and voice sections of the model file.
class ModelFileAlarmsTest : public ::testing::Test
{
protected:
    ModelFileAlarmsTest()
    {
        // Both lists are emptied so that counts and index 0 refer only to what a test adds or
        // reads itself.
        model.alarms.clear();
        model.voiceOutputs.clear();
    }

    // Reads one document holding the given members into the model.
    int read(const std::string& members) { return readText(model, "{" + members + "}"); }

    // Wraps alarm elements in the section object the reader expects, with the type name repeated
    // inside it.
    static std::string alarms(const std::string& elements)
    {
        return R"("Alarms":{"Type":"Alarms","Data":[)" + elements + "]}";
    }

    Model model;
};

TEST_F(ModelFileAlarmsTest, AlarmElementIsWrittenWithItsKeysInOrder)
{
    AlarmSound alarm;
    // The id has its top bit set to cover the sign change in the file: it is written as a signed
    // number, 2147483649 - 4294967296 = -2147483647, and must come back as the same unsigned
    // value.
    alarm.sensorId = 0x80000001u;
    alarm.sensorParam = 7;
    // Nine bytes are the eight characters of the name and its terminating zero.
    std::memcpy(alarm.file, "Warn.wav", 9);
    // One field packs four settings that the file holds under separate keys: type 3 as "SType",
    // repeat 2 as "Repeat", and the two flags as "Var-Greater" and "Thro-Idle".
    alarm.setup = 3 | (2 << AlarmSound::SetupRepeatShift) | AlarmSound::SetupGreater |
                  AlarmSound::SetupThrottleIdle;
    alarm.state = AlarmSound::StateActive | AlarmSound::StateVoice | AlarmSound::StatePreflight;
    alarm.vibration = 6;
    alarm.threshold = -125;
    alarm.decimals = 2;
    model.addAlarm(alarm);

    const std::string text = writeText(model);
    EXPECT_NE(text.find(R"("Alarms":{"Type":"Alarms","Data":[{"Type":"Alarm","Active":1,)"
                        R"("Switch":"0,0,0,0,1,4000,-1,0","Var-Greater":1,"Decimals":2,)"
                        R"("File":"Warn.wav","Sensor-ID":-2147483647,"Sensor-Param":7,)"
                        R"("SType":3,"Repeat":2,"Voice":1,"Thro-Idle":1,"Value":-125,"Vibr":6,)"
                        R"("Prefl":1}]})"),
              std::string::npos)
        << text;

    Model copy;
    copy.alarms.clear();
    ASSERT_EQ(readText(copy, text), 0);
    ASSERT_EQ(copy.alarms.count(), 1);
    const AlarmSound& read = copy.alarms[0];
    const uint32_t sensorId = read.sensorId;
    const int32_t threshold = read.threshold;
    EXPECT_EQ(sensorId, 0x80000001u);
    EXPECT_EQ(threshold, -125);
    EXPECT_STREQ(read.file, "Warn.wav");
    EXPECT_EQ(read.setup, alarm.setup);
    EXPECT_EQ(read.state, alarm.state);
}

TEST_F(ModelFileAlarmsTest, AlarmValuesAreClampedOrRefused)
{
    // Out-of-range values are treated in different ways. Decimals 12 and repeat 7 come down to 10
    // and 2, the file name of 15 characters is refused, and type 5 is dropped rather than reduced
    // to 4. The vibration keeps just its low byte: 258 - 256 = 2.
    ASSERT_EQ(read(alarms(R"({"Type":"Alarm","Decimals":12,"File":"fifteen-chars.w",)"
                          R"("SType":5,"Repeat":7,"Sensor-Param":511,"Vibr":258})")),
              0);
    ASSERT_EQ(model.alarms.count(), 1);
    const AlarmSound& alarm = model.alarms[0];
    EXPECT_EQ(alarm.decimals, 10);
    EXPECT_STREQ(alarm.file, "");
    EXPECT_EQ(alarm.sensorType(), AlarmSound::TypeBusSensor) << "SType above 4 not taken";
    EXPECT_EQ(alarm.repeatMode(), 2);
    EXPECT_EQ(alarm.sensorParam, 0xFF);
    EXPECT_EQ(alarm.vibration, 2);
    EXPECT_EQ(alarm.state, 0);
}

TEST_F(ModelFileAlarmsTest, AlarmsPastFortyAreIgnored)
{
    std::string elements;
    // Two elements more than fit are offered, each with its index as the value. The last stored
    // alarm must then hold MaxAlarms - 1, which shows that the extra ones are dropped and do not
    // overwrite earlier ones.
    for (int i = 0; i < AlarmSound::MaxAlarms + 2; ++i) {
        elements +=
            (i ? "," : "") + std::string(R"({"Type":"Alarm","Value":)") + std::to_string(i) + "}";
    }
    ASSERT_EQ(read(alarms(elements)), 0);
    ASSERT_EQ(model.alarms.count(), AlarmSound::MaxAlarms);
    const int32_t last = model.alarms[AlarmSound::MaxAlarms - 1].threshold;
    EXPECT_EQ(last, AlarmSound::MaxAlarms - 1);
}

TEST_F(ModelFileAlarmsTest, VoiceOutputsRoundTrip)
{
    model.addVoiceOutput();
    VoiceTelemetry* output = model.voiceOutput(0);
    output->sensorId = 99;
    output->param = 4;
    // The always flag and the announcement kind share one field, with the kind shifted above the
    // flag; only the kind appears in the file as "T".
    output->kind = VoiceTelemetry::KindAlways | (3 << VoiceTelemetry::KindShift);
    const std::string text = writeText(model);
    EXPECT_NE(text.find(R"("Telem-Voice":{"Type":"Telem-Voice","Data":[{"ID":99,"Param":4,"T":3,)"
                        R"("Sw":"0,0,0,0,1,4000,-1,0"}]})"),
              std::string::npos)
        << text;

    Model copy;
    copy.voiceOutputs.clear();
    ASSERT_EQ(readText(copy, text), 0);
    ASSERT_EQ(copy.voiceOutputs.count(), 1);
    EXPECT_EQ(copy.voiceOutputs[0].announcementKind(), 3);
    // The text has no key of its own for this flag, yet it must be set again after reading.
    EXPECT_EQ(copy.voiceOutputs[0].kind & VoiceTelemetry::KindAlways, 1);
}

TEST_F(ModelFileAlarmsTest, VoiceOutputWithoutParamEndsTheLoad)
{
    // "Param" is required: the second element lacks it, so the load stops there with 2 and the
    // third is never added. The first is already in the model and stays, so a failed load can
    // leave a partly filled model.
    EXPECT_EQ(read(R"("Telem-Voice":{"Type":"Telem-Voice","Data":[{"ID":1,"Param":1,"T":9},)"
                   R"({"ID":2},{"ID":3,"Param":3}]})"),
              2);
    ASSERT_EQ(model.voiceOutputs.count(), 1) << "outputs read before it stay";
    EXPECT_EQ(model.voiceOutputs[0].announcementKind(), 4) << "T clamped to 0..4";
}

TEST_F(ModelFileAlarmsTest, VoiceOutputsPastTenAreIgnored)
{
    std::string elements;
    for (int i = 0; i < VoiceTelemetry::MaxOutputs + 1; ++i) {
        elements +=
            (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(i) + R"(,"Param":0})";
    }
    ASSERT_EQ(read(R"("Telem-Voice":{"Type":"Telem-Voice","Data":[)" + elements + "]}"), 0);
    EXPECT_EQ(model.voiceOutputs.count(), VoiceTelemetry::MaxOutputs);
}

TEST_F(ModelFileAlarmsTest, VoiceSettingsRoundTripTheirBits)
{
    VoiceSettings& settings = model.voiceSettings;
    settings.timerId = -3;
    settings.timerPrevious = 1;
    settings.timeout = 120;
    // In the file each input becomes a triple of repeat, trigger and level. The receiver's level
    // sits in bits 2 and 3 of this field, so 0x08 is level 2 and the triple reads [1,0,2].
    settings.valueFlags = 0x02 | 0x08 | 0x10 | 0x80; // U-Rx repeat, level 2; A1 trigger; A2 repeat
    // The levels of A1 and A2 take two bits each in a field of their own: 0x0C is 3 << 2, which
    // gives A2 the triple [1,0,3].
    settings.levels = 0x01 | 0x0C;                   // A1 level 1, A2 level 3
    const std::string text = writeText(model);
    EXPECT_NE(text.find(R"("Voice":{"Type":"Voice","Timer-ID":-3,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("U-Rx":[1,0,2],"A1":[0,1,1],"A2":[1,0,3]})"), std::string::npos) << text;

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    const int16_t timerId = copy.voiceSettings.timerId;
    EXPECT_EQ(timerId, -3);
    EXPECT_EQ(copy.voiceSettings.timerPrevious, 1);
    EXPECT_EQ(copy.voiceSettings.timeout, 120);
    EXPECT_EQ(copy.voiceSettings.valueFlags, settings.valueFlags);
    EXPECT_EQ(copy.voiceSettings.levels, settings.levels);
}

TEST_F(ModelFileAlarmsTest, VoiceSettingsAreClamped)
{
    ASSERT_EQ(read(R"("Voice":{"Type":"Voice","Timer-Prev":5,"Timeout":999,"U-Rx":[7,0,6],)"
                   R"("A2":[0,9]})"),
              0);
    EXPECT_EQ(model.voiceSettings.timerPrevious, 1);
    EXPECT_EQ(model.voiceSettings.timeout, 250);
    // Any nonzero repeat or trigger counts as 1: the 7 sets 0x02 and the 9 sets 0x40. The level 6
    // ends as 2, stored as 2 << 2.
    EXPECT_EQ(model.voiceSettings.valueFlags, 0x02 | (2 << 2) | 0x40);
}

TEST_F(ModelFileAlarmsTest, VarioRoundTripsItsSettings)
{
    model.vario.varioMode = Vario::ModeSensor;
    VarioSetting& setting = model.vario.setting(1);
    setting.enabled = 1;
    setting.sensorId = 0x10203;
    setting.sensorParam = 5;
    setting.deadZonePositive = 2;
    setting.deadZoneNegative = -3;
    setting.center = 1;
    setting.settingDecimals = 2;
    const std::string text = writeText(model);

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    // Comparing the bytes of the whole structure also covers the fields and settings that were
    // left at their defaults above.
    EXPECT_EQ(std::memcmp(&copy.vario, &model.vario, sizeof(Vario)), 0) << text;
}

TEST_F(ModelFileAlarmsTest, VarioValuesAreClamped)
{
    // Empty objects still take up a place in the array, so the element with "Center":9 is the
    // fourth and has no setting to go to.
    ASSERT_EQ(read(R"("Vario":{"Type":"Vario","Mode":3,"Setting":[{"Decimals":9,"En":4},{},)"
                   R"({},{"Center":9}]})"),
              0);
    const int32_t mode = model.vario.varioMode;
    const int32_t lastCenter = model.vario.settings[2].center;
    EXPECT_EQ(mode, Vario::ModeSensor);
    EXPECT_EQ(model.vario.settings[0].settingDecimals, 5);
    EXPECT_EQ(model.vario.settings[0].enabled, 1);
    EXPECT_EQ(lastCenter, 0) << "a fourth setting is ignored";
}

// The older layout has no "Setting" array, and its values stand directly in the section. They are
// copied to all settings, but only the last is switched on.
TEST_F(ModelFileAlarmsTest, OldVarioFormFillsEverySettingAndEnablesTheLast)
{
    ASSERT_EQ(read(R"("Vario":{"Type":"Vario","Mode":2,"Center":5,"Max":50})"), 0);
    for (int i = 0; i < Vario::Settings; ++i) {
        const VarioSetting& setting = model.vario.settings[i];
        const int32_t center = setting.center;
        const int32_t maximum = setting.maximum;
        EXPECT_EQ(center, 5) << i;
        EXPECT_EQ(maximum, 50) << i;
        EXPECT_EQ(setting.enabled, i == Vario::Settings - 1 ? 1 : 0) << i;
    }
}

TEST_F(ModelFileAlarmsTest, AudioPlayerAndVoiceCommandSettingsRoundTrip)
{
    model.audioPlayer.path = "Music/Best";
    model.audioPlayer.flags = AudioPlayerSettings::FlagContinue;
    model.audioPlayer.nextSwitch.assign(0, SwitchItem::KindAlwaysOn, false, false, true, false, 0,
                                        true);
    model.voiceRec.recognitionMode = 2;
    // The value has bits set above the lower 16, so it would not survive being stored or written
    // as a 16-bit number.
    model.voiceRec.active = 0x30005;
    const std::string text = writeText(model);
    EXPECT_NE(text.find(R"("Audio":{"Type":"Audioplay","Path":"Music/Best",)"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("VoiceRec":{"Type":"VoiceRec","PTT":)"), std::string::npos) << text;

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    EXPECT_STREQ(copy.audioPlayer.path.c_str(), "Music/Best");
    EXPECT_EQ(copy.audioPlayer.flags & AudioPlayerSettings::FlagContinue,
              AudioPlayerSettings::FlagContinue);
    EXPECT_EQ(copy.audioPlayer.nextSwitch.kind, SwitchItem::KindAlwaysOn);
    const int32_t active = copy.voiceRec.active;
    EXPECT_EQ(copy.voiceRec.recognitionMode, 2);
    EXPECT_EQ(active, 0x30005);

    ASSERT_EQ(read(R"("VoiceRec":{"Type":"VoiceRec","Mode":7})"), 0);
    EXPECT_EQ(model.voiceRec.recognitionMode, 2);
}

} // namespace
