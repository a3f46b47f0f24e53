/*
 * Tracks an orientation as a unit quaternion. update() turns raw axis readings into signed values
 * and rates for step(), which rotates the quaternion by the gyroscope and pulls it toward the
 * gravity direction of the accelerometer. begin() has to run first: until then both gains are 0
 * and the accelerometer has no effect. eulerDegrees() and addGravity() leave the attitude
 * unchanged. The section functions share the AccelFields table, so reading and writing cover the
 * same fields.
 */
#include "model/tick/AttitudeFilter.h"

#include "model/files/ModelFileFields.h"
#include "model/record/AccelFields.h"
#include "model/record/Model.h"
#include "model/system/PhysicalControls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float RadiansPerDegree = 0.017453292f;
constexpr float DegreesPerRadian = 57.295776f;
constexpr int AxisCount = 3;

float inverseLength(float a, float b, float c, float d = 0.0f)
{
    return 1.0f / std::sqrt(a * a + b * b + c * c + d * d);
}

} // namespace

int16_t accelAxisValue(int axis)
{
    return (axis >= 0 && axis < AxisCount) ? accelValue[axis] : 0;
}

int16_t gyroAxisValue(int axis)
{
    if (axis < 0 || axis >= AxisCount) {
        return 0;
    }
    const int16_t raw = gyroValue[axis];
    // Readings at or above the band pass unchanged, not reduced by it; 60 units are about 4.2
    // degrees per second, so slower turns add no rotation.
    return std::abs(static_cast<int>(raw)) < AttitudeFilter::GyroDeadBand ? 0 : raw;
}

AttitudeFilter& attitudeFilter()
{
    static AttitudeFilter filter;
    return filter;
}

void AttitudeFilter::begin()
{
    if (initialised_) {
        return;
    }
    const int32_t signs[6] = {-1, -1, -1, 1, -1, -1};
    for (int i = 0; i < 6; ++i) {
        signs_[i] = signs[i];
    }
    q_[0] = 1.0f;
    q_[1] = q_[2] = q_[3] = 0.0f;
    proportionalGain_ = 1.0f;
    integralGain_ = 0.02f;
    integral_[0] = integral_[1] = integral_[2] = 0.0f;
    initialised_ = 1;
}

void AttitudeFilter::update(int32_t elapsedMs)
{
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    sampleFrequency_ = 1.0f / seconds;
    const float ax = static_cast<float>(signs_[1] * accelAxisValue(0));
    const float ay = static_cast<float>(signs_[0] * accelAxisValue(1));
    const float az = static_cast<float>(signs_[2] * accelAxisValue(2));
    const auto rate = [](int32_t sign, int16_t raw) {
        return static_cast<float>(sign * raw) / GyroUnitsPerDegree * RadiansPerDegree;
    };
    // Gyroscope axes 0 and 1 trade places here while the accelerometer axes keep theirs, so sign
    // index 4 goes with gyroscope axis 1. A raw 1435 is 100 degrees, about 1.745 radians, per
    // second before its sign.
    step(ax, ay, az, rate(signs_[4], gyroAxisValue(1)), rate(signs_[3], gyroAxisValue(0)),
         rate(signs_[5], gyroAxisValue(2)), 1.0f / sampleFrequency_);
}

