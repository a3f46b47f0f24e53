/*
 * Describes as constant tables how members of a model map to keys of the model file, with their
 * limits and defaults. Plain members use helpers such as intField and optionField; customField
 * binds hand-written functions, in the order read, write, clear, copy, where a key needs its own
 * conversion. ModelSectionTables joins the six tables, so a walk over it reaches the members of
 * all four type-specific tables, whatever modelType holds. Some members (motorCount,
 * gearServoCount, the gyro options) stand in more than one table; their entries carry equal
 * defaults, so the result of clearing does not depend on table order.
 */
#pragma once

#include "model/record/FieldTable.h"
#include "model/record/Model.h"
#include "model/tick/ModelTypeMixers.h"
#include "model/tick/SwashMixer.h"

#include <span>

// The field tables of the model-wide sections of the model file ("Global",
// "Common", "Type-Specific"), each in the order the file writes its
// members. They drive Model::clear() and Model::copyFrom() as well as the
// section readers and writers; screens take ranges from them with
// fieldRange().

// A 0/1 member that holds one global-option flag.
template <Model::GlobalOption Option> constexpr Field<Model> optionField(const char* key, bool on)
{
    // An option constant packs two numbers: the bits above the low eight select the element of
    // globalOptions, the low eight are the mask inside it. A constant of 0x0204, for example,
    // gives element 2 and mask 0x04. Both are resolved at compile time, which is why the option is
    // a template parameter and not an argument.
    return elementBitField<&Model::globalOptions, (Option >> 8)>(key, Option & 0xFF, on);
}

