/*
 * Works out value, offset and trim of one swash servo from the collective, elevator and roll
 * functions. Model::swashOutput handles one servo per call and goes one of two ways. With
 * mechanical mixing a servo sums shares of the three functions, the cyclic ones weighted by its
 * angle and lever length; with SwashType::Unmixed positions 0, 1 and 2 carry one function each.
 * The sums go into the servo's runtime, where the closing call of ModelServo::computeOutput reads
 * them.
 */
#include "model/tick/SwashMixer.h"

#include "model/record/Model.h"
#include "model/tick/ModelTypeMixers.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t FullScale = 4000;
constexpr int32_t PhTrimScale = 20;
constexpr int SwashOutputs = 4;
constexpr int RollOutput = 0;
constexpr int ElevatorOutput = 1;
constexpr int CollectiveOutput = 2;

enum SwashMix
{
    MixAileron = 0,
    MixElevator = 1,
    MixCollective = 2,
};

int16_t toShort(int32_t value)
{
    return static_cast<int16_t>(constrainInt(value, std::numeric_limits<int16_t>::min(),
                                             std::numeric_limits<int16_t>::max()));
}

// One cyclic or collective function's terms in the active flight mode.
struct SwashInput
{
    ModelFunction* function = nullptr;
    int index = -1;

    // Position 0 of the function's "Ph-Trim" in `mode`, on the control scale.
    int32_t phTrim(FlightMode& mode) const
    {
        // A function past the end of the mode's spec list has no flight-mode trim.
        if (index < 0 || index >= mode.functionSpecs.count()) {
            return 0;
        }
        return mode.functionSpecs[static_cast<uint16_t>(index)].phTrim[0] * PhTrimScale;
    }
    // "Ph-Trim" plus the trim-control input.
    int32_t fixedOffset(FlightMode& mode) const
    {
        // Needs a non-null function; swashOutput tests the pointer before it calls this or
        // value().
        return phTrim(mode) + function->trimControlValue();
    }
    // The output plus the free mixes into it.
    int32_t value(Model& model, FlightMode& mode) const
    {
        return model.functionRuntime(*function).output + model.freeMixSum(*function, mode, 0, true);
    }
};

} // namespace

int32_t swashServoAngle(const Model& model, int k)
{
    const int32_t rotation = model.servoRotation;
    const bool rear = (model.channelOptions & Model::ChannelRearSwashServo) != 0;
    const int32_t angle = rear ? 180 - model.servoAngle : model.servoAngle;
    switch (model.swashType) {
    case SwashType::FreeAngle: {
        // With rotation 0 and servoAngle 120 the servos sit at 0, 120 and -120. With a rear servo
        // the angle becomes 60 and they sit at 180, 60 and -60.
        const int32_t angles[SwashOutputs] = {rotation + (rear ? 180 : 0), rotation + angle,
                                              rotation - angle, 0};
        return k >= 0 && k < SwashOutputs ? angles[k] : 0;
    }
    case SwashType::FourServos:
        // Position 3 is -90 rather than 270, so the four sit at 0, 90, 180 and -90 plus the
        // rotation.
        return k >= 0 && k < SwashOutputs ? rotation + 90 * (k == 3 ? -1 : k) : 0;
    default:
        return 0;
    }
}

void limitToSwashRing(int32_t pitch, int32_t roll, int32_t ringPercent, int32_t* outPitch,
                      int32_t* outRoll)
{
    const float p = static_cast<float>(pitch);
    const float q = static_cast<float>(roll);
    const float length = std::sqrt(p * p + q * q);
    const float limit = static_cast<float>(ringPercent) / 100.0f * static_cast<float>(FullScale);
    // Shortens the vector but keeps its direction: 4000 and 4000 have a length of about 5657,
    // which a ring of 100 % cuts to 4000, leaving about 2828 each. For 0 and 0 the length is 0,
    // and so are both results.
    const float cut = std::min(length, limit);
    const float direction = std::atan2(q, p);
    *outPitch = static_cast<int32_t>(cut * std::cos(direction));
    *outRoll = static_cast<int32_t>(cut * std::sin(direction));
}

