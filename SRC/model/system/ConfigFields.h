#pragma once

#include "model/record/FieldTable.h"
#include "model/system/Config.h"

#include <cstdint>

// The field table of Config.jsn, in the order the file writes its members
// after the names (user, version, build, hardware, model file, language) and
// before the voice commands. Reading walks the same table: a value goes
// through the setting's setter where it has one. The settings are never
// cleared field by field: their defaults are those of Config's constructor.

// --- Hand-written members (model/files/ConfigFile.cpp) ---
namespace config_fields {

// Members written, not read: "time-Offset" and "FontInst".
void readNothing(Config& config, JsonObject* members);
int writeTimeOffset(JsonDoc& writer, const Config& config);
int writeFontInstalled(JsonDoc& writer, const Config& config);
// Members read, not written: "Control-K" and "Control-L" (the switch types
// of controls Sk and Sl, which "Control-T" holds as well).
void readControlK(Config& config, JsonObject* members);
void readControlL(Config& config, JsonObject* members);
int writeNothing(JsonDoc& writer, const Config& config);
// "backlight-Auto": off in service mode.
void readBacklightAuto(Config& config, JsonObject* members);
int writeBacklightAuto(JsonDoc& writer, const Config& config);
// "rf900": read into the RF option bit only; the saved flag stays.
void readRf900(Config& config, JsonObject* members);
int writeRf900(JsonDoc& writer, const Config& config);
// "P-Stop-Ctrl": also sets the stopped state from the control.
void readPlaybackStop(Config& config, JsonObject* members);
int writePlaybackStop(JsonDoc& writer, const Config& config);
// "B-Vol", "V-Vol", "P-Vol": the volume level of one kind.
template <int Kind> void readVolume(Config& config, JsonObject* members);
template <int Kind> int writeVolume(JsonDoc& writer, const Config& config);
// "System-Sound": the names in order while the elements are strings.
void readSystemSounds(Config& config, JsonObject* members);
int writeSystemSounds(JsonDoc& writer, const Config& config);
// "BT": the Bluetooth settings flag.
void readBluetooth(Config& config, JsonObject* members);
int writeBluetooth(JsonDoc& writer, const Config& config);
// "PwrLed": power-LED settings 4..7.
void readPowerLed(Config& config, JsonObject* members);
int writePowerLed(JsonDoc& writer, const Config& config);

constexpr int32_t MaxControlType = 9;
constexpr int32_t MaxByte = 255;
constexpr int32_t MaxVolume = 16;
constexpr int32_t MaxColorScheme = 22;
constexpr int32_t MaxIntensity = 1000;
constexpr int32_t MinWarnVoltage = 325;
constexpr int32_t MaxWarnVoltage = 410;
constexpr int32_t MaxPpmType = 4;
constexpr int32_t MaxRfPower = 3;
constexpr int32_t DefaultLastControl = 9;

// A control of the settings: a malformed text keeps the control.
template <auto Member> constexpr Field<Config> controlField(const char* key, uint8_t flags)
{
    Field<Config> field = switchField<Member>(key, flags);
    field.read = FieldRead::Strict;
    return field;
}

} // namespace config_fields

