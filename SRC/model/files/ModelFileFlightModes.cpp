#include "model/files/ModelFileFlightModes.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

#include <cstdint>

namespace {

constexpr int32_t DelayLimit = 100;
constexpr int32_t AudioTextLimit = 13; // bytes, terminator not counted
constexpr int32_t PercentLimit = 100;
constexpr int32_t TrimStepLimit = 100;
constexpr int32_t TrimTravelLimit = 150;
constexpr int32_t TrimModeLimit = 5;
constexpr int32_t TrimGroupLimit = 7;
constexpr int32_t TrimFunctionLimit = 43;
constexpr uint8_t ThrottleTrimMode = 2;
constexpr int8_t RotaryTrimStart = -100;
constexpr int StickTrims = 4;
constexpr int AileronDiffLimit = 125;
constexpr int BrakeMixLimit = 200;
constexpr int BrakeDelayLimit = 250;
constexpr int ThrottleLimitRangeLimit = 150;
constexpr int BrakeMixValues = 12;
constexpr int FourValues = 4;
constexpr int VTailValues = 8;

// "BrakeAdjust" lists the second, third and fourth value, then the first.
constexpr int BrakeAdjustFileOrder[FourValues] = {1, 2, 3, 0};

void setBits(uint8_t& bits, uint8_t mask, int shift, int32_t value)
{
    bits = static_cast<uint8_t>((bits & ~mask) | ((value << shift) & mask));
}

bool flightModeIdInUse(const Model& model, int32_t id)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        if (model.flightModes[i].id == id) {
            return true;
        }
    }
    return false;
}

// The id of a mode read from the file: the file's when it is free.
int16_t readFlightModeId(const Model& model, JsonObject* element)
{
    int32_t id = 0;
    readClampedMember(element, "ID", 0, INT16_MAX, &id);
    if (model.flightModeCount == 0) {
        return static_cast<int16_t>(id == 0 ? 1 : id);
    }
    if (id == 0 || flightModeIdInUse(model, id)) {
        return model.nextFlightModeId();
    }
    return static_cast<int16_t>(id);
}

// Files from before "FuncID" existed: the trim of stick `stick` acts on the
// function that stick controls; a throttle trim works in one direction.
void assignStickFunction(Model& model, int stick, DigitalTrim& trim)
{
    const int position = model.functionIndexForStick(stick);
    if (position < 0) {
        return;
    }
    trim.functionId = model.functions[static_cast<uint16_t>(position)].id;
    const bool generalBothDirections = model.modelType == Model::TypeGeneral &&
                                       (model.modelFlags & Model::FlagSingleMotorDirection) == 0;
    if (trim.functionId == FunctionId::Throttle && !generalBothDirections) {
        setBits(trim.bits, DigitalTrim::ModeMask, DigitalTrim::ModeShift, ThrottleTrimMode);
    }
}

void readDigitalTrim(Model& model, FlightMode& mode, int index, JsonObject* element)
{
    DigitalTrim& trim = mode.digitalTrims[index];
    if (index == 4) {
        readSwitchMember(element, "Control", &mode.trimControl5);
    } else if (index == 5) {
        readSwitchMember(element, "Control", &mode.trimControl6);
    }
    readClampedMember(element, "Value", -PercentLimit, PercentLimit, &trim.value);
    readClampedMember(element, "Stored", -PercentLimit, PercentLimit, &trim.stored);
    readClampedMember(element, "Step", 1, TrimStepLimit, &trim.step);
    readClampedMember(element, "Max-Pos", 0, TrimTravelLimit, &trim.maxPos);
    readClampedMember(element, "Max-Neg", 0, TrimTravelLimit, &trim.maxNeg);
    int32_t value = 0;
    if (readClampedMember(element, "Mode", 0, TrimModeLimit, &value)) {
        setBits(trim.bits, DigitalTrim::ModeMask, DigitalTrim::ModeShift, value);
    }
    if (readClampedMember(element, "Group", 0, TrimGroupLimit, &value)) {
        setBits(trim.bits, DigitalTrim::GroupMask, 0, value);
    }
    if (!readClampedMember(element, "FuncID", 0, TrimFunctionLimit, &value)) {
        if (index < StickTrims) {
            assignStickFunction(model, index, trim);
        }
        return;
    }
    trim.functionId = static_cast<int16_t>(value);
    if (value == FunctionId::TrimResetOnLoad || value == FunctionId::TrimThreePosition) {
        trim.value = 0;
    } else if (value == FunctionId::TrimRotary) {
        trim.value = RotaryTrimStart;
    }
}

void readDigitalTrims(Model& model, FlightMode& mode, JsonObject* element)
{
    JsonArray* trims = jsonGetArray("DigiTrim", element);
    for (int i = 0; i < DigitalTrim::Count; ++i) {
        if (JsonObject* trim = jsonArrayObject(i, trims)) {
            readDigitalTrim(model, mode, i, trim);
        }
    }
}