void AttitudeFilter::step(float ax, float ay, float az, float gx, float gy, float gz, float seconds)
{
    float& q0 = q_[0];
    float& q1 = q_[1];
    float& q2 = q_[2];
    float& q3 = q_[3];
    if (ax != 0.0f && ay != 0.0f && az != 0.0f) {
        const float norm = inverseLength(ax, ay, az);
        ax *= norm;
        ay *= norm;
        az *= norm;
        // Half the gravity direction the attitude predicts, (0, 0, 0.5) at the start quaternion.
        // Its cross product with the measured direction is 0 when both agree and otherwise gives
        // the axis of the needed turn.
        const float vx = q1 * q3 - q0 * q2;
        const float vy = q0 * q1 + q2 * q3;
        const float vz = q0 * q0 - 0.5f + q3 * q3;
        const float dx = ay * vz - az * vy;
        const float dy = az * vx - ax * vz;
        const float dz = ax * vy - ay * vx;
        if (dx != 0.0f && dy != 0.0f && dz != 0.0f) {
            if (integralGain_ > 0.0f) {
                // The integral outlives the step, so it can cancel a steady gyroscope bias that
                // the proportional part alone would leave as a constant tilt.
                integral_[0] += integralGain_ * dx * seconds;
                integral_[1] += integralGain_ * dy * seconds;
                integral_[2] += integralGain_ * dz * seconds;
                gx += integral_[0];
                gy += integral_[1];
                gz += integral_[2];
            } else {
                integral_[0] = integral_[1] = integral_[2] = 0.0f;
            }
            gx += proportionalGain_ * dx;
            gy += proportionalGain_ * dy;
            gz += proportionalGain_ * dz;
        }
    }
    gx *= 0.5f * seconds;
    gy *= 0.5f * seconds;
    gz *= 0.5f * seconds;
    // The old q0, q1 and q2 are kept because the lines below overwrite values that later ones
    // need; q3 changes last and needs no copy.
    const float qa = q0;
    const float qb = q1;
    const float qc = q2;
    q0 += -qb * gx - qc * gy - q3 * gz;
    q1 += qa * gx + qc * gz - q3 * gy;
    q2 += qa * gy - qb * gz + q3 * gx;
    q3 += qa * gz + qb * gy - qc * gx;
    // The first-order step lengthens the quaternion; the gravity and angle formulas need it back
    // at length 1.
    const float norm = inverseLength(q0, q1, q2, q3);
    q0 *= norm;
    q1 *= norm;
    q2 *= norm;
    q3 *= norm;
}

void AttitudeFilter::eulerDegrees(float* x, float* y, float* z) const
{
    // Compared bit for bit: the same quaternion gives the same angles.
    if (!anglesKept_ || std::memcmp(anglesOf_, q_, sizeof(q_)) != 0) {
        const float q0 = q_[0];
        const float q1 = q_[1];
        const float q2 = q_[2];
        const float q3 = q_[3];
        const float s = q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3;
        const float gx = 2.0f * (q1 * q3 - q0 * q2);
        const float gy = 2.0f * (q0 * q1 + q2 * q3);
        // The square root is never negative, so x and y stay within -90..90 while z covers the
        // full circle. Quaternion (0.7071, 0.7071, 0, 0) has gy = 1 and s = 0, which gives y =
        // -90.
        angles_[0] = -std::atan2(gx, std::sqrt(gy * gy + s * s)) * DegreesPerRadian;
        angles_[1] = -std::atan2(gy, std::sqrt(gx * gx + s * s)) * DegreesPerRadian;
        angles_[2] =
            std::atan2(2.0f * (q1 * q2 - q0 * q3), 2.0f * q0 * q0 + 2.0f * q1 * q1 - 1.0f) *
            DegreesPerRadian;
        std::memcpy(anglesOf_, q_, sizeof(q_));
        anglesKept_ = true;
    }
    *x = angles_[0];
    *y = angles_[1];
    *z = angles_[2];
}

void AttitudeFilter::addGravity(float out[3], const float in[3]) const
{
    const float q0 = q_[0];
    const float q1 = q_[1];
    const float q2 = q_[2];
    const float q3 = q_[3];
    // Each output uses only the input element of the same index, so out and in may be one array.
    out[0] = in[0] + GravityUnits * 2.0f * (q1 * q3 - q0 * q2);
    out[1] = in[1] + GravityUnits * 2.0f * (q0 * q1 + q2 * q3);
    out[2] = in[2] + GravityUnits * (q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3);
}

int readAccelSection(Model& model, JsonObject* section)
{
    readFields(AccelFields, model.accelerometer, section);
    return 0;
}

int writeAccelSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, AccelFields, model.accelerometer);
}
