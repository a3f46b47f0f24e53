#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

#include <cstdint>

class Model;

// Raw accelerometer axis 0..2 of the emulated sensor; 0 for other axes.
int16_t accelAxisValue(int axis);
// Raw gyroscope axis 0..2, 0 when its magnitude is below 60 (dead band);
// 0 for other axes.
int16_t gyroAxisValue(int axis);

// Fuses the accelerometer and gyroscope into an orientation quaternion with
// a complementary (Mahony-type) filter, one step per tick, in single
// precision. Gravity is 2000 accelerometer units; 14.35 gyroscope units are
// one degree per second.
class AttitudeFilter
{
public:
    static constexpr float GravityUnits = 2000.0f;
    static constexpr float GyroUnitsPerDegree = 14.35f;
    static constexpr int16_t GyroDeadBand = 60;

    // Sets the axis signs, the start quaternion (1, 0, 0, 0), the gains and
    // a cleared integral once; later calls change nothing.
    void begin();
    // One filter step with the current sensor readings over `elapsedMs`.
    void update(int32_t elapsedMs);
    // One filter step with given readings: accelerometer in any unit,
    // gyroscope in radians per second, `seconds` the step.
    void step(float ax, float ay, float az, float gx, float gy, float gz, float seconds);
    // The attitude as angles x, y, z in degrees; worked out again only when
    // the quaternion changed since the last call.
    void eulerDegrees(float* x, float* y, float* z) const;
    // out = in + 2000 x the gravity direction of the attitude.
    void addGravity(float out[3], const float in[3]) const;

    bool initialised() const { return initialised_ != 0; }
    const float* quaternion() const { return q_; }

private:
    // sA1, sA0, sA2, sG0, sG1, sG2.
    int32_t signs_[6] = {1, 1, 1, 1, 1, 1};
    float proportionalGain_ = 0.0f;
    float integralGain_ = 0.0f;
    float q_[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float integral_[3] = {};
    float sampleFrequency_ = 0.0f;
    uint8_t initialised_ = 0;
    // The angles of the last eulerDegrees() and the quaternion they are of.
    mutable float anglesOf_[4] = {};
    mutable float angles_[3] = {};
    mutable bool anglesKept_ = false;
};

// The filter of the program.
AttitudeFilter& attitudeFilter();

// The model-file section "Accel": "Filter", "Rate", "DeadZ" and "NeutrZ",
// each [x, y, z]. Reading takes each optional array's first three values,
// clamped (0..10, 0..400, 0..100, -90..90); missing values leave the fields.
int readAccelSection(Model& model, JsonObject* section);
int writeAccelSection(JsonDoc& writer, const Model& model);
