/*
 * Stores the values that each free mix has in each flight mode, as one list per mode. An element
 * names its flight mode but not its place in the list: reading appends, so file order decides
 * which mix the values belong to. The flight modes must already be loaded, or the elements are
 * skipped.
 */
#include "model/files/ModelFileFreeMixes.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/MixFields.h"
#include "model/record/Model.h"

#include <algorithm>

namespace {

constexpr const char* MixType = "Mix";
constexpr int SlaveOutputs = 4;

} // namespace

namespace mix_fields {

// The copy serves as the default, so the "S-Output" values must have been read into the mix before
// this runs.
void readSlaveOutputNeg(FunctionMix& mix, JsonObject* element)
{
    std::copy_n(mix.slaveOutput, SlaveOutputs, mix.slaveOutputNeg);
    readClampedArrayMember(element, "S-OutputN", 0, SlaveOutputLimit, mix.slaveOutputNeg,
                           SlaveOutputs);
}

int writeSlaveOutputNeg(JsonDoc& writer, const FunctionMix& mix)
{
    return writeIntArrayMember(writer, "S-OutputN", mix.slaveOutputNeg, SlaveOutputs);
}

// The packed record's 32-bit type goes through a local.
void readMixCurve(FunctionMix& mix, JsonObject* element)
{
    int32_t curveType = mix.curveType;
    readCurveJson(&curveType, mix.curvePointsIn, mix.curvePointsOut, element);
    mix.curveType = curveType;
}

int writeMixCurve(JsonDoc& writer, const FunctionMix& mix)
{
    return writeCurveJson(writer, mix.curveType, mix.curvePointsIn, mix.curvePointsOut);
}

} // namespace mix_fields

int readMixJson(Model& model, JsonObject* element)
{
    const int32_t* flightMode = jsonGetInt("Flight-Mode", element);
    if (!flightMode || *flightMode < 0) {
        return 1;
    }
    // With three modes in use, position 2 is the last one taken and 3 is skipped. The cap at
    // MaxModes keeps the index inside the array whatever the count says.
    if (*flightMode >= std::min<int>(model.flightModeCount, FlightMode::MaxModes)) {
        return 0;
    }
    // A new record per element keeps members absent here from inheriting the previous element's
    // values.
    FunctionMix mix;
    readFields(MixFields, mix, element);
    // A full list drops the element.
    model.flightModes[*flightMode].mixValues.append(mix);
    return 0;
}

int writeMixJson(JsonDoc& writer, const FunctionMix& record, int flightModeIndex)
{
    writer.beginObject();
    writeTextMember(writer, "Type", MixType);
    writeIntMember(writer, "Flight-Mode", flightModeIndex);
    writeFields(writer, MixFields, record);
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
