#pragma once

// The mounting of the inertial sensor: one sign per axis reading.

#include <cstdint>

struct ImuState
{
    static constexpr float GyroUnitsPerDegree = 14.35f;

    // Axis signs (+1 or -1) in record order.
    int32_t sign[6] = {1, 1, 1, 1, 1, 1};

    // The current readings of accelValue and gyroValue with the signs
    // applied, in the order ax, ay, az, gx, gy, gz: ax = accel 0 x sign1,
    // ay = accel 1 x sign0, az = accel 2 x sign2, gx = gyro 1 x sign4,
    // gy = gyro 0 x sign3, gz = gyro 2 x sign5; the gyro values in degrees
    // per second.
    void scaledReadings(float out[6]) const;
};