// --- Hand-written members (model/files/ModelFileGlobal.cpp,
// ModelFileCommon.cpp, ModelFileTypeSpecific.cpp) ---
namespace model_fields {

// "Version": the foreign-model marker from "Version" and "txID".
void readVersion(Model& model, JsonObject* section);
// Bound to the first entry of GlobalFields, so "Version" opens the section; moving the entry would
// move the key in the written file.
int writeVersion(JsonDoc& writer, const Model& model);
// Resets the marker for both keys it is derived from: the "txID" entry names no clear function of
// its own.
void clearVersion(Model& model, bool full);
// Carries the marker over through the "Version" entry alone, as the "txID" entry names no copy
// function either.
void copyVersion(Model& to, const Model& from);
// "TxVers" and "txID": constants of the writer, not read.
void readNothing(Model& model, JsonObject* section);
// Its entry pairs it with readNothing() and names neither clear nor copy, because the key is a
// constant of the writer and no model member stands behind it.
int writeTransmitterVersion(JsonDoc& writer, const Model& model);
// The "txID" entry also reads nothing, although the key matters on loading: readVersion() receives
// the whole section and takes "txID" from there together with "Version".
int writeTransmitterId(JsonDoc& writer, const Model& model);

// "Model-Time2" (seconds; the older "Model-Time" in milliseconds wins).
void readModelTime(Model& model, JsonObject* section);
// Writes seconds, so the key decides the unit: a time of 90 s is 90 under "Model-Time2" but would
// be 90000 under the older "Model-Time". The older key has no entry in CommonFields; it matters
// only to the reader.
int writeModelTime(JsonDoc& writer, const Model& model);
// Concerns the time only; the reset mode is a separate member with its own "Time-Reset" entry and
// a default of 1.
void clearModelTime(Model& model, bool full);
void copyModelTime(Model& to, const Model& from);
// "G-Trims": six 0/1 elements, read up to the first missing one.
void readGlobalTrims(Model& model, JsonObject* section);
// Has to put out the elements in index order without a gap, since the reader stops at the first
// missing one: from an array of four, elements 0 to 3 are read and 4 and 5 are not.
int writeGlobalTrims(JsonDoc& writer, const Model& model);
// Model::unifyFlightModes() sets these same elements to 1, so a change to their number or meaning
// concerns that method too.
void clearGlobalTrims(Model& model, bool full);
void copyGlobalTrims(Model& to, const Model& from);
// "Alrm-Morse-Files": [file, enabled] per letter A..Z.
void readMorseFiles(Model& model, JsonObject* section);
// One pair for each letter makes 26 pairs under a single key, which is why a hand-written function
// takes the place of a row of plain entries.
int writeMorseFiles(JsonDoc& writer, const Model& model);
// Deals with the letters' files and their enabled marks; the option OptMorseAlarms is a separate
// entry, "Alrm-Enable-Morse", with its own default.
void clearMorseFiles(Model& model, bool full);
void copyMorseFiles(Model& to, const Model& from);
// "Tr-Switches": [source, enabled, channel] per emulated control.
void readTrainerSwitches(Model& model, JsonObject* section);
// Each control contributes three values in the fixed order source, enabled, channel. The reader
// relies on the same order, so the two functions have to change together.
int writeTrainerSwitches(JsonDoc& writer, const Model& model);
// The single trainerSwitch member is not part of this group: it has its own "Trainer-Switch"
// entry, through which it is cleared and copied.
void clearTrainerSwitches(Model& model, bool full);
void copyTrainerSwitches(Model& to, const Model& from);
// "Save-Ctrl": the four save-control sources.
void readSaveControls(Model& model, JsonObject* section);
// Puts all four sources under one key; a switchField entry ties one member to one key, so four of
// them would give four keys.
int writeSaveControls(JsonDoc& writer, const Model& model);
void clearSaveControls(Model& model, bool full);
void copySaveControls(Model& to, const Model& from);
// "Control-K" and "Control-L": also set the types of the physical controls
// Sk and Sl of the running settings; the defaults come from the settings.
void readControlK(Model& model, JsonObject* section);
// K and L need a reader each because a reader is given only the model and the section, not the
// key, and so cannot tell which entry called it.
void readControlL(Model& model, JsonObject* section);
// Like the readers, the writers come as a pair, one for each key, because the writer signature has
// no parameter that names the control.
int writeControlK(JsonDoc& writer, const Model& model);
int writeControlL(JsonDoc& writer, const Model& model);
// Serves K and L together but is bound to "Control-K" only. Removing or replacing that entry would
// therefore take the clearing away from both controls, while binding it to "Control-L" as well
// would do the work twice.
void clearControlTypes(Model& model, bool full);
// Copies the types of both controls in one call, again through the "Control-K" entry.
void copyControlTypes(Model& to, const Model& from);
// "RC-Switch": [source, enabled, id, fourth bit, text 1, text 2, option].
void readRcSwitch(Model& model, JsonObject* section);
// Writes seven values under one key, told apart by position alone: the source comes first, the
// option last. The reader depends on that order, so inserting a value in the middle would shift
// the meaning of those behind it.
int writeRcSwitch(JsonDoc& writer, const Model& model);
void clearRcSwitch(Model& model, bool full);
void copyRcSwitch(Model& to, const Model& from);

// Type-specific constants: a motor count of 1 and one motor direction.
void readSingleMotor(Model& model, JsonObject* section);
// Shared by the aeroplane, helicopter and multicopter tables. In GeneralFields the same key is a
// real setting, the FlagSingleMotorDirection bit of modelFlags, and that entry also supplies the
// bit's default.
int writeSingleMotor(JsonDoc& writer, const Model& model);
// Takes the place of an intField for "Motor-Count" in the helicopter and multicopter tables;
// aeroplanes and general models read the same key into motorCount.
void readOneMotor(Model& model, JsonObject* section);
// Keeps the "Motor-Count" key present for helicopters and multicopters, with the constant 1 and
// not a user's choice.
int writeOneMotor(JsonDoc& writer, const Model& model);
// "Lever-Lengths": four elements 0..125, read up to the first missing one.
void readLeverLengths(Model& model, JsonObject* section);
// Writes all four lengths in index order. An array cut to [40, 50] would supply only the first two
// when read back, as reading ends at the first missing element.
int writeLeverLengths(JsonDoc& writer, const Model& model);
// Bound to "Lever-Lengths" in HeliFields, yet reached for other model types too, because clearing
// walks every table.
void clearLeverLengths(Model& model, bool full);
void copyLeverLengths(Model& to, const Model& from);

// Upper limit of "Motor-Count" for aeroplanes and general models. Both entries store into
// motorCount, and sharing the constant keeps their range at 0 to 4 with a default of 1.
constexpr int32_t MaxMotors = 4;
// Shared by the aeroplane and multicopter entries for gearServoCount, so the one member has the
// same range, 0 to 4, under either type.
constexpr int32_t MaxGearServos = 4;
// Counts run from 0 to 2, with 0 as the default; only the aeroplane table has this key.
constexpr int32_t MaxAirbrakeServos = 2;
// The largest mode number, not the number of modes: 0, 1 and 2 make three.
constexpr int32_t MaxGimbalMode = 2;
constexpr int32_t MaxControlType = 9;
// Handed to the "Lever-Lengths" entry as the pair {0, 125}, because a customField has no member
// type or limits of its own from which a range could be taken.
constexpr int32_t MaxLeverLength = 125;
// A default only: the "MPUiOpacity" entry is a rawField, which is given no limits, unlike the
// intField for "ImgBgT" with its 0 to 100.
constexpr uint8_t DefaultMainPageOpacity = 217;
// Differs from the other two clock entries, the sensor id and the parameter, which default to 0.
constexpr uint8_t DefaultClockType = 2;

// Given to the "Filename" entry as its acceptance check, so the rule for a valid name lives in one
// function and not in the table.
bool acceptsModelFileName(const char* name);

} // namespace model_fields

