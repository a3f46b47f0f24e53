/*
 * Maps flight modes and digital trims to named JSON members with their ranges and defaults, as
 * compile-time tables instead of separate reading and writing code. Most entries name a member
 * through a pointer; a value whose file form differs from its form in memory goes through a read
 * and write pair instead. A mode takes the common table and then the one for its model type. That
 * choice matters, because the aircraft and helicopter tables reach the same union and the same
 * brakeSwitch under different names. Moving an entry moves its member in the written file.
 */
#pragma once

#include "model/record/FieldTable.h"
#include "model/record/FlightMode.h"

#include <cstdint>

// The field tables of one "Fl-Mode" element of the model file: the members
// every mode writes after "Type" and "ID" (followed by the hand-written
// "DigiTrim"), then those of the model's type, each in the order the file
// writes them; and the members of one digital trim. The defaults are those of the records'
// constructors (checked against the tables by the tests).

// --- Hand-written members (model/files/ModelFileFlightModes.cpp) ---
namespace flight_mode_fields {

// "BrakeElevCurve": the airbrake's elevator curve.
void readBrakeElevatorCurve(FlightMode& mode, JsonObject* element);
int writeBrakeElevatorCurve(JsonDoc& writer, const FlightMode& mode);
// "BrakeAdjust": the second, third and fourth value, then the first.
void readBrakeAdjust(FlightMode& mode, JsonObject* element);
// The rotation is why a plain arrayField does not fit: file values 10, 20, 30, 40 belong in
// brakeAdjust[1], [2], [3] and [0], so the differential comes last in the file although it is
// first in memory.
int writeBrakeAdjust(JsonDoc& writer, const FlightMode& mode);
// "Value" of a trim: written as 0 while no function is assigned.
void readTrimValue(DigitalTrim& trim, JsonObject* element);
// A plain intField would write whatever `value` still holds after the function is unassigned; this
// follows the same rule as DigitalTrim::currentValue.
int writeTrimValue(JsonDoc& writer, const DigitalTrim& trim);

// An audio file name of at most 13 bytes.
bool acceptsAudioName(const char* name);

// In tenths of a second, so 10 seconds at most.
constexpr int32_t DelayLimit = 100;
// Also used negated as a lower bound; both ends fit the int8_t members.
constexpr int32_t PercentLimit = 100;
constexpr int32_t TrimStepLimit = 100;
// At this travel a trim with value and stored both at 100 yields 200 * 150 / 5 = 6000, which fits
// the int16_t output.
constexpr int32_t TrimTravelLimit = 150;
// Mode and group share DigitalTrim::bits, three bits each: mode 5 with group 7 is (5 << 3) | 7 =
// 47.
constexpr int32_t TrimModeLimit = 5;
constexpr int32_t TrimGroupLimit = 7;
// Must stay within 127, since the differentials are int8_t.
constexpr int32_t AileronDiffLimit = 125;
// Beyond int8_t, which is why brakeMix holds int16_t values.
constexpr int32_t BrakeMixLimit = 200;
// The delays are uint8_t, so this cannot go above 255.
constexpr int32_t BrakeDelayLimit = 250;
constexpr int32_t ThrottleLimitRangeLimit = 150;
// This and the next three repeat initializers in FlightMode and DigitalTrim; change both places
// together.
constexpr int32_t DefaultAileronDiff = 100;
constexpr int32_t DefaultVTailMix = 50;
constexpr uint8_t DefaultTrimStep = 2;
constexpr uint8_t DefaultTrimTravel = 100;

} // namespace flight_mode_fields

using FlightModeTypeBlock = decltype(FlightMode::typeBlock);

// The audio name limit of 13 bytes leaves room for the terminator in the 15-byte array.
inline constexpr Field<FlightMode> FlightModeFields[] = {
    textField<&FlightMode::label>("Label"),
    charsField<&FlightMode::audio>("Audio", flight_mode_fields::acceptsAudioName),
    intField<&FlightMode::delay>("Delay", 0, flight_mode_fields::DelayLimit, 0),
    switchField<&FlightMode::modeSwitch>("Switch", SwitchDefaults::NoVoice),
};

