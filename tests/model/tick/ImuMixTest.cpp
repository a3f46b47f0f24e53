/*
 * Feeds angles and motion readings into imuAngleMix tick by tick and checks the mixed angles,
 * heading, motion level and shake gesture it keeps in the state. imuControlValue then turns that
 * state into a control value, either proportional or as switch positions. Heading, smoothing,
 * motion level and gesture build on earlier ticks, so the number and order of the calls decide the
 * results.
 */
#include "model/tick/ImuMix.h"

#include "model/record/Accelerometer.h"

#include <gtest/gtest.h>

namespace {

class ImuMixTest : public ::testing::Test
{
protected:
    ImuMixTest()
    {
        // A filter of 0 lets an output reach its new angle in one tick, so the tests can expect
        // exact values.
        for (AccelAxisSettings& axis : axes)
            axis.filter = 0;
    }

    void mix(float x, float y, float z) { imuAngleMix(axes, state, x, y, z, rest); }

    AccelAxisSettings axes[3];
    AccelMixState state;
    ImuMotion rest{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(ImuMixTest, HeadingCrossesTheWrapWithoutAJump)
{
    state.previousHeading = 179.0f;
    state.heading = 10.0f;
    // From 179 to -179 is a turn of 2 degrees across the wrap, not of -358, so the heading goes
    // from 10 to 12.
    mix(0, 0, -179.0f);
    EXPECT_FLOAT_EQ(state.heading, 12.0f);
    EXPECT_FLOAT_EQ(state.previousHeading, -179.0f);
    mix(0, 0, -179.05f); // below 0.1 degrees: no change
    EXPECT_FLOAT_EQ(state.heading, 12.0f);
}

TEST_F(ImuMixTest, HeadingIsLimitedTo180)
{
    for (float z : {100.0f, 200.0f, 250.0f}) // steps of 100 and 50 degrees accumulate
        mix(0, 0, z);
    EXPECT_FLOAT_EQ(state.heading, 180.0f);
    EXPECT_FLOAT_EQ(state.out[2], 180.0f);
}

TEST_F(ImuMixTest, DeadZoneRescalesTheRest)
{
    // The dead zone is a percentage of 90 degrees, here 9. The rest is stretched back to the full
    // range: (45 - 9) / (90 - 9) * 90 = 40.
    axes[0].deadZone = 10;
    mix(5.0f, 0, 0);
    EXPECT_FLOAT_EQ(state.out[0], 0.0f);
    mix(45.0f, 0, 0);
    EXPECT_NEAR(state.out[0], 40.0f, 1e-4);
    mix(-45.0f, 0, 0);
    EXPECT_NEAR(state.out[0], -40.0f, 1e-4);
}

TEST_F(ImuMixTest, FullDeadZoneStaysInsideTheLimits)
{
    // A zone of 100 percent leaves 90 - 90 = 0 degrees to stretch over, so the output has to be 0
    // even for an angle beyond 90.
    axes[1].deadZone = 100;
    mix(0, 120.0f, 0);
    EXPECT_FLOAT_EQ(state.out[1], 0.0f);
}

TEST_F(ImuMixTest, PitchOffsetAppliesToTheYAxis)
{
    // The offset is stored with axis 0 but is added to the y angle: 30 - 10 = 20.
    axes[0].neutralZone = -10;
    mix(0, 10.0f, 0);
    EXPECT_FLOAT_EQ(state.out[1], 0.0f);
    mix(0, 30.0f, 0);
    EXPECT_FLOAT_EQ(state.out[1], 20.0f);
}

TEST_F(ImuMixTest, RateSmoothingAndLimits)
{
    axes[0].rate = 200;
    mix(60.0f, 0, 0);
    EXPECT_FLOAT_EQ(state.out[0], 90.0f); // 120 limited

    // A filter of n weighs the old value n times against the new one: (10 * 0 + 44) / 11 = 4.
    axes[1].filter = 10;
    mix(0, 44.0f, 0);
    EXPECT_NEAR(state.out[1], 4.0f, 1e-5); // keeps 10/11 of the old value 0
}

TEST_F(ImuMixTest, MotionLevelFollowsTheReadings)
{
    mix(0, 0, 0);
    EXPECT_FLOAT_EQ(state.motionLevel, 0.1f);
    // Each tick closes a tenth of the gap to the reading, which is 1 at rest, so after 300 more
    // ticks the gap is negligible.
    for (int i = 0; i < 300; ++i)
        mix(0, 0, 0);
    EXPECT_NEAR(state.motionLevel, 1.0f, 1e-4);

    ImuMotion spin{{2583.0f, 0, 0}, {0, 0, 1}};
    imuAngleMix(axes, state, 0, 0, 0, spin);
    // 0.9 * 1.0 + 0.1 * 2 = 1.1, so this spin counts as a reading of 2.
    EXPECT_NEAR(state.motionLevel, 1.1f, 1e-4);
}

TEST_F(ImuMixTest, ControlValueTable)
{
    struct Case
    {
        float out0, out1, out2, level;
        int8_t gesture;
        int source;
        bool proportional;
        int32_t expected;
    };
    // Proportional results are cut, not rounded: 46 of 90 degrees is 2044.4 and gives 2044. As a
    // switch, an angle must exceed half its range, so 45 gives 0 and 46 gives 4000. Sources 5 and
    // 6 watch one direction each and have no middle position. Source 7 maps levels 1 to 3 onto
    // -4000 to 4000, so 2.25 gives 1000. Sources 8 and -1 give 0.
    const Case cases[] = {
        {45, 0, 0, 0, 0, 0, true, 1999},     {45, 0, 0, 0, 0, 0, false, 0},
        {46, 0, 0, 0, 0, 0, true, 2044},     {46, 0, 0, 0, 0, 0, false, 4000},
        {0, -46, 0, 0, 0, 1, true, -2044},   {0, -46, 0, 0, 0, 1, false, -4000},
        {0, 0, 90, 0, 0, 2, true, 1999},     {0, 0, 180, 0, 0, 2, false, 4000},
        {0, 0, 0, 0, -2, 3, false, 4000},    {0, 0, 0, 0, 2, 3, false, -4000},
        {0, 0, 0, 0, 2, 4, true, 4000},      {0, 0, 0, 0, -3, 4, true, -4000},
        {-46, 0, 0, 0, 0, 5, false, 4000},   {-45, 0, 0, 0, 0, 5, false, -4000},
        {46, 0, 0, 0, 0, 6, false, 4000},    {46, 0, 0, 0, 0, 5, true, -4000},
        {0, 0, 0, 1.0f, 0, 7, true, -4000},  {0, 0, 0, 2.0f, 0, 7, true, 0},
        {0, 0, 0, 3.0f, 0, 7, true, 4000},   {0, 0, 0, 9.0f, 0, 7, false, 4000},
        {0, 0, 0, 2.25f, 0, 7, true, 1000},  {0, 0, 0, 2.25f, 0, 7, false, 0},
        {0, 0, 0, 0.5f, 0, 7, false, -4000}, {90, 0, 0, 9.0f, 2, 8, true, 0},
        {90, 0, 0, 9.0f, 2, -1, true, 0},
    };
    for (const Case& c : cases) {
        AccelMixState s;
        s.out[0] = c.out0;
        s.out[1] = c.out1;
        s.out[2] = c.out2;
        s.motionLevel = c.level;
        s.gestureState = c.gesture;
        EXPECT_EQ(imuControlValue(s, c.source, c.proportional), c.expected)
            << "source " << c.source << " out " << c.out0 << "," << c.out1 << "," << c.out2;
    }
}

class ImuGestureTest : public ImuMixTest
{
protected:
    void tick(float j, float gyro = 0)
    {
        // The angles stay 0; the gesture is driven by the acceleration along x, and the gyro value
        // can make a tick non-steady.
        ImuMotion m{{gyro, 0, 0}, {j, 0, 0}};
        imuAngleMix(axes, state, 0, 0, 0, m);
    }
};

TEST_F(ImuGestureTest, DownThenUpIsShakeRight)
{
    // A direction needs four steady ticks: the first enters a waiting state with the counter at 3,
    // and three more confirm it. The opposite direction then needs four of its own.
    for (int i = 0; i < 4; ++i)
        tick(-0.5f);
    EXPECT_EQ(state.gestureState, 1);
    for (int i = 0; i < 3; ++i)
        tick(0.5f);
    EXPECT_EQ(state.gestureState, 4);
    tick(0.5f);
    EXPECT_EQ(state.gestureState, 2);
    EXPECT_EQ(imuControlValue(state, ImuShakeRight, false), 4000);
    EXPECT_EQ(imuControlValue(state, ImuShakeLeft, false), -4000);

    // Held for 20 further ticks; the 21st non-steady tick resets it.
    for (int i = 0; i < 20; ++i) {
        tick(0.0f, 5000.0f);
        ASSERT_EQ(state.gestureState, 2) << i;
    }
    tick(0.0f, 5000.0f);
    EXPECT_EQ(state.gestureState, 0);
}

TEST_F(ImuGestureTest, UpThenDownIsShakeLeft)
{
    for (int i = 0; i < 4; ++i)
        tick(0.5f);
    EXPECT_EQ(state.gestureState, -1);
    for (int i = 0; i < 4; ++i)
        tick(-0.5f);
    EXPECT_EQ(state.gestureState, -2);
    EXPECT_EQ(imuControlValue(state, ImuShakeLeft, false), 4000);
}

TEST_F(ImuGestureTest, NonSteadyTicksNeverAdvance)
{
    tick(-0.5f);
    EXPECT_EQ(state.gestureState, 3);
    tick(-0.5f, 2000.0f); // gyro above 1999: not steady
    tick(-0.5f, 2000.0f);
    tick(-0.5f, 2000.0f);
    EXPECT_EQ(state.gestureState, 3);
    EXPECT_EQ(state.gestureCounter, 3);
    // A sideways acceleration of 0.3 also makes the tick non-steady, even with the gyro at zero.
    ImuMotion tilted{{0, 0, 0}, {-0.5f, 0.3f, 0}};
    imuAngleMix(axes, state, 0, 0, 0, tilted);
    EXPECT_EQ(state.gestureState, 3);
}

} // namespace
