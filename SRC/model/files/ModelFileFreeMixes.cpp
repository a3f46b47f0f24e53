#include "model/files/ModelFileFreeMixes.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

#include <algorithm>

namespace {

constexpr const char* MixType = "Mix";
constexpr int SlaveOutputs = 4;
constexpr int32_t SlaveOutputLimit = 125;
constexpr int32_t DelayLimit = 100;
constexpr int32_t LinkModeLimit = 2;
constexpr int MasterLinkShift = 1;
constexpr int SlaveLinkShift = 3;

// The option bits that "Direction", "M-Trim", "S-DR" and "S-Diff" carry.
struct OptionFlagKey
{
    const char* key;
    uint8_t mask;
};

constexpr OptionFlagKey optionFlagKeys[] = {
    {"Direction", FunctionMix::OptionDirection},
    {"M-Trim", FunctionMix::OptionMasterTrim},
    {"S-DR", FunctionMix::OptionSlaveRate},
    {"S-Diff", FunctionMix::OptionSlaveDifferential},
};

uint8_t linkMode(uint8_t options, uint8_t mask, int shift)
{
    return static_cast<uint8_t>((options & mask) >> shift);
}

// "M-Link" or "S-Link" into its two option bits, clamped to 0..2.
void readLinkMode(JsonObject* element, const char* key, uint8_t mask, int shift, uint8_t* options)
{
    int32_t mode = 0;
    if (readClampedMember(element, key, 0, LinkModeLimit, &mode)) {
        *options = static_cast<uint8_t>((*options & ~mask) | ((mode << shift) & mask));
    }
}

// "S-Output", then "S-OutputN", whose missing elements (or the whole
// member) take the matching positive-side values.
void readSlaveOutputs(JsonObject* element, FunctionMix& mix)
{
    readClampedArrayMember(element, "S-Output", 0, SlaveOutputLimit, mix.slaveOutput, SlaveOutputs);
    std::copy_n(mix.slaveOutput, SlaveOutputs, mix.slaveOutputNeg);
    readClampedArrayMember(element, "S-OutputN", 0, SlaveOutputLimit, mix.slaveOutputNeg,
                           SlaveOutputs);
}

} // namespace

int readMixJson(Model& model, JsonObject* element)
{
    const int32_t* flightMode = jsonGetInt("Flight-Mode", element);
    if (!flightMode || *flightMode < 0) {
        return 1;
    }
    if (*flightMode >= std::min<int>(model.flightModeCount, FlightMode::MaxModes)) {
        return 0;
    }
    FunctionMix mix;
    readClampedMember(element, "Intensity", -100, 100, &mix.intensity);
    readClampedMember(element, "DelayP", 0, DelayLimit, &mix.delayPos);
    readClampedMember(element, "DelayN", 0, DelayLimit, &mix.delayNeg);
    readClampedMember(element, "DelaySwP", 0, DelayLimit, &mix.switchDelayPos);
    readClampedMember(element, "DelaySwN", 0, DelayLimit, &mix.switchDelayNeg);
    readSwitchMember(element, "Switch", &mix.mixSwitch);
    readSlaveOutputs(element, mix);
    for (const OptionFlagKey& flag : optionFlagKeys) {
        readBitMember<uint8_t>(element, flag.key, &mix.options, flag.mask);
    }
    readLinkMode(element, "M-Link", FunctionMix::OptionMasterLinkMask, MasterLinkShift,
                 &mix.options);
    readLinkMode(element, "S-Link", FunctionMix::OptionSlaveLinkMask, SlaveLinkShift, &mix.options);
    bool smooth = false;
    if (readFlagMember(element, "SmthCrv", &smooth)) {
        mix.smoothCurve = smooth ? 1 : 0;
    }
    // The packed record's 32-bit type goes through a local.
    int32_t curveType = mix.curveType;
    readCurveJson(&curveType, mix.curvePointsIn, mix.curvePointsOut, element);
    mix.curveType = curveType;
    // A full list drops the element.
    model.flightModes[*flightMode].mixValues.append(mix);
    return 0;
}

int writeMixJson(JsonDoc& writer, const FunctionMix& record, int flightModeIndex)
{
    writer.beginObject();
    writeTextMember(writer, "Type", MixType);
    writeIntMember(writer, "Flight-Mode", flightModeIndex);
    writeIntMember(writer, "Intensity", record.intensity);
    writeIntMember(writer, "DelayP", record.delayPos);
    writeIntMember(writer, "DelayN", record.delayNeg);
    writeIntMember(writer, "DelaySwP", record.switchDelayPos);
    writeIntMember(writer, "DelaySwN", record.switchDelayNeg);
    writeFlagMember(writer, "SmthCrv", record.smoothCurve != 0);
    writeSwitchMember(writer, "Switch", record.mixSwitch);
    writeIntArrayMember(writer, "S-Output", record.slaveOutput, SlaveOutputs);
    writeIntArrayMember(writer, "S-OutputN", record.slaveOutputNeg, SlaveOutputs);
    writeFlagMember(writer, "Direction", (record.options & FunctionMix::OptionDirection) != 0);
    writeIntMember(writer, "M-Link",
                   linkMode(record.options, FunctionMix::OptionMasterLinkMask, MasterLinkShift));
    writeIntMember(writer, "S-Link",
                   linkMode(record.options, FunctionMix::OptionSlaveLinkMask, SlaveLinkShift));
    writeFlagMember(writer, "M-Trim", (record.options & FunctionMix::OptionMasterTrim) != 0);
    writeFlagMember(writer, "S-DR", (record.options & FunctionMix::OptionSlaveRate) != 0);
    writeFlagMember(writer, "S-Diff", (record.options & FunctionMix::OptionSlaveDifferential) != 0);
    writeCurveJson(writer, record.curveType, record.curvePointsIn, record.curvePointsOut);
    return writer.endObject();
}

int writeMixValuesData(JsonDoc& writer, const Model& model)
{
    const int modes = std::min<int>(model.flightModeCount, FlightMode::MaxModes);
    for (int f = 0; f < modes; ++f) {
        for (const FunctionMix& values : model.flightModes[f].mixValues) {
            writeMixJson(writer, values, f);
        }
    }
    return writer.result();
}
