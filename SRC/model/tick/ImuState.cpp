/*
 * Converts the raw inertial readings to six signed floats in mounting order.
 */
#include "model/tick/ImuState.h"

#include "model/system/PhysicalControls.h"

namespace {
float degreesPerSecond(int16_t gyro, int32_t sign)
{
    return static_cast<float>(gyro) / ImuState::GyroUnitsPerDegree * static_cast<float>(sign);
}
} // namespace

void ImuState::scaledReadings(float out[6]) const
{
    // The first two axes keep their own signs but swap them here; the gyro lines below swap the
    // readings as well.
    out[0] = static_cast<float>(accelValue[0] * sign[1]);
    out[1] = static_cast<float>(accelValue[1] * sign[0]);
    out[2] = static_cast<float>(accelValue[2] * sign[2]);
    out[3] = degreesPerSecond(gyroValue[1], sign[4]);
    out[4] = degreesPerSecond(gyroValue[0], sign[3]);
    out[5] = degreesPerSecond(gyroValue[2], sign[5]);
}
