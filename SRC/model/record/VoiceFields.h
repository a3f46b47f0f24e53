#pragma once

#include "model/record/FieldTable.h"
#include "model/record/VoiceTelemetry.h"

#include <cstdint>

// The field tables of the "Voice", "Vario", "Audioplay" and "VoiceRec"
// sections, of one vario setting and of one "Telem-Voice" element (after
// "ID" and "Param", which name the sensor), each in the order the file
// writes its members. The records' defaults are those of their constructors (checked
// against the tables by the tests); clear and copy are the records' own.

// --- Hand-written members (model/files/ModelFileVoice.cpp) ---
namespace voice_fields {

// "U-Rx", "A1" and "A2": [repeat, trigger, level] of one announced receiver
// value; Entry 0, 1, 2 in that order.
template <int Entry> void readAnnouncedValue(VoiceSettings& settings, JsonObject* section);
template <int Entry> int writeAnnouncedValue(JsonDoc& writer, const VoiceSettings& settings);
// "Setting": the three vario settings; without it the older single-setting
// form, whose keys belong to every setting (only the last one enabled).
void readVarioSettings(Vario& vario, JsonObject* section);
int writeVarioSettings(JsonDoc& writer, const Vario& vario);

constexpr int32_t MaxTimeout = 250;
constexpr int32_t MaxVarioFileMode = 2;
constexpr int32_t MaxSettingDecimals = 5;
constexpr int32_t MaxRecognitionMode = 2;
constexpr int32_t MaxAnnouncementKind = 4;
constexpr uint8_t DefaultTimeout = 30;
constexpr int32_t DefaultVarioMinimum = -10;
constexpr int32_t DefaultVarioMaximum = 10;

} // namespace voice_fields

inline constexpr Field<VoiceSettings> VoiceSettingsFields[] = {
    intField<&VoiceSettings::timerId>("Timer-ID", INT16_MIN, INT16_MAX, 0),
    switchField<&VoiceSettings::timerSwitch>("TimerSw"),
    flagField<&VoiceSettings::timerPrevious>("Timer-Prev", false),
    intField<&VoiceSettings::timeout>("Timeout", 0, voice_fields::MaxTimeout,
                                      voice_fields::DefaultTimeout),
    switchField<&VoiceSettings::repeatSwitch>("RepeatSw"),
    switchField<&VoiceSettings::triggerSwitch>("TrigSw"),
    customField<voice_fields::readAnnouncedValue<0>, voice_fields::writeAnnouncedValue<0>>("U-Rx"),
    customField<voice_fields::readAnnouncedValue<1>, voice_fields::writeAnnouncedValue<1>>("A1"),
    customField<voice_fields::readAnnouncedValue<2>, voice_fields::writeAnnouncedValue<2>>("A2"),
};

inline constexpr Field<VarioSetting> VarioSettingFields[] = {
    rawField<&VarioSetting::sensorId>("Sensor-ID", 0),
    rawField<&VarioSetting::sensorParam>("Sensor-Par", 0),
    rawField<&VarioSetting::deadZonePositive>("DeadZPos", 0),
    rawField<&VarioSetting::deadZoneNegative>("DeadZNeg", 0),
    rawField<&VarioSetting::minimum>("Min", voice_fields::DefaultVarioMinimum),
    rawField<&VarioSetting::center>("Center", 0),
    rawField<&VarioSetting::maximum>("Max", voice_fields::DefaultVarioMaximum),
    intField<&VarioSetting::settingDecimals>("Decimals", 0, voice_fields::MaxSettingDecimals, 0),
    flagField<&VarioSetting::enabled>("En", false),
};

inline constexpr Field<Vario> VarioFields[] = {
    intField<&Vario::varioMode>("Mode", 0, voice_fields::MaxVarioFileMode, Vario::ModeOff),
    switchField<&Vario::settingSwitch>("Switch", SwitchDefaults::ProportionalAllowed),
    customField<voice_fields::readVarioSettings, voice_fields::writeVarioSettings>("Setting"),
};

inline constexpr Field<AudioPlayerSettings> AudioPlayerFields[] = {
    textField<&AudioPlayerSettings::path>("Path"),
    switchField<&AudioPlayerSettings::nextSwitch>("Next"),
    switchField<&AudioPlayerSettings::previousSwitch>("Prev"),
    bitField<&AudioPlayerSettings::flags>("Cont", AudioPlayerSettings::FlagContinue, false),
};

inline constexpr Field<VoiceRecSettings> VoiceRecFields[] = {
    switchField<&VoiceRecSettings::pushToTalk>("PTT"),
    intField<&VoiceRecSettings::recognitionMode>("Mode", 0, voice_fields::MaxRecognitionMode, 0),
    rawField<&VoiceRecSettings::active>("Active", 0),
};

inline constexpr Field<VoiceTelemetry> VoiceOutputFields[] = {
    bitsField<&VoiceTelemetry::kind>("T", VoiceTelemetry::KindMask, 0,
                                     voice_fields::MaxAnnouncementKind, 0),
    switchField<&VoiceTelemetry::triggerSwitch>("Sw"),
};