// "Global": identity, receivers, names and the model type.
inline constexpr Field<Model> GlobalFields[] = {
    customField<model_fields::readVersion, model_fields::writeVersion, model_fields::clearVersion,
                model_fields::copyVersion>("Version"),
    customField<model_fields::readNothing, model_fields::writeTransmitterVersion>("TxVers"),
    rawField<&Model::receiverId1>("Receiver-ID1", 0),
    rawField<&Model::receiverId2>("Receiver-ID2", 0),
    rawField<&Model::stxId>("STxID", 0),
    rawField<&Model::ttxId>("TTxID", 0),
    customField<model_fields::readNothing, model_fields::writeTransmitterId>("txID"),
    textField<&Model::name>("Name"),
    textField<&Model::description>("Desc", FieldClear::Never),
    textField<&Model::image>("Img"),
    bitField<&Model::receiverFlags>("Rx-900", Model::Receiver900Enabled, false),
    rawField<&Model::receiver900Id>("Rx-ID900", 0),
    switchField<&Model::receiver900Switch>("Rx-900Sw", SwitchDefaults::Proportional,
                                           FieldClear::Always),
    bitField<&Model::receiverFlags>("IgnPPM", Model::ReceiverIgnorePpm, false),
    charsField<&Model::fileName>("Filename", model_fields::acceptsModelFileName),
    intField<&Model::modelType>("Model-Type", Model::TypeAircraft, Model::TypeMulticopter,
                                Model::TypeAircraft),
};

