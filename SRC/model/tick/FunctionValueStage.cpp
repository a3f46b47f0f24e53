/*
 * Computes one function's output per call of Model::functionValue. The run state decides which
 * input counts, then FunctionSpec::process slews it, applies expo, curve and dual rate, and stores
 * the result in the function's runtime record. The slewed inputs in that record carry over from
 * call to call, so each call continues where the last one stopped. A mirrored output, the linked
 * values and autotrim follow, in that order, because each builds on the finished output or on the
 * input used for it.
 */
#include "model/tick/FunctionValueStage.h"

#include "model/record/Model.h"
#include "model/tick/Curves.h"
#include "model/tick/Trims.h"
#include "platform/Numeric.h"

#include <cmath>
#include <cstdlib>

namespace {

// This is 1/4000, so a control value of 4000 becomes 1.0 for the expo and curve steps.
constexpr float ControlToFraction = 0.00025f;
constexpr float FractionToControl = 4000.0f;
// A curve may overshoot to 125 %, which is 5000 in control units before the rate is applied.
constexpr float CurveLimit = 1.25f;
constexpr int32_t ValuePerPercent = 40;
constexpr int32_t ControlMax = 4000;
// Point offsets are (range percent) * (control value) / 400000.
constexpr float AdjusterDivisor = 400000.0f;
// Points out 3..5 of a gyro or governor curve hold the adjusting ranges.
constexpr int AdjusterRangeFirst = 3;
constexpr int Adjusters = 3;

// Rounds to nearest, but the cast does not clamp, so x must already fit 16 bits.
int16_t roundToShort(float x)
{
    return static_cast<int16_t>(std::lround(x));
}

bool hasMirroredInput(int16_t id)
{
    return id == FunctionId::Ailerons || id == FunctionId::Rudder;
}

// The three controls that adjust a gyro or governor curve, or null for any
// other function; *signClamp tells whether adjusted points keep their side.
SwitchItem* curveAdjusters(FlightMode& mode, int16_t id, bool* signClamp)
{
    *signClamp = id != FunctionId::Governor;
    // Each gyro owns three consecutive entries of mode.gyro, hence the starts at 0, 3 and 6.
    switch (id) {
    case FunctionId::Gyro1:
        return &mode.gyro[0];
    case FunctionId::Gyro2:
        return &mode.gyro[3];
    case FunctionId::Gyro3:
        return &mode.gyro[6];
    case FunctionId::Governor:
        return &mode.governor[0];
    default:
        *signClamp = false;
        return nullptr;
    }
}

// The throttle-idle hold: while it counts the throttle stays at idle; it
// counts down only in runs with the stick in the idle zone.
int32_t holdThrottleAtIdle(Model& model, int32_t input)
{
    const bool oneWay = model.modelType != Model::TypeGeneral ||
                        (model.modelFlags & Model::FlagSingleMotorDirection) != 0;
    bool inIdleZone = false;
    int32_t idle = 0;
    if (oneWay) {
        // Distance from full low on either side: -4500 gives 500 and -2500 gives 1500, both in the
        // zone, while -2000 gives 2000 and is just outside.
        const int32_t distance = input < -ControlMax ? -ControlMax - input : input + ControlMax;
        inIdleZone = distance < FunctionValues::IdleZoneOneWay;
        idle = -ControlMax;
    } else {
        inIdleZone = std::abs(input) <= FunctionValues::IdleZoneTwoWay;
    }
    if (inIdleZone) {
        // The caller comes here only while the hold is above 0, so this cannot count below zero.
        --model.runtime.throttleIdleHold;
    } else {
        // Leaving the zone restarts the count, so the ten runs in the zone must be consecutive.
        model.runtime.throttleIdleHold = FunctionValues::IdleHoldTicks;
    }
    return idle;
}

// Autotrim: while the stick is held beyond the deflection limit, the
// function's trim 1-4 steps toward the stick, faster the further it is out.
void runAutotrim(Model& model, FlightMode& mode, ModelFunction& function, int32_t input, int32_t dt)
{
    if (function.id == FunctionId::Throttle || function.id == FunctionId::Collective ||
        !function.control.hasFlag(SwitchItem::FlagFullRange)) {
        return;
    }
    int trimIndex = -1;
    for (int t = 0; t < Trims::ButtonTrims; ++t) {
        if (mode.digitalTrims[t].functionId == function.id) {
            trimIndex = t;
            break;
        }
    }
    if (trimIndex < 0) {
        return;
    }
    int16_t& countdown = model.runtime.autotrimCountdowns[trimIndex];
    const bool enabled = std::abs(input) > FunctionValues::AutotrimDeflection &&
                         (model.modelFlags & Model::FlagAutotrim) != 0 &&
                         (!model.autotrimSwitch.isAssigned() || model.autotrimSwitch.value() > 0);
    if (!enabled) {
        // With the countdown at 0, the next tick beyond the limit steps the trim at once instead
        // of waiting.
        countdown = 0;
        return;
    }
    // The square of the input sets the speed. With dt 10, input 4000 gives 2000 per tick and a
    // step every 4 ticks; input 2000 gives 500 and a step every 16. The product is 64 bits wide
    // because dt 100 at full stick already exceeds a signed 32-bit value halfway towards the next
    // power of ten.
    const int64_t q = static_cast<int64_t>(dt) * input * input / FunctionValues::AutotrimDivisor;
    if (q < countdown) {
        countdown = static_cast<int16_t>(countdown - q);
        return;
    }
    countdown = FunctionValues::FullTravel;
    const bool reversed = function.control.hasFlag(SwitchItem::FlagReverse);
    // A reversed control swaps the direction, so a negative input then steps the trim up.
    if ((input < 0) != reversed) {
        model.autotrimStepDown(trimIndex);
    } else {
        model.autotrimStepUp(trimIndex);
    }
}

} // namespace