void readGyro(FlightMode& mode, JsonObject* element)
{
    readSwitchArrayMember(element, "Gyro", mode.gyro, FlightMode::GyroValues);
}

void readAircraftMembers(FlightMode& mode, JsonObject* element)
{
    readClampedArrayMember(element, "ADiffPos", 0, AileronDiffLimit, mode.aileronDiffPos,
                           FourValues);
    readClampedArrayMember(element, "ADiffNeg", 0, AileronDiffLimit, mode.aileronDiffNeg,
                           FourValues);
    readSwitchMember(element, "ADiffSwitch", &mode.aileronDiffSwitch);
    readClampedMember(element, "ADiffVal", -PercentLimit, PercentLimit, &mode.aileronDiffValue);
    readClampedArrayMember(element, "VTail-Delta-Ailv", -PercentLimit, PercentLimit,
                           mode.vTailDeltaAilevator, VTailValues);
    readClampedArrayMember(element, "BrakeMix", -BrakeMixLimit, BrakeMixLimit,
                           mode.typeBlock.brakeMix, BrakeMixValues);
    readClampedMember(element, "BkDelayP", 0, BrakeDelayLimit, &mode.brakeDelayPos);
    readClampedMember(element, "BkDelayN", 0, BrakeDelayLimit, &mode.brakeDelayNeg);
    readSwitchMember(element, "BrakeSw", &mode.brakeSwitch);
    readClampedMember(element, "BkOffset", 0, PercentLimit, &mode.brakeOffset);
    bool smooth = false;
    if (readFlagMember(element, "BkSmth", &smooth)) {
        mode.brakeSmooth = smooth ? 1 : 0;
    }
    readClampedArrayMember(element, "BrakeDiff", -PercentLimit, PercentLimit, mode.brakeDiff,
                           FourValues);
    if (JsonObject* curve = jsonGetObject("BrakeElevCurve", element)) {
        readCurveJson(mode.brakeElevatorCurve, curve);
    }
    readSwitchMember(element, "BkAdjustSwitch", &mode.brakeAdjustSwitch);
    int8_t adjust[FourValues];
    for (int i = 0; i < FourValues; ++i) {
        adjust[i] = mode.brakeAdjust[BrakeAdjustFileOrder[i]];
    }
    readClampedArrayMember(element, "BrakeAdjust", -PercentLimit, PercentLimit, adjust, FourValues);
    for (int i = 0; i < FourValues; ++i) {
        mode.brakeAdjust[BrakeAdjustFileOrder[i]] = adjust[i];
    }
    readGyro(mode, element);
}

void readHelicopterMembers(FlightMode& mode, JsonObject* element)
{
    ThrottleLimitSettings& limit = mode.typeBlock.throttleLimit;
    readSwitchMember(element, "ThrLimSw", &mode.brakeSwitch);
    readClampedMember(element, "ThrLimDelayP", 0, BrakeDelayLimit, &limit.delayPos);
    readClampedMember(element, "ThrLimDelayN", 0, BrakeDelayLimit, &limit.delayNeg);
    readClampedMember(element, "ThrLimRangeP", 0, ThrottleLimitRangeLimit, &limit.rangePos);
    readClampedMember(element, "ThrLimRangeN", 0, ThrottleLimitRangeLimit, &limit.rangeNeg);
    readClampedMember(element, "ThrLimExpo", -PercentLimit, PercentLimit, &limit.expo);
    readGyro(mode, element);
    readSwitchArrayMember(element, "Governor", mode.governor, FlightMode::GovernorValues);
}

void readTypeMembers(const Model& model, FlightMode& mode, JsonObject* element)
{
    switch (model.modelType) {
    case Model::TypeAircraft:
        readAircraftMembers(mode, element);
        break;
    case Model::TypeHelicopter:
        readHelicopterMembers(mode, element);
        break;
    case Model::TypeMulticopter:
        readGyro(mode, element);
        break;
    default: // general: no type-specific settings
        break;
    }
}

void writeDigitalTrim(JsonDoc& writer, const FlightMode& mode, int index)
{
    const DigitalTrim& trim = mode.digitalTrims[index];
    writer.beginObject();
    if (index == 4) {
        writeSwitchMember(writer, "Control", mode.trimControl5);
    } else if (index == 5) {
        writeSwitchMember(writer, "Control", mode.trimControl6);
    }
    writeIntMember(writer, "Value", trim.functionId != FunctionId::None ? trim.value : 0);
    writeIntMember(writer, "Stored", trim.stored);
    writeIntMember(writer, "Step", trim.step);
    writeIntMember(writer, "Max-Pos", trim.maxPos);
    writeIntMember(writer, "Max-Neg", trim.maxNeg);
    writeIntMember(writer, "Mode", (trim.bits & DigitalTrim::ModeMask) >> DigitalTrim::ModeShift);
    writeIntMember(writer, "Group", trim.bits & DigitalTrim::GroupMask);
    writeIntMember(writer, "FuncID", trim.functionId);
    writer.endObject();
}