// "Common": model-wide settings and control sources.
inline constexpr Field<Model> CommonFields[] = {
    customField<model_fields::readModelTime, model_fields::writeModelTime,
                model_fields::clearModelTime, model_fields::copyModelTime>("Model-Time2"),
    intField<&Model::timeResetMode>("Time-Reset", 0, 3, 1),
    customField<model_fields::readGlobalTrims, model_fields::writeGlobalTrims,
                model_fields::clearGlobalTrims, model_fields::copyGlobalTrims>("G-Trims"),
    optionField<Model::OptMorseAlarms>("Alrm-Enable-Morse", false),
    customField<model_fields::readMorseFiles, model_fields::writeMorseFiles,
                model_fields::clearMorseFiles, model_fields::copyMorseFiles>("Alrm-Morse-Files"),
    customField<model_fields::readTrainerSwitches, model_fields::writeTrainerSwitches,
                model_fields::clearTrainerSwitches, model_fields::copyTrainerSwitches>(
        "Tr-Switches"),
    customField<model_fields::readSaveControls, model_fields::writeSaveControls,
                model_fields::clearSaveControls, model_fields::copySaveControls>("Save-Ctrl"),
    optionField<Model::OptGlobalTelemetry>("G-Telem", true),
    bitField<&Model::modelFlags>("HF-Double", Model::FlagDoublePath, false),
    bitField<&Model::modelFlags>("Log-RX", Model::FlagLogReceiver, true),
    bitField<&Model::modelFlags>("Log-Alms", Model::FlagLogAlarms, true),
    bitsField<&Model::channelOptions>("Dbl-Mode", Model::ChannelDoublePathModeMask, 0, 3, 0),
    bitField<&Model::channelOptions>("24ch", Model::Channel24, false),
    intField<&Model::throttleCutValue>("Throtle-Cut-Value", -8000, 8000, -4000),
    intField<&Model::throttleIdleValue>("Throtle-Idle-Value", -4000, 4000, 0),
    switchField<&Model::throttleCutSwitch>("Throtle-Cut-Switch",
                                           SwitchDefaults::ProportionalAllowed),
    switchField<&Model::throttleIdleSwitch>("Throtle-Idle-Switch",
                                            SwitchDefaults::ProportionalAllowed),
    switchField<&Model::autotrimSwitch>("Autotrim-Switch"),
    switchField<&Model::trainerSwitch>("Trainer-Switch", SwitchDefaults::ProportionalAllowed),
    switchField<&Model::loggingSwitch>("Logging-Switch"),
    optionField<Model::OptLogMode>("Log-Mode", false),
    switchField<&Model::markerSwitch>("Marker-Switch"),
    switchField<&Model::telemetryVoiceSwitch>("Telemetry-Voice-Switch"),
    switchField<&Model::menuLeftSwitch>("Mnu-lft"),
    switchField<&Model::menuRightSwitch>("Mnu-rgt"),
    switchField<&Model::flightModeAnnounceSwitch>("FM-Annonc"),
    customField<model_fields::readControlK, model_fields::writeControlK,
                model_fields::clearControlTypes, model_fields::copyControlTypes>("Control-K"),
    // Cleared and copied with "Control-K".
    customField<model_fields::readControlL, model_fields::writeControlL>("Control-L"),
    rawField<&Model::clockSensorId>("ClockID", 0),
    rawField<&Model::clockParam>("ClockPar", 0),
    rawField<&Model::clockType>("ClockType", model_fields::DefaultClockType),
    // Cleared to the settings' colour scheme (Model::clear()).
    rawField<&Model::colorScheme>("ColorP2", 0),
    flagField<&Model::backgroundShown>("ImgBg", false),
    textField<&Model::backgroundImage>("ImgBgPth"),
    intField<&Model::backgroundTransparency>("ImgBgT", 0, 100, 0),
    rawField<&Model::mainPageOpacity>("MPUiOpacity", model_fields::DefaultMainPageOpacity),
    customField<model_fields::readRcSwitch, model_fields::writeRcSwitch,
                model_fields::clearRcSwitch, model_fields::copyRcSwitch>("RC-Switch"),
};

// "Type-Specific" of an aeroplane.
inline constexpr Field<Model> AeroFields[] = {
    intField<&Model::wingType>("Wing-Type", 0, LastWingType, 0),
    intField<&Model::tailType>("Tail-Type", 0, LastTailType, 0),
    intField<&Model::motorCount>("Motor-Count", 0, model_fields::MaxMotors, 1),
    customField<model_fields::readSingleMotor, model_fields::writeSingleMotor>(
        "Motor-Single-Direction"),
    intField<&Model::gearServoCount>("Gear-Servos", 0, model_fields::MaxGearServos, 0),
    intField<&Model::airbrakeServoCount>("Airbrake-Servos", 0, model_fields::MaxAirbrakeServos, 0),
    optionField<Model::OptGlobalAilevator>("G-Ailvator", true),
    optionField<Model::OptGlobalDelta>("G-Delta", true),
    optionField<Model::OptGlobalVTail>("G-VTail", true),
    optionField<Model::OptGlobalAileronDiff>("G-ADiff", true),
    optionField<Model::OptGlobalAirbrake>("G-ABrake", true),
    optionField<Model::OptGlobalSnapRoll>("G-SnapR", true),
    optionField<Model::OptGyro1>("Gyro1", false),
    optionField<Model::OptGyro2>("Gyro2", false),
    optionField<Model::OptGyro3>("Gyro3", false),
    optionField<Model::OptGlobalGyro>("G-Gyro", true),
    optionField<Model::OptGlobalGyro2>("G-Gyro2", true),
    optionField<Model::OptGlobalGyro3>("G-Gyro3", true),
};