// Aircraft members. The union in FlightMode has no type name, so brakeMix is reached in two steps,
// through typeBlock and then FlightModeTypeBlock. The brake delays here are members of their own,
// unlike the helicopter's delays, which lie inside the union.
inline constexpr Field<FlightMode> AeroFlightModeFields[] = {
    arrayField<&FlightMode::aileronDiffPos>("ADiffPos", 0, flight_mode_fields::AileronDiffLimit,
                                            flight_mode_fields::DefaultAileronDiff),
    arrayField<&FlightMode::aileronDiffNeg>("ADiffNeg", 0, flight_mode_fields::AileronDiffLimit,
                                            flight_mode_fields::DefaultAileronDiff),
    intField<&FlightMode::aileronDiffValue>("ADiffVal", -flight_mode_fields::PercentLimit,
                                            flight_mode_fields::PercentLimit, 0),
    switchField<&FlightMode::aileronDiffSwitch>("ADiffSwitch",
                                                SwitchDefaults::ProportionalHalfRangeNoVoice),
    arrayField<&FlightMode::vTailDeltaAilevator>(
        "VTail-Delta-Ailv", -flight_mode_fields::PercentLimit, flight_mode_fields::PercentLimit,
        flight_mode_fields::DefaultVTailMix),
    arrayField<&FlightMode::typeBlock, &FlightModeTypeBlock::brakeMix>(
        "BrakeMix", -flight_mode_fields::BrakeMixLimit, flight_mode_fields::BrakeMixLimit, 0),
    switchField<&FlightMode::brakeSwitch>("BrakeSw", SwitchDefaults::ProportionalHalfRangeNoVoice),
    intField<&FlightMode::brakeDelayPos>("BkDelayP", 0, flight_mode_fields::BrakeDelayLimit, 0),
    intField<&FlightMode::brakeDelayNeg>("BkDelayN", 0, flight_mode_fields::BrakeDelayLimit, 0),
    intField<&FlightMode::brakeOffset>("BkOffset", 0, flight_mode_fields::PercentLimit, 0),
    flagField<&FlightMode::brakeSmooth>("BkSmth", false),
    arrayField<&FlightMode::brakeDiff>("BrakeDiff", -flight_mode_fields::PercentLimit,
                                       flight_mode_fields::PercentLimit, 0),
    customField<flight_mode_fields::readBrakeElevatorCurve,
                flight_mode_fields::writeBrakeElevatorCurve>("BrakeElevCurve"),
    switchField<&FlightMode::brakeAdjustSwitch>("BkAdjustSwitch",
                                                SwitchDefaults::ProportionalHalfRangeNoVoice),
    customField<flight_mode_fields::readBrakeAdjust, flight_mode_fields::writeBrakeAdjust>(
        "BrakeAdjust", {-flight_mode_fields::PercentLimit, flight_mode_fields::PercentLimit}),
    switchArrayField<&FlightMode::gyro>("Gyro", SwitchDefaults::Proportional),
};

// Helicopter members. The five throttle-limit bytes overlay the start of brakeMix, with rangePos
// and rangeNeg in the two bytes of brakeMix[0], so reading this table and the aircraft one into
// the same record would overwrite values. "ThrLimSw" fills brakeSwitch, which the aircraft table
// calls "BrakeSw".
inline constexpr Field<FlightMode> HeliFlightModeFields[] = {
    switchField<&FlightMode::brakeSwitch>("ThrLimSw", SwitchDefaults::ProportionalHalfRangeNoVoice),
    intField<&FlightMode::typeBlock, &FlightModeTypeBlock::throttleLimit,
             &ThrottleLimitSettings::delayPos>("ThrLimDelayP", 0,
                                               flight_mode_fields::BrakeDelayLimit, 0),
    intField<&FlightMode::typeBlock, &FlightModeTypeBlock::throttleLimit,
             &ThrottleLimitSettings::delayNeg>("ThrLimDelayN", 0,
                                               flight_mode_fields::BrakeDelayLimit, 0),
    intField<&FlightMode::typeBlock, &FlightModeTypeBlock::throttleLimit,
             &ThrottleLimitSettings::rangePos>("ThrLimRangeP", 0,
                                               flight_mode_fields::ThrottleLimitRangeLimit, 0),
    intField<&FlightMode::typeBlock, &FlightModeTypeBlock::throttleLimit,
             &ThrottleLimitSettings::rangeNeg>("ThrLimRangeN", 0,
                                               flight_mode_fields::ThrottleLimitRangeLimit, 0),
    intField<&FlightMode::typeBlock, &FlightModeTypeBlock::throttleLimit,
             &ThrottleLimitSettings::expo>("ThrLimExpo", -flight_mode_fields::PercentLimit,
                                           flight_mode_fields::PercentLimit, 0),
    switchArrayField<&FlightMode::gyro>("Gyro", SwitchDefaults::Proportional),
    switchArrayField<&FlightMode::governor>("Governor", SwitchDefaults::Proportional),
};

// Only the gyro switches are added to the common members; brake, throttle-limit and governor
// settings have no entry for this type.
inline constexpr Field<FlightMode> CopterFlightModeFields[] = {
    switchArrayField<&FlightMode::gyro>("Gyro", SwitchDefaults::Proportional),
};

// The members of a trim between its "Value" and its "FuncID".
inline constexpr Field<DigitalTrim> DigitalTrimFields[] = {
    customField<flight_mode_fields::readTrimValue, flight_mode_fields::writeTrimValue>(
        "Value", {-flight_mode_fields::PercentLimit, flight_mode_fields::PercentLimit}),
    intField<&DigitalTrim::stored>("Stored", -flight_mode_fields::PercentLimit,
                                   flight_mode_fields::PercentLimit, 0),
    intField<&DigitalTrim::step>("Step", 1, flight_mode_fields::TrimStepLimit,
                                 flight_mode_fields::DefaultTrimStep),
    intField<&DigitalTrim::maxPos>("Max-Pos", 0, flight_mode_fields::TrimTravelLimit,
                                   flight_mode_fields::DefaultTrimTravel),
    intField<&DigitalTrim::maxNeg>("Max-Neg", 0, flight_mode_fields::TrimTravelLimit,
                                   flight_mode_fields::DefaultTrimTravel),
    bitsField<&DigitalTrim::bits>("Mode", DigitalTrim::ModeMask, 0,
                                  flight_mode_fields::TrimModeLimit, 0),
    bitsField<&DigitalTrim::bits>("Group", DigitalTrim::GroupMask, 0,
                                  flight_mode_fields::TrimGroupLimit, 0),
};
