/*
 * Checks that scaledReadings swaps the first two axes of each sensor, applies the signs and
 * divides the gyro values by 14.35. The raw readings are globals shared with other code.
 */
#include "model/tick/ImuState.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

namespace {

TEST(ImuStateTest, ScaledReadingsSwapAndSignTheAxes)
{
    accelValue[0] = 100;
    accelValue[1] = 200;
    accelValue[2] = -2000;
    gyroValue[0] = 1435;
    gyroValue[1] = 287;
    gyroValue[2] = -2870;
    ImuState state;
    for (int i = 0; i < 6; ++i) {
        // Alternating signs expose a sign taken from the wrong axis.
        state.sign[i] = (i % 2) ? -1 : 1;
    }
    float out[6] = {};
    state.scaledReadings(out);
    EXPECT_FLOAT_EQ(out[0], -100.0f); // accel 0 x sign1
    EXPECT_FLOAT_EQ(out[1], 200.0f);  // accel 1 x sign0
    EXPECT_FLOAT_EQ(out[2], -2000.0f);
    EXPECT_FLOAT_EQ(out[3], 20.0f);   // gyro 1 / 14.35 x sign4
    EXPECT_FLOAT_EQ(out[4], -100.0f); // gyro 0 / 14.35 x sign3
    EXPECT_FLOAT_EQ(out[5], 200.0f);  // gyro 2 / 14.35 x sign5
    // Zeroes the global readings again, so that later tests in the same program do not inherit
    // them.
    for (int16_t& v : accelValue) {
        v = 0;
    }
    for (int16_t& v : gyroValue) {
        v = 0;
    }
}

} // namespace