// "Type-Specific" of a helicopter.
inline constexpr Field<Model> HeliFields[] = {
    intField<&Model::swashType>("Swash-Type", 0, SwashType::Unmixed, 0),
    intField<&Model::rotorDirection>("Heli", 0, 1, 0),
    bitField<&Model::channelOptions>("Servo-Rear", Model::ChannelRearSwashServo, false),
    optionField<Model::OptSwashRing>("Sw-Ring", false),
    intField<&Model::swashRingValue>("SwR-Val", 50, 150, 100),
    optionField<Model::OptGovernor>("Governor", false),
    optionField<Model::OptGlobalGovernor>("G-Governor", true),
    optionField<Model::OptGyro2>("Gyro2", false),
    optionField<Model::OptGyro3>("Gyro3", false),
    optionField<Model::OptGlobalGyro>("G-Gyro", true),
    optionField<Model::OptGlobalGyro2>("G-Gyro2", true),
    optionField<Model::OptGlobalGyro3>("G-Gyro3", true),
    optionField<Model::OptGlobalThrottleLimit>("G-THRLim", true),
    customField<model_fields::readLeverLengths, model_fields::writeLeverLengths,
                model_fields::clearLeverLengths, model_fields::copyLeverLengths>(
        "Lever-Lengths", {0, model_fields::MaxLeverLength}),
    intField<&Model::servoAngle>("Servo-Angle", 30, 150, 120),
    intField<&Model::servoRotation>("Servo-Rotation", -90, 90, 0),
    elementField<&Model::swashMix, 0>("Swash-Aileron", -100, 100, 50),
    elementField<&Model::swashMix, 1>("Swash-Elevator", -100, 100, 50),
    elementField<&Model::swashMix, 2>("Swash-Collective", -100, 100, 50),
    customField<model_fields::readOneMotor, model_fields::writeOneMotor>("Motor-Count"),
    customField<model_fields::readSingleMotor, model_fields::writeSingleMotor>(
        "Motor-Single-Direction"),
};

// "Type-Specific" of a multicopter.
inline constexpr Field<Model> CopterFields[] = {
    optionField<Model::OptGyro1>("Gyro", false),
    optionField<Model::OptGyro2>("Gyro2", false),
    optionField<Model::OptGyro3>("Gyro3", false),
    optionField<Model::OptGlobalGyro>("G-Gyro", true),
    optionField<Model::OptGlobalGyro2>("G-Gyro2", true),
    optionField<Model::OptGlobalGyro3>("G-Gyro3", true),
    intField<&Model::gimbalMode>("Gimbal", 0, model_fields::MaxGimbalMode, 0),
    intField<&Model::gearServoCount>("Gear-Servos", 0, model_fields::MaxGearServos, 0),
    customField<model_fields::readOneMotor, model_fields::writeOneMotor>("Motor-Count"),
    customField<model_fields::readSingleMotor, model_fields::writeSingleMotor>(
        "Motor-Single-Direction"),
};

// "Type-Specific" of a general model.
inline constexpr Field<Model> GeneralFields[] = {
    intField<&Model::motorCount>("Motor-Count", 0, model_fields::MaxMotors, 1),
    bitField<&Model::modelFlags>("Motor-Single-Direction", Model::FlagSingleMotorDirection, true),
};

// Every table above: what Model::clear() and Model::copyFrom() walk.
inline constexpr std::span<const Field<Model>> ModelSectionTables[] = {
    GlobalFields, CommonFields, AeroFields, HeliFields, CopterFields, GeneralFields,
};
