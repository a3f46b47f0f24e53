/*
 * Feeds one function's output into another through free mixes. FunctionMix::evaluate() takes the
 * master's first and mirrored values, slews them, shapes them by the mix curve and optionally the
 * slave's rate, and scales them by intensity and the slewed switch value. The results go to
 * FreeMixRuntime and, depending on the link, into the slave's linked outputs. Model::freeMixSum()
 * only adds up the kept results for one output, so the mixes have to be evaluated before it.
 */
#include "model/tick/FreeMixEvaluation.h"

#include "model/record/Model.h"
#include "model/tick/Curves.h"
#include "model/tick/ModelTypeMixers.h"

#include <algorithm>

namespace {

constexpr int32_t FullScale = 4000;
constexpr int MaxOutputPosition = 3;

int16_t saturate16(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

bool hasOption(const FunctionMix& values, uint8_t option)
{
    return (values.options & option) != 0;
}

// The two master values before the slew.
struct MasterPair
{
    int64_t first = 0;
    int64_t mirrored = 0;
};

MasterPair masterValues(const FunctionMix& values, const FreeMix& mix, Model& model,
                        ModelFunction* master)
{
    const bool direction = hasOption(values, FunctionMix::OptionDirection);
    MasterPair pair;
    // The brake value comes from the model runtime, so this case needs no master function and
    // takes neither trim nor link.
    if (mix.masterId == FunctionId::Butterfly) {
        pair.first = model.runtime.brakeValue;
        pair.mirrored = direction ? model.runtime.brakeValue : -model.runtime.brakeValue;
        return pair;
    }
    if (!master) {
        return pair;
    }
    const MixLink link = masterLink(values);
    const int64_t sign = link == MixLinkSubtract ? -1 : 1;
    const FunctionRuntime& masterLive = model.functionRuntime(*master);
    // A linked master is read from its previousLinked values while evaluate() adds to
    // linkedOutput, so a sum still being built is not read here.
    pair.first = sign * (link == MixLinkNone ? masterLive.output : masterLive.previousLinkedOutput);
    pair.mirrored = sign * (link == MixLinkNone ? masterLive.mirroredOutput
                                                : masterLive.previousLinkedMirroredOutput);

    const bool withTrim = hasOption(values, FunctionMix::OptionMasterTrim);
    const int64_t trimControl = withTrim ? master->trimControlValue() : 0;
    const int64_t trim = withTrim ? model.functionTrim(*master, false) + trimControl : 0;
    const bool aileronOrRudder =
        master->id == FunctionId::Ailerons || master->id == FunctionId::Rudder;
    // Ailerons and rudder keep the sign of their mirrored output and use a separate mirrored trim;
    // other functions get it negated. With both outputs 1000 and trim 100, those others give 1100
    // and -1100, or 1100 twice with the direction option.
    if (aileronOrRudder) {
        pair.first += trim;
        if (direction) {
            pair.mirrored = pair.first;
        } else if (withTrim) {
            pair.mirrored += model.functionTrim(*master, true) + trimControl;
        }
    } else if (direction) {
        pair.first += trim;
        pair.mirrored += trim;
    } else {
        pair.mirrored = -pair.mirrored;
        pair.first += trim;
        pair.mirrored -= trim;
    }

    const bool oneWayMotor = (model.modelFlags & Model::FlagSingleMotorDirection) != 0;
    if (master->id == FunctionId::Throttle && oneWayMotor &&
        (mix.flags & FreeMix::FlagAsymmetricThrottle) != 0) {
        // Maps -4000..4000 to 0..4000, so 0 becomes 2000. Without the direction option the
        // mirrored value is already negated and goes to -4000..0 instead.
        pair.first = (pair.first + FullScale) / 2;
        pair.mirrored =
            direction ? (pair.mirrored + FullScale) / 2 : (pair.mirrored - FullScale) / 2;
    }
    return pair;
}

} // namespace

MixLink masterLink(const FunctionMix& values)
{
    // The master link starts at bit 1 of the options and the slave link at bit 3; moving a mask
    // means changing its shift too.
    return static_cast<MixLink>((values.options & FunctionMix::OptionMasterLinkMask) >> 1);
}

MixLink slaveLink(const FunctionMix& values)
{
    return static_cast<MixLink>((values.options & FunctionMix::OptionSlaveLinkMask) >> 3);
}

void FunctionMix::evaluate(int32_t dt, const FreeMix& mix, FreeMixRuntime& live, Model& model)
{
    ModelFunction* master = model.findFunction(mix.masterId);
    const int slaveIndex = model.functionIndex(mix.slaveId);
    ModelFunction* slave = model.function(slaveIndex);
    // Leaves before any slew, so the fade and the slewed values stay as they were.
    if (!slave) {
        return;
    }

    int32_t switchValue = FullScale;
    if (mixSwitch.isAssigned()) {
        switchValue = mixSwitch.value();
        // A plain switch is limited to 0 and above; a negative value of a proportional one passes
        // and reverses the sign of the whole mix.
        if (!mixSwitch.hasFlag(SwitchItem::FlagProportional)) {
            switchValue = std::max<int32_t>(0, switchValue);
        }
    }
    live.switchFade = saturate16(
        model.slewValue(switchValue, live.switchFade, switchDelayPos, switchDelayNeg, dt));

    const MasterPair pair = masterValues(*this, mix, model, master);
    live.slewedMaster = saturate16(
        model.slewValue(saturate16(pair.first), live.slewedMaster, delayPos, delayNeg, dt));
    live.slewedMirroredMaster = saturate16(model.slewValue(
        saturate16(pair.mirrored), live.slewedMirroredMaster, delayPos, delayNeg, dt));

    const bool smooth = smoothCurve != 0;
    float ca = curveEval(float(live.slewedMaster) / FullScale, curvePointsIn, curveType,
                         curvePointsOut, nullptr, false, smooth);
    float cb = curveEval(float(live.slewedMirroredMaster) / FullScale, curvePointsIn, curveType,
                         curvePointsOut, nullptr, false, smooth);

    if (hasOption(*this, OptionSlaveRate)) {
        FlightMode* mode = model.flightModeAt(model.runtime.activeFlightMode);
        if (mode && slaveIndex < mode->functionSpecs.count()) {
            FunctionSpec& spec = mode->functionSpecs[static_cast<uint16_t>(slaveIndex)];
            const bool symmetric = !(slave->id == FunctionId::Throttle &&
                                     (model.modelFlags & Model::FlagSingleMotorDirection) != 0);
            // Read once, so that both values are rated by the same switch reading.
            const FunctionSpec::SwitchReading reading = spec.readSwitch();
            ca = spec.applyRate(ca, symmetric, reading);
            cb = spec.applyRate(cb, symmetric, reading);
        }
    }

    // Intensity is a percentage: 50 with a full fade of 4000 gives 2000, so a curve value of 0.5
    // yields 1000.
    const float gain = static_cast<float>((int32_t(intensity) * live.switchFade) / 100);
    const int32_t a = static_cast<int32_t>(ca * gain);
    const int32_t b = static_cast<int32_t>(cb * gain);

    FunctionRuntime& slaveLive = model.functionRuntime(*slave);
    // The linked outputs accumulate over the mixes that share a slave, while the result fields
    // below are overwritten and set whatever the link.
    switch (slaveLink(*this)) {
    case MixLinkAdd:
        slaveLive.linkedOutput += a;
        slaveLive.linkedMirroredOutput += b;
        break;
    case MixLinkSubtract:
        slaveLive.linkedOutput -= a;
        slaveLive.linkedMirroredOutput -= b;
        break;
    default:
        break;
    }
    live.mixResult = saturate16(a);
    live.mirroredMixResult = saturate16(b);
}

int32_t FunctionMix::scaledInput(const FreeMixRuntime& live, int k, int count, bool first) const
{
    if (k < 0 || k > MaxOutputPosition) {
        return 0;
    }
    const int32_t e = first ? live.mixResult : live.mirroredMixResult;
    // A function with fewer than two outputs takes the value unscaled; otherwise its sign picks
    // the percentage, so -1000 with slaveOutputNeg 50 gives -500.
    if (count < 2) {
        return e;
    }
    return e > 0 ? e * slaveOutput[k] / 100 : e * slaveOutputNeg[k] / 100;
}

int16_t Model::freeMixSum(const ModelFunction& function, FlightMode& mode, int k, bool first)
{
    const int count = functionOutputCount(function.id);
    // Mixes and flight-mode values pair up by index, so the shorter list bounds the loop; the
    // runtime entries use the same index.
    const int mixes = std::min<int>(freeMixes.count(), mode.mixValues.count());
    int64_t sum = 0;
    for (uint16_t j = 0; j < mixes; ++j) {
        const FreeMix& mix = freeMixes[j];
        if (mix.slaveId != function.id) {
            continue;
        }
        const FunctionMix& values = mode.mixValues[j];
        int32_t v = values.scaledInput(runtime.freeMixes[j], k, count, first);
        if (function.id == FunctionId::Ailerons &&
            hasOption(values, FunctionMix::OptionSlaveDifferential)) {
            // The mirrored value is negated before the call and again after it, and the last
            // argument tells the two sides apart.
            v = first ? aileronDifferential(*this, mode, v, k, 0)
                      : -aileronDifferential(*this, mode, -v, k, 1);
        }
        sum += v;
    }
    // Limited only at the end: 30000 + 10000 - 10000 stays 30000, where a limit after each step
    // would give 22767.
    return saturate16(sum);
}
