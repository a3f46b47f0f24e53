/*
 * Checks how the attitude filter turns accelerometer and gyro readings into a quaternion and Euler
 * angles, and how the per-tick model update handles logging and slewing controls. The tests write
 * raw values into the global sensor registers, call begin and then update once per tick, and read
 * the attitude back; one test bypasses the registers and feeds step directly. Because the
 * registers and the logger state are shared by the whole process, the fixtures set them before
 * each test and put them back afterwards. A separate test covers reading and writing the
 * accelerometer settings as model text.
 */
#include "model/tick/AttitudeFilter.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "model/tick/TimerRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Sets the emulated sensor registers for a test and restores them after.
class SensorFixture : public ::testing::Test
{
protected:
    // The rest position reads -2000 on z, which a level filter takes as pure gravity, so it brings
    // no tilt correction.
    void SetUp() override { setSensors(0, 0, -2000, 0, 0, 0); }
    void TearDown() override { setSensors(0, 0, 0, 0, 0, 0); }

    static void setSensors(int16_t ax, int16_t ay, int16_t az, int16_t gx, int16_t gy, int16_t gz)
    {
        accelValue[0] = ax;
        accelValue[1] = ay;
        accelValue[2] = az;
        gyroValue[0] = gx;
        gyroValue[1] = gy;
        gyroValue[2] = gz;
    }

    AttitudeFilter filter;
};

TEST_F(SensorFixture, AtRestTheAttitudeStaysLevel)
{
    filter.begin();
    for (int tick = 0; tick < 50; ++tick) {
        filter.update(20);
    }
    const float* q = filter.quaternion();
    EXPECT_FLOAT_EQ(q[0], 1.0f);
    EXPECT_FLOAT_EQ(q[1], 0.0f);
    EXPECT_FLOAT_EQ(q[2], 0.0f);
    EXPECT_FLOAT_EQ(q[3], 0.0f);
    // Starting from 1 rather than 0 makes the checks below fail if eulerDegrees leaves an argument
    // unwritten.
    float x = 1;
    float y = 1;
    float z = 1;
    filter.eulerDegrees(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);
}

// The angles follow every step that turns the attitude and stay while it
// holds still: a filter asked after each step answers what a fresh filter
// fed the same steps answers when asked once.
TEST_F(SensorFixture, AnglesFollowEachStepOfTheAttitude)
{
    struct Step
    {
        float ax, ay, az, gx, gy, gz;
    };
    // The list mixes turns about one and two axes, steps without any motion and one step driven by
    // the accelerometer alone, so both changed and unchanged attitudes are queried.
    const Step steps[] = {{0, 0, 0, 0.5f, 0, 0},     {0, 0, 0, 0, 0, 0},
                          {0, 0, 0, 0, -0.7f, 0.2f}, {0.3f, 0.2f, -1, 0, 0, 0},
                          {0, 0, 0, 0, 0, 1.5f},     {0, 0, 0, 0, 0, 0}};
    const auto angles = [](const AttitudeFilter& f) {
        float a[3] = {};
        f.eulerDegrees(&a[0], &a[1], &a[2]);
        return std::vector<float>(a, a + 3);
    };
    filter.begin();
    for (size_t n = 1; n <= std::size(steps); ++n) {
        const Step& s = steps[n - 1];
        filter.step(s.ax, s.ay, s.az, s.gx, s.gy, s.gz, 0.02f);
        // The fresh filter replays the first n steps and is asked for its angles only after the
        // last one, so it cannot carry over an answer from an earlier step.
        AttitudeFilter fresh;
        fresh.begin();
        for (size_t i = 0; i < n; ++i)
            fresh.step(steps[i].ax, steps[i].ay, steps[i].az, steps[i].gx, steps[i].gy, steps[i].gz,
                       0.02f);
        // Exact equality is right here, since both filters run the same arithmetic on the same
        // inputs.
        EXPECT_EQ(angles(filter), angles(fresh)) << n;
        EXPECT_EQ(angles(filter), angles(fresh)) << n; // asked again
    }
}

TEST_F(SensorFixture, GyroDeadBand)
{
    // Raw readings of magnitude below 60 count as 0. From 60 on the reading passes through whole,
    // without the band being subtracted: 60 reads 60, not 1.
    struct Case
    {
        int16_t raw;
        int16_t read;
    } cases[] = {{59, 0}, {-59, 0}, {60, 60}, {-60, -60}, {1435, 1435}};
    for (const Case& c : cases) {
        gyroValue[1] = c.raw;
        EXPECT_EQ(gyroAxisValue(1), c.read) << c.raw;
    }
    // An axis index outside 0..2 reads 0 instead of touching memory beside the registers.
    EXPECT_EQ(gyroAxisValue(3), 0);
    EXPECT_EQ(accelAxisValue(-1), 0);
    EXPECT_EQ(accelAxisValue(2), -2000);
}

TEST_F(SensorFixture, YawRateTurnsTheHeadingTwoDegreesPerStep)
{
    filter.begin();
    gyroValue[2] = 1435; // 100 degrees per second
    float previous = 0.0f;
    for (int tick = 1; tick <= 10; ++tick) {
        filter.update(20);
        float x = 0;
        float y = 0;
        float z = 0;
        filter.eulerDegrees(&x, &y, &z);
        // 100 degrees per second over a 20 ms tick is 100 * 0.02 = 2 degrees, and the heading
        // grows by that amount on each tick.
        EXPECT_NEAR(z - previous, 2.0f, 0.01f) << tick;
        EXPECT_NEAR(x, 0.0f, 1e-4f);
        EXPECT_NEAR(y, 0.0f, 1e-4f);
        previous = z;
    }
    const float* q = filter.quaternion();
    // The quaternion must keep unit length, or the angles derived from it would drift as steps
    // accumulate.
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
}

