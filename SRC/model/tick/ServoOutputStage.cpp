/*
 * Turns a channel's control value into the final servo output. ModelServo::computeOutput takes it
 * through a fixed chain: sequencer override, servo test, travel with reverse and trim, middle,
 * flight-mode fade, servo speed, curve and limits. servoTravel picks one formula by trim mode and
 * reads the trim and offset sums, which must be in the runtime before the call. Fade and speed
 * both measure from preCurveOutput of the previous call, so each call moves the servo on by dt.
 */
#include "model/tick/ServoOutputStage.h"

#include "model/record/Model.h"
#include "model/tick/Curves.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t HalfTravel = 4000;
constexpr int32_t FullTravel = 8000;
constexpr int32_t PercentScale = 40;
constexpr int32_t MiddleScale = 20;
constexpr int32_t TenthsToMs = 100;

// One sweep or slew step of dt ms for a full travel in `tenths` (> 0), at
// least 1.
int32_t travelStep(int32_t dt, int32_t tenths)
{
    // A dt of 10 with 20 tenths (2 s) gives 10 * 8000 / 2000 = 40. The minimum of 1 keeps a slow
    // servo moving when the division gives 0.
    return std::max<int32_t>(
        1, static_cast<int32_t>(int64_t(dt) * FullTravel / (int64_t(tenths) * TenthsToMs)));
}

int16_t saturate16(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The travel settings of one servo on the control scale.
struct Travel
{
    int64_t maxPos; // "Max-Positive" x 40
    int64_t maxNeg; // "Max-Negative" x 40 (<= 0)
    int64_t pctPos; // "Max-Positive" in percent
    int64_t pctNeg; // "Max-Negative" in percent
};

int64_t centered(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    // The slope shrinks by what the centre gains. With maxPos 4000 and trim 400, v 0 gives 400, v
    // 2000 gives 1800 + 400 = 2200 and v 4000 gives 3600 + 400 = 4000.
    const int64_t u = (v < -HalfTravel || v > HalfTravel) ? 0 : t;
    // The bounds at 0 stop a trim larger than the travel from turning the direction round.
    const int64_t r = v < 0 ? -(std::min<int64_t>(0, tr.maxNeg - u) * v / HalfTravel)
                            : std::max<int64_t>(0, tr.maxPos - u) * v / HalfTravel;
    return r + u + o;
}

int64_t linear(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    const int64_t r = v < 0 ? -(v * tr.pctNeg / 100) : tr.pctPos * v / 100;
    return r + t + o;
}

int64_t throttleLow(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    // With 4000 of travel each way and trim 400, v -4000 gives -3600, v 0 gives 200 and v 4000
    // stays 4000. The trim cancels out there, so dropping it beyond that point makes no jump.
    const int64_t u = v > HalfTravel ? 0 : t;
    return ((v + HalfTravel) * (tr.maxPos - tr.maxNeg - u)) / FullTravel + tr.maxNeg + u + o;
}

int64_t throttleHigh(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    const int64_t u = v < -HalfTravel ? 0 : t;
    return ((u + tr.maxPos - tr.maxNeg) * (v + HalfTravel)) / FullTravel + tr.maxNeg + o;
}

int64_t throttleLowHalf(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    // The trim fades out towards the middle: with maxNeg -4000 and trim 400, v -4000 gives -3600
    // and v -2000 gives -1800. At 0 the untrimmed upper half takes over.
    const int64_t r = v < 0 ? ((v + HalfTravel) * (-tr.maxNeg - t)) / HalfTravel + tr.maxNeg + t
                            : tr.pctPos * v / 100;
    return r + o;
}

int64_t throttleLowHalfReversed(const Travel& tr, int64_t v, int64_t t, int64_t o)
{
    // Takes value, trim and offset with their original signs and reverses them itself. With maxPos
    // 4000 and trim 400, v -4000 gives 7200 - 4000 + 400 = 3600.
    if (v >= 0) {
        return tr.pctNeg * v / 100 - o;
    }
    return ((tr.maxPos - t) * (HalfTravel - v)) / HalfTravel - tr.maxPos + t - o;
}

} // namespace

