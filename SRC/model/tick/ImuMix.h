#pragma once

#include <cstdint>

struct AccelAxisSettings;

// Working values of the accelerometer angle mix; never stored.
struct AccelMixState
{
    float out[3] = {};          // shaped angles: x, y in -90..90, z in -180..180 degrees
    float previousHeading = 0;  // last scaled z angle
    float heading = 0;          // unwrapped z angle, -180..180
    int8_t gestureState = 0;    // -2 / +2 after a completed shake, 0 idle, others in progress
    uint8_t gestureCounter = 0; // ticks since the last change of gestureState
    float motionLevel = 0;      // ~1 at rest (1 g), grows with motion
};

// Sensor readings of one tick for the motion meter and the shake detector.
struct ImuMotion
{
    float gyro[3] = {};  // raw gyroscope axes after their dead band (gyroValue)
    float accel[3] = {}; // raw acceleration plus gravity of the attitude, in g (1.0 = 2000 units)
};

// Control sources of the accelerometer, as SwitchItem kinds 64..71.
enum ImuSource : int
{
    ImuAxisX = 0,
    ImuAxisY = 1,
    ImuAxisZ = 2,
    ImuShakeLeft = 3,
    ImuShakeRight = 4,
    ImuTiltLeft = 5,
    ImuTiltRight = 6,
    ImuMotionHigh = 7,
};

// Once per tick after the attitude filter: shapes the attitude angles (x, y,
// z in degrees) with the three axis settings (rate, wrap-free heading, pitch
// offset, dead zone, smoothing, limits) and updates the motion level and the
// shake detector from the readings.
void imuAngleMix(const AccelAxisSettings* axes, AccelMixState& state, float x, float y, float z,
                 const ImuMotion& motion);

// Control value of source 0..7 (others 0) from the state of the last mix.
// Sources 0, 1, 2 and 7 give their value when proportional, otherwise 4000
// above 2000, -4000 below -2000 and 0 between; sources 3..6 give +-4000.
int32_t imuControlValue(const AccelMixState& state, int source, bool proportional);
