/*
 * Checks how one function value becomes one servo output by calling computeOutput directly,
 * without running a whole tick. ServoRuntime holds what passes from one call to the next, so speed
 * limits, test sweeps and fades are checked by repeated calls on the same objects. Tables cover
 * trim modes, travel and fades, and single tests cover limits, the servo curve and sequencer
 * override. In these values 4000 stands for 100 %.
 */
#include "model/tick/ServoOutputStage.h"
#include "model/record/Model.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t UserFunction = FunctionId::FirstUser;

class ServoOutputStageTest : public ::testing::Test
{
protected:
    // One tick of servo `channel` with input v and no flight-mode fade.
    int16_t run(int32_t v, int32_t dt = 20, int channel = 0)
    {
        return model.servo(channel)->computeOutput(model.runtime.servos[channel], model,
                                                   UserFunction, v, dt, 0, false);
    }

    // Must be declared before the two references below, which are bound into it while the fixture
    // is constructed.
    Model model;
    ModelServo& servo = *model.servo(0);
    ServoRuntime& live = model.runtime.servos[0];
};

struct TravelCase
{
    const char* name;
    // Chooses how trimSum acts along the travel. It is written to the runtime data, not to the
    // servo's settings.
    int32_t trimMode;
    int16_t trimSum;
    int16_t offsetSum;
    int16_t maxPositive;
    int16_t maxNegative;
    int16_t middle;
    bool reversed;
    int32_t input;
    int16_t expected;
};

// With a trim of 400, mode 0 moves the centre but not the ends, mode 1 shifts the whole travel,
// mode 2 moves the low end and mode 4 the high end. Mode 3 fades the trim out towards the centre:
// -4000 gives -3600, -2000 gives -1800, and 2000 is unchanged. An unknown mode ignores trim,
// offset and travel but still reverses. Middle is added after reversing: 1000 becomes -1000, then
// -1200.
const TravelCase travelCases[] = {
    {"default passes zero", 0, 0, 0, 100, -100, 0, false, 0, 0},
    {"default passes inside limits", 0, 0, 0, 100, -100, 0, false, -4999, -4999},
    {"default cut high", 0, 0, 0, 100, -100, 0, false, 6000, 5000},
    {"default cut low", 0, 0, 0, 100, -100, 0, false, -7000, -5000},
    {"centered trim moves centre", 0, 400, 0, 100, -100, 0, false, 0, 400},
    {"centered trim keeps high end", 0, 400, 0, 100, -100, 0, false, 4000, 4000},
    {"centered trim keeps low end", 0, 400, 0, 100, -100, 0, false, -4000, -4000},
    {"centered trim dropped beyond 100 %", 0, 400, 0, 100, -100, 0, false, 5000, 5000},
    {"centered offset sum", 0, 0, 200, 100, -100, 0, false, 0, 200},
    {"centered reversed", 0, 0, 0, 100, -100, 0, true, 1000, -1000},
    {"linear trim shifts travel", 1, 400, 0, 100, -100, 0, false, 4000, 4400},
    {"linear half positive travel", 1, 0, 0, 50, -100, 0, false, 4000, 2000},
    {"linear full negative travel", 1, 0, 0, 50, -100, 0, false, -4000, -4000},
    {"throttle low trims idle", 2, 400, 0, 100, -100, 0, false, -4000, -3600},
    {"throttle low keeps full", 2, 400, 0, 100, -100, 0, false, 4000, 4000},
    {"throttle low reversed trims idle", 2, 400, 0, 100, -100, 0, true, -4000, 3600},
    {"throttle low reversed keeps full", 2, 400, 0, 100, -100, 0, true, 4000, -4000},
    {"throttle low half at idle", 3, 400, 0, 100, -100, 0, false, -4000, -3600},
    {"throttle low half in lower half", 3, 400, 0, 100, -100, 0, false, -2000, -1800},
    {"throttle low half upper half", 3, 400, 0, 100, -100, 0, false, 2000, 2000},
    {"throttle low half reversed lower", 3, 400, 0, 100, -100, 0, true, -4000, 3600},
    {"throttle low half reversed upper", 3, 400, 0, 100, -100, 0, true, 2000, -2000},
    {"throttle high keeps idle", 4, 400, 0, 100, -100, 0, false, -4000, -4000},
    {"throttle high trims full", 4, 400, 0, 100, -100, 0, false, 4000, 4400},
    {"unknown mode passes value", 7, 400, 300, 50, -50, 0, false, 1234, 1234},
    {"unknown mode reversed", 7, 0, 0, 100, -100, 0, true, 1234, -1234},
    {"middle shifts output", 0, 0, 0, 100, -100, 10, false, 1000, 1200},
    {"middle with reverse", 0, 0, 0, 100, -100, -10, true, 1000, -1200},
};