void writeGyro(JsonDoc& writer, const FlightMode& mode)
{
    writeSwitchArrayMember(writer, "Gyro", mode.gyro, FlightMode::GyroValues);
}

void writeAircraftMembers(JsonDoc& writer, const FlightMode& mode)
{
    writeIntArrayMember(writer, "ADiffPos", mode.aileronDiffPos, FourValues);
    writeIntArrayMember(writer, "ADiffNeg", mode.aileronDiffNeg, FourValues);
    writeIntMember(writer, "ADiffVal", mode.aileronDiffValue);
    writeSwitchMember(writer, "ADiffSwitch", mode.aileronDiffSwitch);
    writeIntArrayMember(writer, "VTail-Delta-Ailv", mode.vTailDeltaAilevator, VTailValues);
    writeIntArrayMember(writer, "BrakeMix", mode.typeBlock.brakeMix, BrakeMixValues);
    writeSwitchMember(writer, "BrakeSw", mode.brakeSwitch);
    writeIntMember(writer, "BkDelayP", mode.brakeDelayPos);
    writeIntMember(writer, "BkDelayN", mode.brakeDelayNeg);
    writeIntMember(writer, "BkOffset", mode.brakeOffset);
    writeIntMember(writer, "BkSmth", mode.brakeSmooth);
    writeIntArrayMember(writer, "BrakeDiff", mode.brakeDiff, FourValues);
    writer.writeKey("BrakeElevCurve");
    writer.beginObject();
    writeCurveJson(writer, mode.brakeElevatorCurve);
    writer.endObject();
    writer.endMember();
    writeSwitchMember(writer, "BkAdjustSwitch", mode.brakeAdjustSwitch);
    int8_t adjust[FourValues];
    for (int i = 0; i < FourValues; ++i) {
        adjust[i] = mode.brakeAdjust[BrakeAdjustFileOrder[i]];
    }
    writeIntArrayMember(writer, "BrakeAdjust", adjust, FourValues);
    writeGyro(writer, mode);
}

void writeHelicopterMembers(JsonDoc& writer, const FlightMode& mode)
{
    const ThrottleLimitSettings& limit = mode.typeBlock.throttleLimit;
    writeSwitchMember(writer, "ThrLimSw", mode.brakeSwitch);
    writeIntMember(writer, "ThrLimDelayP", limit.delayPos);
    writeIntMember(writer, "ThrLimDelayN", limit.delayNeg);
    writeIntMember(writer, "ThrLimRangeP", limit.rangePos);
    writeIntMember(writer, "ThrLimRangeN", limit.rangeNeg);
    writeIntMember(writer, "ThrLimExpo", limit.expo);
    writeGyro(writer, mode);
    writeSwitchArrayMember(writer, "Governor", mode.governor, FlightMode::GovernorValues);
}

} // namespace

int readFlightModeJson(Model& model, JsonObject* element)
{
    if (model.flightModeCount >= FlightMode::MaxModes) {
        return 0;
    }
    const int16_t id = readFlightModeId(model, element);
    FlightMode& mode = model.flightModes[model.flightModeCount];
    mode = FlightMode();
    mode.id = id;
    readClampedMember(element, "Delay", 0, DelayLimit, &mode.delay);
    readTextMember(element, "Label", &mode.label);
    const String* audio = jsonGetString("Audio", element);
    if (audio && audio->length() <= AudioTextLimit) {
        setCharField(mode.audio, audio->c_str());
    }
    readSwitchMember(element, "Switch", &mode.modeSwitch);
    readDigitalTrims(model, mode, element);
    readTypeMembers(model, mode, element);
    ++model.flightModeCount;
    return 0;
}

int writeFlightModeJson(const Model& model, JsonDoc& writer, const FlightMode& mode)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "Fl-Mode");
    writeIntMember(writer, "ID", mode.id);
    writeTextMember(writer, "Label", mode.label.c_str());
    writeTextMember(writer, "Audio", mode.audio);
    writeIntMember(writer, "Delay", mode.delay);
    writeSwitchMember(writer, "Switch", mode.modeSwitch);
    writer.writeKey("DigiTrim");
    writer.beginArray();
    for (int i = 0; i < DigitalTrim::Count; ++i) {
        writeDigitalTrim(writer, mode, i);
    }
    writer.endArray();
    writer.endMember();
    switch (model.modelType) {
    case Model::TypeAircraft:
        writeAircraftMembers(writer, mode);
        break;
    case Model::TypeHelicopter:
        writeHelicopterMembers(writer, mode);
        break;
    case Model::TypeMulticopter:
        writeGyro(writer, mode);
        break;
    default:
        break;
    }
    return writer.endObject();
}

int writeFlightModesData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        writeFlightModeJson(model, writer, model.flightModes[i]);
    }
    return writer.result();
}