TEST_F(SensorFixture, TiltIsCorrectedTowardTheAccelerometer)
{
    filter.begin();
    // Gravity partly along x: once a small turn has moved the attitude off
    // the exact level (where an error component is 0 and the correction is
    // skipped), the correction tilts it step by step.
    setSensors(-1000, 10, -1700, 100, 100, 0);
    // This one update uses the gyro to leave the level attitude. With the gyro zeroed afterwards,
    // the accelerometer alone moves the tilt.
    filter.update(20);
    gyroValue[0] = 0;
    gyroValue[1] = 0;
    float firstX = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    for (int tick = 0; tick < 1000; ++tick) {
        filter.update(20);
        filter.eulerDegrees(&x, &y, &z);
        if (tick == 0) {
            firstX = x;
        }
    }
    EXPECT_GT(std::fabs(x), std::fabs(firstX));
    // |a| is sqrt(1000² + 10² + 1700²), about 1972, and asin(1000 / 1972) is about 30.5 degrees.
    // The 1000 ticks cover 20 seconds, enough for the correction to settle there.
    EXPECT_NEAR(std::fabs(x), 30.5f, 2.0f); // asin(1000 / |a|)
}

TEST_F(SensorFixture, BeginOnlyOnceAndGravityOfTheStartAttitude)
{
    filter.begin();
    gyroValue[2] = 1435;
    filter.update(20);
    filter.begin();
    // The positive yaw rate leaves q[3] negative although the heading angle grows. A second begin
    // that reset the filter would make it 0.
    EXPECT_LT(filter.quaternion()[3], 0.0f); // not reset
    AttitudeFilter level;
    level.begin();
    const float in[3] = {1, 2, 3};
    float out[3];
    // For a level attitude gravity adds 2000 to z alone, so 3 becomes 2003. It is the opposite of
    // the -2000 read at rest, so adding it cancels gravity out of a reading.
    level.addGravity(out, in);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_FLOAT_EQ(out[2], 2003.0f);
}

TEST(AccelSection, ClampsAndKeepsMissingValues)
{
    Model model;
    model.accelerometer.axes[2].rate = 250;
    // Rate has only two entries, so axis 2 keeps the 250 set above. 500 is limited to 400, and the
    // neutral zones -100 and 95 are limited to -90 and 90.
    readText(model, R"({"Accel": {"Type": "Accel", "Rate": [500, 0], "NeutrZ": [-100, 5, 95]}})");
    const uint16_t rates[3] = {model.accelerometer.axes[0].rate, model.accelerometer.axes[1].rate,
                               model.accelerometer.axes[2].rate};
    EXPECT_EQ(rates[0], 400);
    EXPECT_EQ(rates[1], 0);
    EXPECT_EQ(rates[2], 250);
    EXPECT_EQ(model.accelerometer.axes[0].neutralZone, -90);
    EXPECT_EQ(model.accelerometer.axes[2].neutralZone, 90);
    EXPECT_EQ(model.accelerometer.axes[0].filter, 1);

    Model loaded;
    ASSERT_EQ(readText(loaded, writeText(model)), 0);
    const uint16_t rate = loaded.accelerometer.axes[0].rate;
    EXPECT_EQ(rate, 400);
    EXPECT_EQ(loaded.accelerometer.axes[1].neutralZone, 5);
}

class RadioAndSensorsTest : public SensorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to run too, as it puts the sensors at rest.
        SensorFixture::SetUp();
        setLoggerState(LoggerStopped);
        appConfig().loggingStatus = 2;
    }
    void TearDown() override
    {
        setLoggerState(LoggerStopped);
        SensorFixture::TearDown();
    }
    Model model;
};

TEST_F(RadioAndSensorsTest, LoggingSwitchEdgeStartsTheLoggerOnce)
{
    model.runtime.runState = Model::RunRunning;
    model.loggingSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    // The flag starts clear and the switch is on, so the first call sees the edge. The flag it
    // sets is what keeps the second call from starting the logger again.
    model.updateRadioAndSensors(20);
    EXPECT_EQ(loggerState(), LoggerStarted);
    EXPECT_TRUE(model.modelFlags & Model::FlagLoggingSwitchOn);
    setLoggerState(LoggerStopped); // stopped elsewhere: no new edge
    model.updateRadioAndSensors(20);
    EXPECT_EQ(loggerState(), LoggerStopped);
}

TEST_F(RadioAndSensorsTest, OutsideTheRunTheBitFollowsTheSwitch)
{
    model.runtime.runState = Model::RunLoaded;
    model.loggingSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    // While the model is only loaded, the flag is kept in step with the switch but the logger is
    // left alone.
    model.updateRadioAndSensors(20);
    EXPECT_TRUE(model.modelFlags & Model::FlagLoggingSwitchOn);
    EXPECT_EQ(loggerState(), LoggerStopped);
    model.loggingSwitch.clear();
    model.updateRadioAndSensors(20);
    EXPECT_FALSE(model.modelFlags & Model::FlagLoggingSwitchOn);
}

TEST_F(RadioAndSensorsTest, LuaControlsSlewInTheStep)
{
    model.runtime.luaControls[4].registered = true;
    model.runtime.luaControls[4].setTarget(1.0f, 1000, 0);
    model.updateRadioAndSensors(20);
    // 0.04 is 2 * 20 / 1000: the 1000 ms apply to the whole travel from -1 to 1, not to the
    // distance still to go.
    EXPECT_NEAR(model.runtime.luaControls[4].value, 0.04f, 1e-6f);
}

} // namespace