inline constexpr Field<Config> ConfigFields[] = {
    setterField<&Config::transmitterMode, &Config::setTransmitterMode>("transmitter-Mode-No", 0, 3,
                                                                       0),
    setterField<&Config::distanceFeet, &Config::setDistanceFeet>("distance-Feet", 0, 1, 0),
    setterField<&Config::temperatureFahrenheit, &Config::setTemperatureFahrenheit>(
        "temperature-Fahrenheit", 0, 1, 0),
    customField<config_fields::readNothing, config_fields::writeTimeOffset>("time-Offset"),
    setterField<&Config::loggingInterval, &Config::setLoggingInterval>("logging-Interval-Type", 0,
                                                                       3, 0),
    setterField<&Config::loggingStatus, &Config::setLoggingStatus>("logging-Status-Type", 0, 2, 2),
    setterField<&Config::transmitStandardSpeed, &Config::setTransmitStandardSpeed>(
        "transmit-Standard-Speed", 0, 1, 0),
    setterField<&Config::soundProfile, &Config::setSoundProfile>("sound-Profile", 0, 3, 2),
    setterField<&Config::soundVolume, &Config::setVolume>("sound-Volume", 0,
                                                          config_fields::MaxVolume, 10),
    // After "sound-Volume", so that it has the last word.
    flagField<&Config::soundEnabled>("sound-Enabled", true),
    setterFlagField<&Config::useUserMenu, &Config::setUseUserMenu>("use-User-Menu", false),
    setterFlagField<&Config::reverseNavigation, &Config::setReverseNavigation>("rev-Navig", false),
    setterFlagField<&Config::rollNavigation, &Config::setRollNavigation>("rol-Navig", true),
    setterFlagField<&Config::checkRx, &Config::setCheckRx>("ChkRx", true),
    setterField<&Config::backlightIntensity, &Config::setBacklightIntensity>(
        "backlight-Intensity", 0, config_fields::MaxIntensity, config_fields::MaxIntensity),
    setterField<&Config::backlightMode, &Config::setBacklightMode>("backlight-Mode", 0, 3, 0),
    customField<config_fields::readBacklightAuto, config_fields::writeBacklightAuto>(
        "backlight-Auto", {0, 1}),
    setterField<&Config::colorScheme, &Config::setColor>("color", 0, config_fields::MaxColorScheme,
                                                         0),
    setterField<&Config::contrast, &Config::setContrast>("contrast-Intensity", 0,
                                                         config_fields::MaxIntensity, 750),
    setterField<&Config::warningSignal, &Config::setWarnSignal>("warn-Signal", 0, 3, 1),
    setterField<&Config::warningVoltage, &Config::setWarnVoltage>(
        "warn-Voltage", config_fields::MinWarnVoltage, config_fields::MaxWarnVoltage, 330),
    setterField<&Config::inactivityMinutes, &Config::setInactivityTime>("inact", 0, INT16_MAX, 5),
    intField<&Config::vibrationStrength1>("vib1", 0, config_fields::MaxByte, 0),
    intField<&Config::vibrationStrength2>("vib2", 0, config_fields::MaxByte, 0),
    customField<config_fields::readRf900, config_fields::writeRf900>("rf900", {0, 1}),
    setterFlagField<&Config::fastStartOn, &Config::setFastStart>("fast-Start", false),
    setterField<&Config::ppmType, &Config::setPpmType>("PPM-Type", 0, config_fields::MaxPpmType, 1),
    setterField<&Config::ppmjType, &Config::setPpmjType>("PPMJ-Type", 0, config_fields::MaxPpmType,
                                                         0),
    // Before "Control-T", which has the last word on the same types.
    customField<config_fields::readControlK, config_fields::writeNothing>(
        "Control-K", {0, config_fields::MaxControlType}),
    customField<config_fields::readControlL, config_fields::writeNothing>(
        "Control-L", {0, config_fields::MaxControlType}),
    arrayField<&Config::proportionalTypes>("Control-P", 0, config_fields::MaxControlType,
                                           Config::DefaultControlType),
    arrayField<&Config::switchTypes>("Control-T", 0, config_fields::MaxControlType,
                                     Config::DefaultControlType),
    arrayField<&Config::lastControls>("LastControls", 0, config_fields::MaxControlType,
                                      config_fields::DefaultLastControl),
    setterField<&Config::rfPower, &Config::setRfPower>("RF-PW", 0, config_fields::MaxRfPower, 1),
    config_fields::controlField<&Config::screenshotControl>("Screen", SwitchDefaults::Plain),
    config_fields::controlField<&Config::masterVolumeControl>("M-Vol-Ctrl",
                                                              SwitchDefaults::ProportionalAllowed),
    config_fields::controlField<&Config::voiceVolumeControl>("V-Vol-Ctrl",
                                                             SwitchDefaults::ProportionalAllowed),
    config_fields::controlField<&Config::beepVolumeControl>("B-Vol-Ctrl",
                                                            SwitchDefaults::ProportionalAllowed),
    switchField<&Config::playbackVolumeControl>("P-Vol-Ctrl", SwitchDefaults::ProportionalAllowed),
    customField<config_fields::readPlaybackStop, config_fields::writePlaybackStop>("P-Stop-Ctrl"),
    customField<config_fields::readVolume<Config::VolumeBeep>,
                config_fields::writeVolume<Config::VolumeBeep>>("B-Vol", {0, 100}),
    customField<config_fields::readVolume<Config::VolumeVoice>,
                config_fields::writeVolume<Config::VolumeVoice>>("V-Vol", {0, 100}),
    customField<config_fields::readVolume<Config::VolumePlayback>,
                config_fields::writeVolume<Config::VolumePlayback>>("P-Vol", {0, 100}),
    customField<config_fields::readSystemSounds, config_fields::writeSystemSounds>("System-Sound"),
    flagField<&Config::joystickMode>("Joy", false),
    intField<&Config::microphone>("Mic", 0, config_fields::MaxByte, 0),
    customField<config_fields::readBluetooth, config_fields::writeBluetooth>("BT", {0, 1}),
    intField<&Config::debugOptions>("Dbg", 0, config_fields::MaxByte, 0),
    customField<config_fields::readNothing, config_fields::writeFontInstalled>("FontInst"),
    intField<&Config::noBindCheck>("NoBindCheck", 0, config_fields::MaxByte, 0),
    intField<&Config::cpuLimit>("Lim", 0, config_fields::MaxByte, 1),
    flagField<&Config::powerLedAuto>("PwrLedAuto", false),
    customField<config_fields::readPowerLed, config_fields::writePowerLed>(
        "PwrLed", {0, config_fields::MaxByte}),
};
