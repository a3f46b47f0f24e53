#include "model/files/ModelFileTypeSpecific.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/tick/ModelTypeMixers.h"
#include "model/tick/SwashMixer.h"

#include <span>

namespace {

using Option = Model::GlobalOption;

constexpr int LeverCount = 4;
constexpr int32_t MaxMotors = 4;
constexpr int32_t MaxGearServos = 4;
constexpr int32_t MaxAirbrakeServos = 2;
constexpr int32_t MaxGimbalMode = 2;

// A 0/1 member that holds one global-option flag.
struct OptionKey
{
    const char* key;
    Option option;
};

constexpr OptionKey aeroFlags[] = {
    {"G-Ailvator", Model::OptGlobalAilevator},
    {"G-Delta", Model::OptGlobalDelta},
    {"G-VTail", Model::OptGlobalVTail},
    {"G-ADiff", Model::OptGlobalAileronDiff},
    {"G-ABrake", Model::OptGlobalAirbrake},
    {"G-SnapR", Model::OptGlobalSnapRoll},
    {"Gyro1", Model::OptGyro1},
    {"Gyro2", Model::OptGyro2},
    {"Gyro3", Model::OptGyro3},
    {"G-Gyro", Model::OptGlobalGyro},
    {"G-Gyro2", Model::OptGlobalGyro2},
    {"G-Gyro3", Model::OptGlobalGyro3},
};

// Read in this order; written in the helicopter writer's own order.
constexpr OptionKey heliFlags[] = {
    {"Gyro2", Model::OptGyro2},
    {"Gyro3", Model::OptGyro3},
    {"G-Gyro", Model::OptGlobalGyro},
    {"G-Gyro2", Model::OptGlobalGyro2},
    {"G-Gyro3", Model::OptGlobalGyro3},
    {"G-Governor", Model::OptGlobalGovernor},
    {"G-THRLim", Model::OptGlobalThrottleLimit},
};

constexpr OptionKey copterFlags[] = {
    {"Gyro", Model::OptGyro1},          {"Gyro2", Model::OptGyro2},
    {"Gyro3", Model::OptGyro3},         {"G-Gyro", Model::OptGlobalGyro},
    {"G-Gyro2", Model::OptGlobalGyro2}, {"G-Gyro3", Model::OptGlobalGyro3},
};

void readOptionFlag(Model& model, JsonObject* section, const OptionKey& flag)
{
    bool on = false;
    if (readFlagMember(section, flag.key, &on)) {
        model.setGlobalOption(flag.option, on);
    }
}

void readOptionFlags(Model& model, JsonObject* section, std::span<const OptionKey> flags)
{
    for (const OptionKey& flag : flags) {
        readOptionFlag(model, section, flag);
    }
}

void writeOptionFlag(JsonDoc& writer, const Model& model, const char* key, Option option)
{
    writeFlagMember(writer, key, model.globalOption(option));
}

void writeOptionFlags(JsonDoc& writer, const Model& model, std::span<const OptionKey> flags)
{
    for (const OptionKey& flag : flags) {
        writeOptionFlag(writer, model, flag.key, flag.option);
    }
}

void setSingleMotorDirection(Model& model)
{
    model.modelFlags |= Model::FlagSingleMotorDirection;
}

// Elements of "Lever-Lengths" up to the first missing one.
void readLeverLengths(Model& model, JsonObject* section)
{
    JsonArray* levers = jsonGetArray("Lever-Lengths", section);
    for (int k = 0; k < LeverCount; ++k) {
        const int32_t* length = jsonArrayInt(k, levers);
        if (!length) {
            return;
        }
        model.leverLengths[k] = static_cast<uint8_t>(constrainInt(*length, 0, 125));
    }
}

struct TypeReader
{
    const char* name;
    int (*read)(Model& model, JsonObject* section);
};

constexpr TypeReader typeReaders[] = {
    {"Aero", readAeroJson},
    {"Heli", readHeliJson},
    {"Copter", readCopterJson},
    {"General", readGeneralJson},
};

} // namespace

int readTypeSpecificSection(Model& model, JsonObject* section)
{
    const String* type = jsonGetString("Model-Type", section);
    if (!type) {
        return 1;
    }
    for (const TypeReader& reader : typeReaders) {
        if (typeNameEquals(reader.name, type->c_str())) {
            return reader.read(model, section);
        }
    }
    return 0;
}

int readAeroJson(Model& model, JsonObject* section)
{
    readClampedMember(section, "Wing-Type", 0, LastWingType, &model.wingType);
    readClampedMember(section, "Tail-Type", 0, LastTailType, &model.tailType);
    readClampedMember(section, "Motor-Count", 0, MaxMotors, &model.motorCount);
    setSingleMotorDirection(model);
    readClampedMember(section, "Gear-Servos", 0, MaxGearServos, &model.gearServoCount);
    readClampedMember(section, "Airbrake-Servos", 0, MaxAirbrakeServos, &model.airbrakeServoCount);
    readOptionFlags(model, section, aeroFlags);
    return 0;
}