int32_t servoTravel(const ModelServo& servo, const ServoRuntime& live, int32_t value)
{
    const Travel tr{int64_t(servo.maxPositive) * PercentScale,
                    int64_t(servo.maxNegative) * PercentScale, servo.maxPositive,
                    servo.maxNegative};
    const bool reversed = (servo.flags & ModelServo::FlagReversed) != 0;
    const int64_t sign = reversed ? -1 : 1;
    const int64_t v = sign * value;
    const int64_t t = sign * live.trimSum;
    const int64_t o = sign * live.offsetSum;
    int64_t result;
    switch (live.trimMode) {
    case TrimModeCentered:
        result = centered(tr, v, t, o);
        break;
    case TrimModeLinear:
        result = linear(tr, v, t, o);
        break;
    case TrimModeThrottleLow:
        // Reversing puts the low throttle end at positive v, so the two formulas swap. Value -4000
        // with trim 400 becomes v 4000 and t -400, and throttleHigh gives 4000 - 400 = 3600.
        result = reversed ? throttleHigh(tr, v, t, o) : throttleLow(tr, v, t, o);
        break;
    case TrimModeThrottleHigh:
        result = reversed ? throttleLow(tr, v, t, o) : throttleHigh(tr, v, t, o);
        break;
    case TrimModeThrottleLowHalf:
        result = reversed ? throttleLowHalfReversed(tr, value, live.trimSum, live.offsetSum)
                          : throttleLowHalf(tr, v, t, o);
        break;
    default:
        result = v;
        break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

void Model::sequencerOverride(int channel, int32_t* value) const
{
    for (int i = 0; i < Sequencer::Count; ++i) {
        // overrideChannel counts from 1, channel from 0. The first match wins; without one the
        // value stays as passed in.
        if (sequencers[i].overrideChannel == channel + 1) {
            *value = runtime.sequencers[i].output;
            return;
        }
    }
}

int16_t ModelServo::computeOutput(ServoRuntime& live, const Model& model, int16_t functionId,
                                  int32_t value, int32_t dt, int32_t delay, bool restartFade) const
{
    int32_t v = value;
    model.sequencerOverride(channel, &v);

    const bool testRunning = live.testRunning();
    // The sweep replaces the value, even a sequencer's, but still goes through travel, curve and
    // limits. Fade and speed are skipped during a test, so testCycle alone sets its pace.
    if (testRunning && live.testCycle > 0) {
        const int32_t step = travelStep(dt, live.testCycle);
        int32_t p;
        if (live.testFlags & ServoRuntime::TestUpwards) {
            p = live.testPosition + step;
            if (p > HalfTravel) {
                p = HalfTravel;
                live.testFlags = static_cast<uint8_t>(live.testFlags & ~ServoRuntime::TestUpwards);
            }
        } else {
            p = live.testPosition - step;
            if (p < -HalfTravel) {
                p = -HalfTravel;
                live.testFlags = static_cast<uint8_t>(live.testFlags | ServoRuntime::TestUpwards);
            }
        }
        live.testPosition = static_cast<int16_t>(p);
        v = p;
    }

    int64_t result = int64_t(servoTravel(*this, live, v)) + int64_t(middle) * MiddleScale;

    if (!testRunning) {
        // Flight-mode fade: live.testPosition holds the remaining difference.
        if (delay > 0) {
            if (restartFade) {
                // A jump of 4000 with delay 10 and dt 10 gives 4000 * 10 / 1000 = 40 per tick. The
                // step is kept until the next restart.
                const int16_t r = static_cast<int16_t>(result - live.preCurveOutput);
                live.testPosition = r;
                live.transitionStep = saturate16(std::max<int64_t>(
                    1, int64_t(std::abs(int32_t(r))) * dt / (int64_t(delay) * TenthsToMs)));
            }
            int64_t r = live.testPosition;
            if (r != 0) {
                const int64_t step = live.transitionStep;
                int64_t m = step;
                // Here m is how far the target itself has moved since the last output. If it comes
                // towards the output by more than the step, the remainder shrinks by that movement
                // and the output waits for it.
                if (model.functionOutputCount(functionId) < 2) {
                    m = result - r - live.preCurveOutput;
                }
                if (r < 0) {
                    r = std::min<int64_t>(0, r + std::max(m, step));
                } else {
                    r = std::max<int64_t>(0, r + std::min(m, -step));
                }
                live.testPosition = static_cast<int16_t>(r);
                result -= r;
            }
        }
        // Servo speed.
        const int64_t p = live.preCurveOutput;
        if (result > p && delayPositive > 0) {
            result = std::min(result, p + travelStep(dt, delayPositive));
        } else if (result < p && delayNegative > 0) {
            result = std::max(result, p - travelStep(dt, delayNegative));
        }
    }

    // Stored before curve and limits, because the next tick's fade and speed compare it with a
    // value from the same stage.
    live.preCurveOutput = saturate16(result);
    int32_t y = curveValue(curve, live.preCurveOutput);
    y = std::min<int32_t>(y, int32_t(maxPositiveLimit) * PercentScale);
    y = std::max<int32_t>(y, int32_t(maxNegativeLimit) * PercentScale);
    live.output = saturate16(y);
    return live.output;
}