int32_t slewToward(int32_t target, int32_t current, int32_t up, int32_t down, int32_t dt)
{
    const bool rising = target > current && up != 0;
    const bool falling = target < current && down != 0;
    if (!rising && !falling) {
        return target;
    }
    const int64_t time = rising ? up : down;
    // With dt 10 and a time of 10 (one second), the step is 10 * 8000 / 1000 = 80, so the full
    // travel takes 100 such ticks.
    int64_t step = static_cast<int64_t>(dt) * FunctionValues::FullTravel / (time * 100);
    // Integer division can give 0 for a short tick and a long time; without this minimum the value
    // would never reach its target.
    if (step < 1) {
        step = 1;
    }
    // The step is cut to the remaining distance, so the value lands on the target and does not
    // swing around it.
    if (rising) {
        return static_cast<int32_t>(current + std::min<int64_t>(target - current, step));
    }
    return static_cast<int32_t>(current - std::min<int64_t>(current - target, step));
}

int32_t Model::slewValue(int32_t target, int32_t current, int32_t up, int32_t down,
                         int32_t dt) const
{
    if (runtime.activeFlightMode != runtime.previousFlightMode) {
        return target; // no slew across a flight-mode change
    }
    return slewToward(target, current, up, down, dt);
}

int32_t Model::percentToValue(int32_t percent)
{
    return percent * ValuePerPercent;
}

int32_t Model::valueToPercent(int32_t value)
{
    // Adding 4000 first keeps the dividend positive for values down to -4000, so the result rounds
    // down on both sides of zero: -30 gives 3970 / 40 - 100 = -1, not 0.
    return (value + ControlMax) / ValuePerPercent - 100;
}

int16_t FunctionSpec::process(const Model& model, int32_t input, int32_t dt, bool symmetric,
                              int16_t* value, int16_t* slewed, int16_t* percent,
                              const float* offsets, bool signClamp)
{
    // *slewed is both the starting point and the result of the slew, so each output needs its own
    // variable that persists between ticks.
    const int32_t s = model.slewValue(input, *slewed, delayPos, delayNeg, dt);
    *slewed = static_cast<int16_t>(s);
    float x = static_cast<float>(s) * ControlToFraction;
    const SwitchReading reading = readSwitch(); // one read for expo and rate
    x = applyExpo(x, symmetric, reading);
    x = curveEval(x, curve, offsets, signClamp, (flags & FlagSmoothCurve) != 0);
    x = constrainFloat(x, -CurveLimit, CurveLimit);
    // The percentage is taken after the curve but before the dual rate, so the rate does not show
    // in it.
    if (percent != nullptr) {
        *percent = roundToShort(100.0f * x);
    }
    *value = roundToShort(FractionToControl * applyRate(x, symmetric, reading));
    return *value;
}