int readHeliJson(Model& model, JsonObject* section)
{
    readClampedMember(section, "Swash-Type", 0, SwashType::Unmixed, &model.swashType);
    readClampedMember(section, "Heli", 0, 1, &model.rotorDirection);
    readBitMember<uint8_t>(section, "Servo-Rear", &model.channelOptions,
                           Model::ChannelRearSwashServo);
    readOptionFlag(model, section, {"Governor", Model::OptGovernor});
    readOptionFlag(model, section, {"Sw-Ring", Model::OptSwashRing});
    readClampedMember(section, "SwR-Val", 50, 150, &model.swashRingValue);
    readOptionFlags(model, section, heliFlags);
    readLeverLengths(model, section);
    readClampedMember(section, "Servo-Angle", 30, 150, &model.servoAngle);
    readClampedMember(section, "Servo-Rotation", -90, 90, &model.servoRotation);
    readClampedMember(section, "Swash-Aileron", -100, 100, &model.swashMix[0]);
    readClampedMember(section, "Swash-Elevator", -100, 100, &model.swashMix[1]);
    readClampedMember(section, "Swash-Collective", -100, 100, &model.swashMix[2]);
    setSingleMotorDirection(model);
    model.motorCount = 1;
    return 0;
}

int readCopterJson(Model& model, JsonObject* section)
{
    readOptionFlags(model, section, copterFlags);
    readClampedMember(section, "Gimbal", 0, MaxGimbalMode, &model.gimbalMode);
    readClampedMember(section, "Gear-Servos", 0, MaxGearServos, &model.gearServoCount);
    setSingleMotorDirection(model);
    model.motorCount = 1;
    return 0;
}

int readGeneralJson(Model& model, JsonObject* section)
{
    readClampedMember(section, "Motor-Count", 0, MaxMotors, &model.motorCount);
    readBitMember<uint16_t>(section, "Motor-Single-Direction", &model.modelFlags,
                            Model::FlagSingleMotorDirection);
    return 0;
}

int writeTypeSpecificSection(JsonDoc& writer, const Model& model)
{
    switch (model.modelType) {
    case Model::TypeAircraft:
        return writeAeroJson(writer, model);
    case Model::TypeHelicopter:
        return writeHeliJson(writer, model);
    case Model::TypeGeneral:
        return writeGeneralJson(writer, model);
    case Model::TypeMulticopter:
        return writeCopterJson(writer, model);
    default:
        return writer.result();
    }
}

int writeAeroJson(JsonDoc& writer, const Model& model)
{
    writeTextMember(writer, "Model-Type", "Aero");
    writeIntMember(writer, "Wing-Type", model.wingType);
    writeIntMember(writer, "Tail-Type", model.tailType);
    writeIntMember(writer, "Motor-Count", model.motorCount);
    writeIntMember(writer, "Motor-Single-Direction", 1);
    writeIntMember(writer, "Gear-Servos", model.gearServoCount);
    writeIntMember(writer, "Airbrake-Servos", model.airbrakeServoCount);
    writeOptionFlags(writer, model, aeroFlags);
    return writer.result();
}

int writeHeliJson(JsonDoc& writer, const Model& model)
{
    writeTextMember(writer, "Model-Type", "Heli");
    writeIntMember(writer, "Swash-Type", model.swashType);
    writeIntMember(writer, "Heli", model.rotorDirection);
    writeFlagMember(writer, "Servo-Rear",
                    (model.channelOptions & Model::ChannelRearSwashServo) != 0);
    writeOptionFlag(writer, model, "Sw-Ring", Model::OptSwashRing);
    writeIntMember(writer, "SwR-Val", model.swashRingValue);
    writeOptionFlag(writer, model, "Governor", Model::OptGovernor);
    writeOptionFlag(writer, model, "G-Governor", Model::OptGlobalGovernor);
    writeOptionFlag(writer, model, "Gyro2", Model::OptGyro2);
    writeOptionFlag(writer, model, "Gyro3", Model::OptGyro3);
    writeOptionFlag(writer, model, "G-Gyro", Model::OptGlobalGyro);
    writeOptionFlag(writer, model, "G-Gyro2", Model::OptGlobalGyro2);
    writeOptionFlag(writer, model, "G-Gyro3", Model::OptGlobalGyro3);
    writeOptionFlag(writer, model, "G-THRLim", Model::OptGlobalThrottleLimit);
    writeIntArrayMember(writer, "Lever-Lengths", model.leverLengths, LeverCount);
    writeIntMember(writer, "Servo-Angle", model.servoAngle);
    writeIntMember(writer, "Servo-Rotation", model.servoRotation);
    writeIntMember(writer, "Swash-Aileron", model.swashMix[0]);
    writeIntMember(writer, "Swash-Elevator", model.swashMix[1]);
    writeIntMember(writer, "Swash-Collective", model.swashMix[2]);
    writeIntMember(writer, "Motor-Count", 1);
    writeIntMember(writer, "Motor-Single-Direction", 1);
    return writer.result();
}

int writeCopterJson(JsonDoc& writer, const Model& model)
{
    writeTextMember(writer, "Model-Type", "Copter");
    writeOptionFlags(writer, model, copterFlags);
    writeIntMember(writer, "Gimbal", model.gimbalMode);
    writeIntMember(writer, "Gear-Servos", model.gearServoCount);
    writeIntMember(writer, "Motor-Count", 1);
    writeIntMember(writer, "Motor-Single-Direction", 1);
    return writer.result();
}

int writeGeneralJson(JsonDoc& writer, const Model& model)
{
    writeTextMember(writer, "Model-Type", "General");
    writeIntMember(writer, "Motor-Count", model.motorCount);
    writeFlagMember(writer, "Motor-Single-Direction",
                    (model.modelFlags & Model::FlagSingleMotorDirection) != 0);
    return writer.result();
}
