/*
 * Turns attitude angles and motion readings into control values. Once per tick imuAngleMix scales,
 * filters and limits the angles, smooths the motion level and advances the shake detector, keeping
 * everything in AccelMixState. imuControlValue only reads that state, so its answers are those of
 * the last mix. The shake detector is a small state machine driven by steady vertical swings and
 * cleared by a timeout.
 */
#include "model/tick/ImuMix.h"

#include "model/record/Accelerometer.h"

#include <cmath>

namespace {

constexpr float AngleScale = 44.444443f;   // 4000 / 90
constexpr float HeadingScale = 22.222221f; // 4000 / 180
constexpr float GyroMotionScale = 2583.0f;
constexpr float SteadyTiltLimit = 0.2f;
constexpr float SteadyGyroLimit = 1999.0f;
constexpr float ShakeThreshold = 0.1f;
constexpr uint8_t GestureHoldTicks = 19;
constexpr uint8_t GestureStepTicks = 1;

float sign(float v)
{
    return v < 0 ? -1.0f : 1.0f;
}

// The part of |v| beyond the dead zone, rescaled to the full range. A dead
// zone of 100 % leaves nothing.
float applyDeadZone(float v, float magnitude, float zone, uint8_t percent)
{
    // With 10 percent the zone is 9 degrees: 49.5 gives 40.5 / 0.9 = 45, and 90 still gives 90.
    const float divisor = 1.0f - 0.01f * percent;
    if (divisor <= 0.0f)
        return 0.0f;
    return sign(v) * std::fmax(magnitude - zone, 0.0f) / divisor;
}

// Above high gives high, otherwise at least low (a NaN becomes low).
float limit(float v, float low, float high)
{
    return v > high ? high : std::fmax(v, low);
}

int32_t truncated(float v)
{
    // Converting a NaN or infinity to an integer is undefined, so these become 0.
    return std::isfinite(v) ? static_cast<int32_t>(v) : 0;
}

int32_t threeState(int32_t v)
{
    const int16_t v16 = static_cast<int16_t>(v);
    if (v16 > 2000)
        return 4000;
    if (v16 < -2000)
        return -4000;
    return 0;
}

void holdOrStep(AccelMixState& s, uint8_t limitTicks, int8_t nextState)
{
    // With a limit of 1, two calls only count and the third changes the state.
    if (s.gestureCounter <= limitTicks) {
        ++s.gestureCounter;
    } else {
        s.gestureState = nextState;
        s.gestureCounter = 0;
    }
}

void restart(AccelMixState& s, int8_t nextState)
{
    s.gestureState = nextState;
    s.gestureCounter = 0;
}

void wait(AccelMixState& s)
{
    // Counting stops at 20, so the 8-bit counter cannot wrap and the timeout in updateGesture is
    // due as soon as the swing ends.
    if (s.gestureCounter <= GestureHoldTicks)
        ++s.gestureCounter;
}

// A downward swing takes state 0 through 3 to 1, and after an upward one takes -1 through -4 to
// -2, which completes a shake. Each leg needs four ticks: one to enter the middle state and three
// in holdOrStep.
void gestureDown(AccelMixState& s)
{
    switch (s.gestureState) {
    case 0:
        restart(s, 3);
        break;
    case 3:
        holdOrStep(s, GestureStepTicks, 1);
        break;
    case -1:
        restart(s, -4);
        break;
    case -4:
        holdOrStep(s, GestureStepTicks, -2);
        break;
    default:
        wait(s);
        break;
    }
}

// The counterpart of gestureDown: 0 goes through -3 to -1, and 1 goes through 4 to 2. Down then up
// therefore ends in 2, up then down in -2.
void gestureUp(AccelMixState& s)
{
    switch (s.gestureState) {
    case 0:
        restart(s, -3);
        break;
    case 1:
        restart(s, 4);
        break;
    case 4:
        holdOrStep(s, GestureStepTicks, 2);
        break;
    case -3:
        holdOrStep(s, GestureStepTicks, -1);
        break;
    default:
        wait(s);
        break;
    }
}

void updateGesture(AccelMixState& s, const ImuMotion& m)
{
    const bool steady =
        std::fabs(m.accel[1]) <= SteadyTiltLimit && std::fabs(m.accel[2]) <= SteadyTiltLimit &&
        std::fabs(m.gyro[0]) <= SteadyGyroLimit && std::fabs(m.gyro[1]) <= SteadyGyroLimit &&
        std::fabs(m.gyro[2]) <= SteadyGyroLimit;
    if (steady && m.accel[0] <= -ShakeThreshold) {
        gestureDown(s);
    } else if (steady && m.accel[0] >= ShakeThreshold) {
        gestureUp(s);
    } else if (s.gestureCounter > GestureHoldTicks) {
        // A state with its counter at 0 survives 20 quiet ticks and is cleared on the 21st.
        // Unsteady ticks count as quiet ones.
        s.gestureState = 0;
    } else {
        ++s.gestureCounter;
    }
}

float length(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

void imuAngleMix(const AccelAxisSettings* axes, AccelMixState& s, float alpha, float beta,
                 float gamma, const ImuMotion& motion)
{
    const float k0 = axes[0].rate / 100.0f;
    const float k1 = axes[1].rate / 100.0f;
    const float k2 = axes[2].rate / 100.0f;
    const float x = alpha * k0;
    float y = beta * k1;
    const float z = gamma * k2;

    // Heading without the jump at +-180 degrees.
    float d = z - s.previousHeading;
    // Going from 179 to -179 at a rate of 100 gives d = -358, which becomes 2. The limits scale
    // with k2 because z is already scaled.
    if (std::fabs(d) >= 260.0f * k2)
        d = z < 0 ? d + 360.0f * k2 : d - 360.0f * k2;
    // previousHeading still moves on below, so drift under 0.1 per tick is dropped for good and
    // does not add up.
    if (std::fabs(d) < 0.1f)
        d = 0.0f;
    s.heading = limit(s.heading + d, -180.0f, 180.0f);
    s.previousHeading = z;

    // The offset is added after the rate, so it is not scaled by it.
    y += axes[0].neutralZone;

    const float xs = applyDeadZone(x, std::fabs(x), 0.9f * axes[0].deadZone, axes[0].deadZone);
    const float ys = applyDeadZone(y, std::fabs(y), 0.9f * axes[1].deadZone, axes[1].deadZone);
    const float zs = applyDeadZone(s.heading, std::fabs(s.heading),
                                   static_cast<float>(axes[2].deadZone * 0.9), axes[2].deadZone);

    const float shaped[3] = {xs, ys, zs};
    const float limits[3] = {90.0f, 90.0f, 180.0f};
    for (int i = 0; i < 3; ++i) {
        // The filter setting is the weight of the old output in elevenths; 0 passes the new angle
        // straight through.
        const float w = axes[i].filter / 11.0f;
        s.out[i] = limit(w * s.out[i] + (1.0f - w) * shaped[i], -limits[i], limits[i]);
    }

    // At rest the gyro part is 0 and the acceleration 1 g, so the level settles at 1.
    s.motionLevel = 0.1f * (length(motion.gyro) / GyroMotionScale + length(motion.accel)) +
                    0.9f * s.motionLevel;
    updateGesture(s, motion);
}

int32_t imuControlValue(const AccelMixState& s, int source, bool proportional)
{
    int32_t v;
    switch (source) {
    case ImuAxisX:
        v = truncated(s.out[0] * AngleScale);
        break;
    case ImuAxisY:
        v = truncated(s.out[1] * AngleScale);
        break;
    case ImuAxisZ:
        v = truncated(s.out[2] * HeadingScale);
        break;
    case ImuShakeLeft:
        return s.gestureState == -2 ? 4000 : -4000;
    case ImuShakeRight:
        return s.gestureState == 2 ? 4000 : -4000;
    case ImuTiltLeft:
        return static_cast<int16_t>(truncated(s.out[0] * AngleScale)) < -2000 ? 4000 : -4000;
    case ImuTiltRight:
        return static_cast<int16_t>(truncated(s.out[0] * AngleScale)) > 2000 ? 4000 : -4000;
    case ImuMotionHigh: {
        // Levels 1 to 3 map to -4000 to 4000, so a model at rest reads about -4000.
        const float level = (s.motionLevel - 2.0f) * 4000.0f;
        if (level > 4000.0f)
            return 4000;
        if (level < -4000.0f)
            return -4000;
        v = truncated(level);
        break;
    }
    default:
        return 0;
    }
    return proportional ? v : threeState(v);
}