int16_t Model::functionValue(ModelFunction& function, int index, int32_t input, int32_t dt)
{
    FunctionRuntime& live = functionRuntime(function);
    switch (runtime.runState) {
    case RunNone:
        live.slewedInput = 0;
        live.slewedMirroredInput = 0;
        live.output = 0;
        live.mirroredOutput = 0;
        return 0;
    case RunLoaded:
        // The slews start at the control, so nothing fades in at start-up.
        live.slewedInput = static_cast<int16_t>(input);
        // The mirrored slew must start at the negated input, the target it is given below;
        // otherwise it would travel there from the wrong side.
        live.slewedMirroredInput =
            static_cast<int16_t>(hasMirroredInput(function.id) ? -input : input);
        live.output = 0;
        live.mirroredOutput = 0;
        break;
    case RunRunning:
        if (runtime.throttleIdleHold > 0 && function.id == FunctionId::Throttle) {
            input = holdThrottleAtIdle(*this, input);
        }
        // Feeding the slewed input back leaves the slew no distance to cover, which freezes the
        // value. It comes after the idle hold and so overrides it.
        if (runtime.heldFunctionId == function.id) {
            input = live.slewedInput; // held by the servo setup screen
        }
        break;
    default:
        break;
    }

    FlightMode* mode = activeFlightModeRecord(false);
    // Without a usable mode or settings the last output stands, and the linked values are not
    // shifted either.
    if (mode == nullptr || index < 0 || index >= mode->functionSpecs.count()) {
        return live.output;
    }
    FunctionSpec& settings = mode->functionSpecs[static_cast<uint16_t>(index)];
    const bool symmetric =
        function.id != FunctionId::Throttle || (modelFlags & FlagSingleMotorDirection) == 0;

    bool signClamp = false;
    // Points without an adjuster keep an offset of 0.
    float offsets[Curve::MaxPoints] = {};
    SwitchItem* adjusters = curveAdjusters(*mode, function.id, &signClamp);
    if (adjusters != nullptr) {
        for (int k = 0; k < Adjusters; ++k) {
            const int32_t v = adjusters[k].isAssigned() ? adjusters[k].value() : 0;
            const int32_t range = settings.curve.pointsOut[AdjusterRangeFirst + k];
            // A range of 50 with a control at 4000 gives 200000 / 400000 = 0.5, half of full
            // scale.
            offsets[k] = static_cast<float>(range * v) / AdjusterDivisor;
        }
    }
    settings.process(*this, input, dt, symmetric, &live.output, &live.slewedInput,
                     &live.percentOutput, adjusters != nullptr ? offsets : nullptr, signClamp);

    // The limit comes before the copies below, so the mirrored and linked outputs carry the
    // limited throttle too.
    if (modelType == TypeHelicopter && function.id == FunctionId::Throttle) {
        int32_t limited = live.output;
        applyThrottleLimit(*mode, &limited);
        live.output = static_cast<int16_t>(limited);
    }

    if (!hasMirroredInput(function.id)) {
        // With the symmetric flag, the mirror runs the negated input through the same shaping with
        // its own slew state; without it, the finished output is just negated. The percentage
        // stays that of the main output.
        live.mirroredOutput = live.output;
    } else if ((settings.flags & FunctionSpec::FlagSymmetric) != 0) {
        settings.process(*this, -input, dt, symmetric, &live.mirroredOutput,
                         &live.slewedMirroredInput, nullptr, nullptr, false);
    } else {
        live.mirroredOutput = static_cast<int16_t>(-live.output);
    }

    // Last tick's linked values must be saved before they are overwritten. The new ones restart
    // from the plain output, so link results do not pile up from tick to tick.
    live.previousLinkedOutput = live.linkedOutput;
    live.previousLinkedMirroredOutput = live.linkedMirroredOutput;
    live.linkedOutput = live.output;
    live.linkedMirroredOutput = live.mirroredOutput;

    if (runtime.runState == RunRunning) {
        runAutotrim(*this, *mode, function, input, dt);
    }
    return live.output;
}
