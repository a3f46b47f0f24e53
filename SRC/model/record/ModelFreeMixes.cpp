#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"

#include <algorithm>

namespace {

using MixValueList = FixedVector<FunctionMix, FreeMix::MaxMixes>;

int flightModesInUse(const Model& model)
{
    return std::min<int>(model.flightModeCount, FlightMode::MaxModes);
}

// Takes the newest mix back: its definition and its values in the first
// `modesDone` flight modes.
void takeBackNewestMix(Model& model, int modesDone)
{
    for (int f = 0; f < modesDone; ++f) {
        MixValueList& values = model.flightModes[f].mixValues;
        values.removeAt(static_cast<uint16_t>(values.count() - 1));
    }
    const uint16_t newest = static_cast<uint16_t>(model.freeMixes.count() - 1);
    model.freeMixes.removeAt(newest);
    removeRuntimeEntry(model.runtime.freeMixes, newest);
}

// Gives the just appended definition its values in every flight mode in use:
// `valuesOf` answers the record to append to a list. A list that is out of
// step with the definitions or cannot take the record takes the whole mix
// back (1).
template <typename ValuesOf> int appendValuesToFlightModes(Model& model, ValuesOf valuesOf)
{
    const int modes = flightModesInUse(model);
    for (int f = 0; f < modes; ++f) {
        MixValueList& values = model.flightModes[f].mixValues;
        if (values.count() + 1 != model.freeMixes.count()) {
            takeBackNewestMix(model, f);
            return 1;
        }
        const FunctionMix record = valuesOf(values);
        if (values.append(record) != 0) {
            takeBackNewestMix(model, f);
            return 1;
        }
    }
    return 0;
}

} // namespace

FreeMix* Model::freeMix(int index)
{
    if (index < 0 || index >= freeMixes.count()) {
        return nullptr;
    }
    return &freeMixes[static_cast<uint16_t>(index)];
}

int Model::addMix(int16_t masterId, int16_t slaveId, bool asymmetric, const FunctionMix& values)
{
    FreeMix mix;
    mix.masterId = masterId;
    mix.slaveId = slaveId;
    const bool asymmetricFlag = masterId == FunctionId::Throttle ? asymmetric : true;
    mix.flags = FreeMix::FlagGlobal | (asymmetricFlag ? FreeMix::FlagAsymmetricThrottle : 0);
    if (freeMixes.append(mix) != 0) {
        return 1;
    }
    return appendValuesToFlightModes(*this, [&values](const MixValueList&) { return values; });
}

int Model::duplicateMix(int index)
{
    if (freeMixes.count() >= freeMixes.capacity()) {
        return 1;
    }
    const FreeMix* source = freeMix(index);
    if (!source) {
        return 4;
    }
    FreeMix copy = *source;
    if (freeMixes.append(copy) != 0) {
        return 1;
    }
    const uint16_t position = static_cast<uint16_t>(index);
    // The copy goes on from where the original is.
    runtime.freeMixes[freeMixes.count() - 1] = runtime.freeMixes[position];
    return appendValuesToFlightModes(
        *this, [position](const MixValueList& list) { return list[position]; });
}

void Model::deleteMix(int index)
{
    if (index < 0) {
        return;
    }
    const uint16_t position = static_cast<uint16_t>(index);
    if (freeMixes.removeAt(position) == 0) {
        removeRuntimeEntry(runtime.freeMixes, position);
    }
    for (FlightMode& mode : flightModes) {
        mode.mixValues.removeAt(position);
    }
}