class ServoTravelTest : public ServoOutputStageTest,
                        public ::testing::WithParamInterface<TravelCase>
{
};

TEST_P(ServoTravelTest, TravelTrimMiddleAndLimits)
{
    const TravelCase& c = GetParam();
    live.trimMode = c.trimMode;
    live.trimSum = c.trimSum;
    live.offsetSum = c.offsetSum;
    servo.maxPositive = c.maxPositive;
    servo.maxNegative = c.maxNegative;
    servo.middle = c.middle;
    if (c.reversed)
        servo.flags |= ModelServo::FlagReversed;
    EXPECT_EQ(run(c.input), c.expected);
    // The result must also be stored in the runtime data, not only returned.
    const int16_t stored = live.output;
    EXPECT_EQ(stored, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServoTravelTest, ::testing::ValuesIn(travelCases),
                         [](const ::testing::TestParamInfo<TravelCase>& info) {
                             std::string name = info.param.name;
                             // These names contain characters such as % that GoogleTest rejects,
                             // so everything but letters and digits becomes an underscore. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(ServoOutputStageTest, HardLimitsReachEightThousand)
{
    servo.maxPositive = 150;
    servo.maxNegative = -150;
    servo.maxPositiveLimit = 200;
    servo.maxNegativeLimit = -200;
    // 150 % of 9000 is 13500, which the 200 % limit cuts to 8000. Below, 4000 becomes 6000 and the
    // 50 % limit leaves 2000.
    EXPECT_EQ(run(9000), 8000);
    EXPECT_EQ(run(-9000), -8000);
    servo.maxPositiveLimit = 50;
    EXPECT_EQ(run(4000), 2000);
    // The value before the limits is kept for the next tick's slews.
    const int16_t preCurve = live.preCurveOutput;
    EXPECT_EQ(preCurve, 6000);
}

TEST_F(ServoOutputStageTest, ServoCurveCorrectsAfterTravel)
{
    // Curve points are in tenths of a percent, so 10 is 1 % of 4000, or 40. The stored
    // preCurveOutput stays 0 because the correction is added after it is saved.
    servo.curve[6] = 10; // +1 % at the centre
    EXPECT_EQ(run(0), 40);
    const int16_t preCurve = live.preCurveOutput;
    EXPECT_EQ(preCurve, 0);
}

TEST_F(ServoOutputStageTest, SpeedLimitsRiseOnly)
{
    servo.delayPositive = 10; // 1 s for 8000: 160 per 20 ms
    EXPECT_EQ(run(4000), 160);
    EXPECT_EQ(run(4000), 320);
    EXPECT_EQ(run(400), 400);     // less than a step away
    EXPECT_EQ(run(-4000), -4000); // Delay-Negative 0: at once
    servo.delayPositive = 0;
    servo.delayNegative = 250; // the step truncates to 0 and is raised to 1
    // Going from -4000 to -3000 is a rise, and delayPositive is now 0, so it happens at once. The
    // next call falls and is held to a step of 1, as 8000 * 1 / 25000 is below 1.
    EXPECT_EQ(run(-3000, 1), -3000);
    EXPECT_EQ(run(-5000, 1), -3001);
}

TEST_F(ServoOutputStageTest, SequencerOverridesItsChannelBeforeSettings)
{
    // Override channels count from 1, so 3 means servo index 2. The 5000 replaces the input of
    // 1000 and is then reversed to -5000; the servos on either side keep their own input.
    model.sequencers[4].overrideChannel = 3;
    model.runtime.sequencers[4].output = 5000;
    ModelServo& third = *model.servo(2);
    third.flags |= ModelServo::FlagReversed;
    EXPECT_EQ(run(1000, 20, 2), -5000);
    EXPECT_EQ(run(1000, 20, 1), 1000);
    EXPECT_EQ(run(1000, 20, 3), 1000);
}

TEST_F(ServoOutputStageTest, ServoTestSweepsAndTurnsAtTheEnds)
{
    // dt * 8000 / (cycle * 100): a cycle of 20 (2 s) moves 80 per 20 ms tick,
    // one full travel per second, up and down in 2 s.
    live.startTest(20);
    servo.delayPositive = 100; // no speed limit while the test runs
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(run(-3000), 80 * i) << "tick " << i;
    EXPECT_EQ(run(-3000), 4000); // 4080 is cut, the sweep turns
    EXPECT_EQ(run(-3000), 3920);
    // Placed just short of the low end while still moving down: the next step would reach -4070,
    // so it is cut to -4000 and the sweep turns upward.
    live.testPosition = -3990;
    EXPECT_EQ(run(0), -4000);
    EXPECT_EQ(run(0), -3920);
    live.stopTest();
    servo.delayPositive = 0;
    EXPECT_EQ(run(1000), 1000);
}

TEST_F(ServoOutputStageTest, ServoTestWithoutCycleUsesInputButNoSlews)
{
    live.startTest(0);
    // This delay would normally allow only 16 per tick, so reaching 3000 at once shows that the
    // limit is bypassed.
    servo.delayPositive = 100;
    EXPECT_EQ(run(3000), 3000);
}

// The flight-mode fade: a jump of 1600 with a delay of 1 s and 20 ms ticks.
struct FadeCase
{
    const char* name;
    int32_t wingType;  // ailerons: wing type 0 -> one output, 1 -> two
    int32_t backTo;    // input after the change tick
    int16_t afterBack; // output in the tick after
};

class ServoFadeTest : public ServoOutputStageTest, public ::testing::WithParamInterface<FadeCase>
{
};

// The output is the target minus a remainder that shrinks with each step: 1600 - 1568 = 32, then
// 1600 - 1537 = 63. A restart measures the remaining jump again and derives a new step from it.
TEST_P(ServoFadeTest, TwoPassChangeTickThenSteps)
{
    const FadeCase& c = GetParam();
    model.modelType = Model::TypeAircraft;
    model.wingType = c.wingType;
    auto step = [&](int32_t v, bool restart) {
        return servo.computeOutput(live, model, FunctionId::Ailerons, v, 20, 10, restart);
    };
    EXPECT_EQ(step(1600, true), 32); // step 32, 1568 left
    EXPECT_EQ(step(1600, true), 63); // second pass: step 31, 1537 left
    // The fade keeps its remainder in testPosition, the same field that holds the position of a
    // servo test sweep.
    const int16_t remainder = live.testPosition;
    EXPECT_EQ(remainder, 1537);
    EXPECT_EQ(step(c.backTo, false), c.afterBack);
}

// After the third step the remainder is 1506, so a held target gives 1600 - 1506 = 94. With the
// target back at 0, two outputs give 0 - 1506 = -1506.
const FadeCase fadeCases[] = {
    // Target held: the remainder shrinks by the step.
    {"single output holds", 0, 1600, 94},
    {"two outputs hold", 1, 1600, 94},
    // Target back at 0: a single-output function drops the remainder at
    // once instead of moving back past its last value.
    {"single output goes back", 0, 0, 0},
    {"two outputs go back", 1, 0, -1506},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServoFadeTest, ::testing::ValuesIn(fadeCases),
                         [](const ::testing::TestParamInfo<FadeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST_F(ServoOutputStageTest, FadeReachesTargetAboutOneSecondAfterChange)
{
    auto step = [&](bool restart) {
        return servo.computeOutput(live, model, UserFunction, 1600, 20, 10, restart);
    };
    step(true);
    step(true);
    int ticks = 0;
    // Forty-nine steps of 31 leave 18 of the 1537, and the last, shorter step lands exactly on the
    // target.
    while (live.output != 1600 && ticks < 100) {
        step(false);
        ++ticks;
    }
    EXPECT_EQ(ticks, 50); // 1537 / 31 rounded up
}

TEST_F(ServoOutputStageTest, NoDelayMeansNoFade)
{
    // A restart is requested, but with a delay of 0 the full jump is taken in one call.
    EXPECT_EQ(servo.computeOutput(live, model, UserFunction, 1600, 20, 0, true), 1600);
}

} // namespace