int16_t Model::swashOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                           int32_t dt, int32_t delay, bool changed)
{
    const int k = outputPosition(servo.servoCode);
    SwashInput pitch;
    pitch.function = functionById(*this, FunctionId::HeliElevator, &pitch.index);
    SwashInput roll;
    roll.function = functionById(*this, FunctionId::HeliRoll, &roll.index);
    const SwashInput collective{&function, index};

    if (modelType == TypeMulticopter || rotorDirection == 1) {
        // Changes the model's own swashType, so the setting stays after this call.
        swashType = SwashType::Unmixed;
    }
    const bool mechanical = swashType != SwashType::Unmixed;
    // An invalid position gets lever 0, which removes both cyclic terms in the mechanical case.
    const int32_t lever = k >= 0 && k < SwashOutputs ? leverLengths[k] : 0;

    int32_t value = 0;
    int32_t offset = 0;
    int32_t trim = 0;
    int32_t trimMode = 0;
    if (mechanical) {
        const int32_t share = swashMix[MixCollective];
        // The share scales the collective output but not its free mixes: output 4000 at a share of
        // 50 gives 2000 plus the full mix sum.
        value =
            freeMixSum(function, mode, 0, true) + functionRuntime(function).output * share / 100;
        offset = share * collective.fixedOffset(mode) / 100;
        trim = functionTrim(function, false, &trimMode) * share / 100;
    } else if (k == CollectiveOutput) {
        value = functionRuntime(function).output + freeMixSum(function, mode, 0, true);
        offset = collective.fixedOffset(mode);
        trim = functionTrim(function, false, &trimMode);
    }

    const int32_t angle = swashServoAngle(*this, k);
    int32_t p = 0;
    int32_t q = 0;
    // The ring limits pitch and roll as a pair, so it needs both functions. It acts on outputs
    // with their free mixes; trims and fixed offsets are added later and are not cut.
    if (globalOption(OptSwashRing) && pitch.function && roll.function) {
        limitToSwashRing(pitch.value(*this, mode), roll.value(*this, mode), swashRingValue, &p, &q);
    } else {
        p = pitch.function ? pitch.value(*this, mode) : 0;
        q = roll.function ? roll.value(*this, mode) : 0;
    }

    if (pitch.function) {
        if (mechanical) {
            const int32_t share = swashMix[MixElevator];
            // With a cosine of 4000, p 2000, lever 100 and share 50 this adds 200000 / -100 * 50 /
            // 100 = -1000, so elevator acts with the opposite sign. Each division truncates, so
            // regrouping the factors can change the result.
            value += ((lever * (p * cosDeg(angle) / FullScale)) / -100 * share) / 100;
            // The cyclic trims go into the offset here, which leaves trimSum and trimMode to the
            // collective alone.
            const int32_t fixed = pitch.phTrim(mode) + functionTrim(*pitch.function, false) +
                                  pitch.function->trimControlValue();
            offset += (lever * ((fixed * share) / -100 * cosDeg(angle) / FullScale)) / 100;
        } else if (k == ElevatorOutput) {
            value += p;
            offset += pitch.fixedOffset(mode);
            // No other function feeds this servo, so its trim can keep its own trim mode in the
            // travel step.
            trim += functionTrim(*pitch.function, false, &trimMode);
        }
    }
    if (roll.function) {
        if (mechanical) {
            const int32_t share = swashMix[MixAileron];
            // Roll goes by the sine and keeps its sign, so servos at 120 and -120 move against
            // each other.
            value += ((lever * (sinDeg(angle) * q / FullScale)) / 100 * share) / 100;
            const int32_t fixed = roll.phTrim(mode) + functionTrim(*roll.function, false) +
                                  roll.function->trimControlValue();
            offset += (lever * ((share * fixed) / 100 * sinDeg(angle) / FullScale)) / 100;
        } else if (k == RollOutput) {
            value += q;
            offset += roll.fixedOffset(mode);
            trim += functionTrim(*roll.function, false, &trimMode);
        }
    }

    ServoRuntime& live = runtime.servo(servo);
    // Must be set before computeOutput, whose travel formulas read these fields. Saturating holds
    // an oversized sum at the limit instead of letting it wrap.
    live.offsetSum = toShort(offset);
    live.trimSum = toShort(trim);
    live.trimMode = trimMode;
    // Passes the collective id for each swash servo, so the fade looks at the output count of that
    // function.
    return servo.computeOutput(live, *this, FunctionId::Collective, value, dt, delay, changed);
}
