/*
 * Runs the stage that turns one function's control input into its output: slew, expo, curve, limit
 * and rate, with throttle holds, limits and autotrim on top. The fixture's run helper feeds inputs
 * one tick at a time through functionValue, and the tests read the live state it leaves behind.
 * That state carries over, so the order of calls inside a test matters. Values use a scale on
 * which 4000 is 100 percent, and a tick lasts 20 ms unless a call passes another time.
 */
#include "model/tick/FunctionValueStage.h"
#include "model/support/StageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SlewTest, StepsTowardTheTarget)
{
    // The delays up and down count tenths of a second for the full travel of 8000 and dt is in
    // milliseconds, so one step is 8000 * dt / (delay * 100).
    struct Case
    {
        int32_t target, current, up, down, dt, expected;
    };
    // A falling delay of 20 gives a step of 80, which from -3950 would overshoot, so the result
    // stops at -4000. The row starting at 3900 rises with no rising delay and therefore jumps,
    // whatever its falling delay is.
    const Case cases[] = {
        {4000, 0, 10, 0, 20, 160},    // 1 s for 8000: 160 per 20 ms
        {100, 0, 10, 0, 20, 100},     // reached in one tick
        {4000, 0, 250, 0, 1, 1},      // 8000 / 25000 truncates to 0, raised to 1
        {-4000, 0, 10, 0, 20, -4000}, // no falling delay: jumps
        {-4000, 0, 0, 20, 20, -80},     {-4000, -3950, 0, 20, 20, -4000},
        {4000, 3900, 0, 20, 200, 4000}, {300, 300, 10, 10, 20, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slewToward(c.target, c.current, c.up, c.down, c.dt), c.expected)
            << c.target << " from " << c.current;
    }
}

TEST(PercentTest, ConvertsBothWays)
{
    EXPECT_EQ(Model::percentToValue(-100), -4000);
    EXPECT_EQ(Model::percentToValue(25), 1000);
    // The two signs do not round alike: 39 is almost a full percent of 40 and still gives 0, while
    // -20 already gives -1. An input of -4020 stays at -100.
    const int32_t values[][2] = {{-4000, -100}, {4000, 100},   {20, 0},   {39, 0},
                                 {-20, -1},     {-4020, -100}, {1000, 25}};
    for (const auto& v : values) {
        EXPECT_EQ(Model::valueToPercent(v[0]), v[1]) << v[0];
    }
}

// A running aeroplane with ailerons, elevator, rudder, throttle and flaps,
// flight mode 0 active in the previous tick as well.
class FunctionValueStageTest : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        addFunctions({1, 2, 3, 4, 6});
        // The previous mode must equal the active one, because a difference counts as a flight
        // mode change and makes the stage jump past the delays under test.
        model->runtime.previousFlightMode = 0;
    }

    ModelFunction& function(int16_t id) { return *model->findFunction(id); }
    // Gives a reference into the model's runtime, so a test can read what the last tick left and
    // also reset it, as the shaping test does with slewedInput.
    FunctionRuntime& live(int16_t id) { return model->functionRuntime(function(id)); }

    // Runs the function with the inputs one tick each; the outputs.
    std::vector<int> run(int16_t id, std::initializer_list<int32_t> inputs, int32_t dt = 20)
    {
        std::vector<int> outputs;
        const int index = model->functionIndex(id);
        for (int32_t input : inputs) {
            // Nothing is reset between inputs: slewed values and link history pass from one input
            // to the next, and from one call of run to the next.
            outputs.push_back(model->functionValue(function(id), index, input, dt));
        }
        return outputs;
    }
};

TEST_F(FunctionValueStageTest, DelaySlewsTickByTick)
{
    settings(FunctionId::Elevator).delayPos = 10;
    settings(FunctionId::Elevator).delayNeg = 5;
    EXPECT_EQ(run(2, {4000, 4000, 4000}), (std::vector<int>{160, 320, 480}));
    EXPECT_EQ(live(2).slewedInput, 480);
    // The falling delay of 5 allows 8000 * 20 / 500 = 320 per tick, so 480 drops to 160; the rest
    // is smaller than a step and ends at 0.
    EXPECT_EQ(run(2, {0, 0}), (std::vector<int>{160, 0}));
    // With a 1 ms tick the same rising delay allows 8000 * 1 / 1000 = 8.
    EXPECT_EQ(run(2, {4000}, 1), (std::vector<int>{8}));
}

TEST_F(FunctionValueStageTest, FlightModeChangeJumpsToTheTarget)
{
    settings(FunctionId::Elevator).delayPos = 10;
    // -1 differs from the active mode 0, so the next tick counts as a mode change. With the delay
    // in force the first output would be 160.
    model->runtime.previousFlightMode = -1;
    EXPECT_EQ(run(2, {4000}), (std::vector<int>{4000}));
}

TEST_F(FunctionValueStageTest, LoadedModelStartsAtTheControl)
{
    settings(FunctionId::Ailerons).delayPos = 100;
    settings(FunctionId::Ailerons).delayNeg = 100;
    // A delay of 100 allows just 16 per tick, so reaching 3000 at once shows that a loaded model
    // skips the slew, for the mirrored input as well.
    model->runtime.runState = Model::RunLoaded;
    EXPECT_EQ(run(1, {3000}), (std::vector<int>{3000}));
    EXPECT_EQ(live(1).slewedMirroredInput, -3000);
    EXPECT_EQ(live(1).mirroredOutput, -3000);
    model->runtime.runState = Model::RunNone;
    // The slewed inputs return to 0 together with the outputs, so no later tick can start from the
    // old 3000.
    EXPECT_EQ(run(1, {3000}), (std::vector<int>{0}));
    EXPECT_EQ(live(1).slewedInput, 0);
    EXPECT_EQ(live(1).slewedMirroredInput, 0);
    EXPECT_EQ(live(1).output, 0);
    EXPECT_EQ(live(1).mirroredOutput, 0);
}

TEST_F(FunctionValueStageTest, ShapesThroughExpoCurveLimitAndRate)
{
    struct Case
    {
        const char* name;
        int8_t expoPositive;
        int32_t curveType;
        int8_t curvePoint;
        int8_t ratePositive;
        int32_t input;
        int16_t percent;
        int16_t output;
    };
    // Expo 100 cubes the input: 0.5^3 = 0.125 gives 500, reported as 13 percent. Rate 50 halves
    // 1400 to 700 but leaves the percent at 35. Curve type 1 ignores the stick; its 127 is cut to
    // 125 percent, and a rate of 125 then lifts 5000 to 6250. In the last row the output is 1
    // although the percent is 0, so it is not rebuilt from the rounded percent.
    const Case cases[] = {
        {"plain", 0, 0, 0, 100, 1000, 25, 1000},
        {"expo 100 at half", 100, 0, 0, 100, 2000, 13, 500},
        {"standard curve offset", 0, 0, 10, 100, 1000, 35, 1400},
        {"rate after the percent", 0, 0, 10, 50, 1000, 35, 700},
        {"curve limited to 125", 0, 1, 127, 100, 0, 125, 5000},
        {"limit before the rate", 0, 1, 127, 125, 0, 125, 6250},
        {"small input", 0, 0, 0, 100, 1, 0, 1},
    };
    for (const Case& c : cases) {
        FunctionSpec& s = settings(FunctionId::Flaps);
        s.expo[0][FunctionSpec::Positive] = c.expoPositive;
        s.curve.type = c.curveType;
        s.curve.pointsOut[0] = c.curvePoint;
        s.rate[0][FunctionSpec::Positive] = c.ratePositive;
        // Clears the slew state of the previous row, so that the rows start alike.
        live(6).slewedInput = 0;
        EXPECT_EQ(run(6, {c.input}), (std::vector<int>{c.output})) << c.name;
        EXPECT_EQ(live(6).percentOutput, c.percent) << c.name;
        EXPECT_EQ(live(6).mirroredOutput, c.output) << c.name;
    }
}

TEST_F(FunctionValueStageTest, SymmetricFlagGivesTheMirroredChain)
{
    for (int16_t id : {FunctionId::Ailerons, FunctionId::Rudder}) {
        // Expo on the positive side alone separates the two chains: 2000 is shaped to 500, while
        // the mirrored input -2000 runs through the plain negative side and stays -2000.
        settings(id).expo[0][FunctionSpec::Positive] = 100;
        run(id, {2000});
        EXPECT_EQ(live(id).output, 500) << id;
        EXPECT_EQ(live(id).mirroredOutput, -2000) << id;
        EXPECT_EQ(live(id).slewedMirroredInput, -2000) << id;
        // Without the flag the mirrored output is the negated output, -500. The cast is needed
        // because ~ works on int and the flags are narrower.
        settings(id).flags &= static_cast<uint8_t>(~FunctionSpec::FlagSymmetric);
        run(id, {2000});
        EXPECT_EQ(live(id).mirroredOutput, -500) << id;
    }
}

TEST_F(FunctionValueStageTest, KeepsOneTickOfLinkHistory)
{
    // Two ticks are needed: the second moves 1000 into the previous fields before it stores 2000.
    run(2, {1000, 2000});
    EXPECT_EQ(live(2).previousLinkedOutput, 1000);
    EXPECT_EQ(live(2).linkedOutput, 2000);
    EXPECT_EQ(live(2).previousLinkedMirroredOutput, 1000);
    EXPECT_EQ(live(2).linkedMirroredOutput, 2000);
}

TEST_F(FunctionValueStageTest, HeldFunctionIgnoresItsControl)
{
    run(2, {1200});
    // While the id is set, the output stays at the 1200 of the last free tick. No delay is set, so
    // the first tick after the release goes straight to 4000.
    model->runtime.heldFunctionId = FunctionId::Elevator;
    EXPECT_EQ(run(2, {-4000, 4000}), (std::vector<int>{1200, 1200}));
    model->runtime.heldFunctionId = 0;
    EXPECT_EQ(run(2, {4000}), (std::vector<int>{4000}));
}

TEST_F(FunctionValueStageTest, IdleHoldKeepsAOneWayThrottleAtIdle)
{
    // The aeroplane's default throttle runs one way (shaped from idle).
    model->runtime.throttleIdleHold = 10;
    struct Tick
    {
        int32_t stick;
        uint8_t hold;
    };
    // A tick with the stick near idle lowers the counter by one; a stick further up loads 10
    // again. -2001 still counts as near idle, -1000 does not, so the stick must rest there for ten
    // ticks in a row.
    const Tick ticks[] = {{4000, 10}, {-3000, 9}, {-2001, 8}, {-1000, 10}, {-4000, 9}, {-5000, 8}};
    for (const Tick& tick : ticks) {
        EXPECT_EQ(run(4, {tick.stick}), (std::vector<int>{-4000})) << tick.stick;
        EXPECT_EQ(model->runtime.throttleIdleHold, tick.hold) << tick.stick;
    }
    // With one tick left, an idle stick brings the counter to 0, and full throttle then passes.
    model->runtime.throttleIdleHold = 1;
    run(4, {-4000});
    EXPECT_EQ(model->runtime.throttleIdleHold, 0);
    EXPECT_EQ(run(4, {4000}), (std::vector<int>{4000}));
}

TEST_F(FunctionValueStageTest, IdleHoldOfATwoWayMotorHoldsTheMiddle)
{
    model->modelType = Model::TypeGeneral;
    model->modelFlags &= static_cast<uint16_t>(~Model::FlagSingleMotorDirection);
    model->runtime.throttleIdleHold = 10;
    // Here the middle counts as idle: 499 and -499 take the counter to 8, 500 loads 10 again and
    // 3000 keeps it there.
    EXPECT_EQ(run(4, {499, -499, 500, 3000}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(model->runtime.throttleIdleHold, 10);
    model->runtime.throttleIdleHold = 3;
    run(4, {0, 0});
    EXPECT_EQ(model->runtime.throttleIdleHold, 1);
    // Outside run state 4 the hold does not act.
    model->runtime.runState = Model::RunReady;
    EXPECT_EQ(run(4, {3000}), (std::vector<int>{3000}));
    EXPECT_EQ(model->runtime.throttleIdleHold, 1);
}

TEST_F(FunctionValueStageTest, SingleDirectionThrottleIsShapedFromIdle)
{
    // Rates 50 down, 100 up: not symmetric, the line through (-1, -0.5), (1, 1).
    settings(FunctionId::Throttle).rate[0][FunctionSpec::Negative] = 50;
    // The line is 0.25 + 0.75x, so a middle stick gives 1000.
    EXPECT_EQ(run(4, {-4000, 0, 4000}), (std::vector<int>{-2000, 1000, 4000}));
    model->modelFlags &= static_cast<uint16_t>(~Model::FlagSingleMotorDirection);
    // With both directions allowed each side applies its own rate from zero, and the middle stays
    // 0.
    EXPECT_EQ(run(4, {-4000, 0, 4000}), (std::vector<int>{-2000, 0, 4000}));
}

TEST_F(FunctionValueStageTest, HelicopterThrottleIsLimited)
{
    model->modelType = Model::TypeHelicopter;
    ThrottleLimitSettings& limit = model->flightModes[0].typeBlock.throttleLimit;
    limit.rangePos = 100;
    limit.rangeNeg = 0;
    model->runtime.throttleLimitValue = 0; // limit control in the middle: level 2000
    EXPECT_EQ(run(4, {3000}), (std::vector<int>{2000}));
    // The percent is taken before the limit: 3000 reads as 75 although the output is 2000.
    EXPECT_EQ(live(4).percentOutput, 75);
    EXPECT_EQ(live(4).mirroredOutput, 2000);
    EXPECT_EQ(run(4, {1000}), (std::vector<int>{1000}));
}

class GyroCurveTest : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        model->modelType = Model::TypeHelicopter;
        addFunctions({12, 13, 33});
        model->runtime.previousFlightMode = 0;
    }
    int value(int16_t id, int32_t input)
    {
        return model->functionValue(*model->findFunction(id), model->functionIndex(id), input, 20);
    }
    // The source reads its value from the given slot, so sources that need different values need
    // different slots.
    void setGyroSource(int source, uint8_t slot, int32_t v)
    {
        model->flightModes[0].gyro[source].assignProportional(slot, static_cast<int16_t>(slot + 1));
        inputs.values[slot] = v;
    }
};

TEST_F(GyroCurveTest, ControlsAdjustThePointsWithSignClamp)
{
    // Entry 5 sets how far source 2 may shift point 2, entry 4 how far source 1 may shift point 1:
    // at full deflection, 100 shifts by 1.0 and 50 by 0.5.
    settings(FunctionId::Gyro1).curve.pointsOut[5] = 100;
    settings(FunctionId::Gyro1).curve.pointsOut[4] = 50;
    EXPECT_EQ(value(12, 4000), 2000); // default curve -50, 0, 50
    setGyroSource(2, 10, -4000);
    EXPECT_EQ(value(12, 4000), 0); // point 2 would be -0.5: clamped
    setGyroSource(1, 11, 4000);
    EXPECT_EQ(value(12, 0), 2000); // point 1 raised from 0 to 0.5
    // Gyro 2 reads sources 4-6 only.
    settings(FunctionId::Gyro2).curve.pointsOut[5] = 100;
    // Source 2 still stands at -4000 here, so an unchanged 2000 shows that Gyro2 does not read it.
    EXPECT_EQ(value(33, 4000), 2000);
    setGyroSource(5, 12, -4000);
    EXPECT_EQ(value(33, 4000), 0);
}

TEST_F(GyroCurveTest, GovernorPointsMayChangeSides)
{
    settings(FunctionId::Governor).curve.pointsOut[5] = 100;
    FlightMode& mode = model->flightModes[0];
    mode.governor[2].assignProportional(9, 10);
    inputs.values[9] = -4000;
    // Governor curve -100, 0, 100: point 2 becomes 1.0 - 1.0.
    EXPECT_EQ(value(13, 4000), 0);
    settings(FunctionId::Governor).curve.pointsOut[2] = 50;
    // The same crossing of zero on a gyro curve would stop at 0.
    EXPECT_EQ(value(13, 4000), -2000); // 0.5 - 1.0, no clamp
}

TEST_F(FunctionValueStageTest, AutotrimStepsTowardTheDeflection)
{
    model->modelFlags |= Model::FlagAutotrim;
    trim(0).functionId = FunctionId::Ailerons;
    trim(1).functionId = FunctionId::Throttle;
    std::vector<int> values;
    // Full deflection counts 20 * 4000^2 / 80000 = 4000 per tick against the 8000 that a step
    // loads, so the trim moves in ticks 1, 3 and 5.
    for (int tick = 0; tick < 5; ++tick) {
        run(1, {4000});
        values.push_back(trim(0).value);
    }
    EXPECT_EQ(values, (std::vector<int>{1, 1, 2, 2, 3}));
    run(1, {400}); // not beyond the limit: countdown cleared
    EXPECT_EQ(model->runtime.autotrimCountdowns[0], 0);
    run(1, {-4000});
    EXPECT_EQ(trim(0).value, 2);
    // Half deflection: q = 20 * 2000^2 / 80000 = 1000 per tick.
    run(1, {400, 2000, 2000, 2000});
    // The 400 cleared the countdown, so the first 2000 steps at once and loads 8000; two more
    // ticks of 1000 leave 6000.
    EXPECT_EQ(trim(0).value, 3);
    EXPECT_EQ(model->runtime.autotrimCountdowns[0], 6000);
    // The throttle never autotrims.
    run(4, {4000, 4000});
    EXPECT_EQ(trim(1).value, 0);
}

TEST_F(FunctionValueStageTest, AutotrimNeedsItsSwitchAndFlag)
{
    trim(0).functionId = FunctionId::Ailerons;
    run(1, {4000});
    EXPECT_EQ(trim(0).value, 0); // autotrim off
    model->modelFlags |= Model::FlagAutotrim;
    // Once a switch is assigned the flag alone is not enough: its input must also be on.
    model->autotrimSwitch.assignInput(15, 16, 4000);
    inputs.values[15] = -4000;
    run(1, {4000});
    EXPECT_EQ(trim(0).value, 0);
    inputs.values[15] = 4000;
    run(1, {4000});
    EXPECT_EQ(trim(0).value, 1);
}

TEST_F(FunctionValueStageTest, AutotrimWithAReversedControlFollowsTheInput)
{
    model->modelFlags |= Model::FlagAutotrim;
    trim(0).functionId = FunctionId::Ailerons;
    function(1).control.assignProportional(2, 3);
    function(1).control.flags |= SwitchItem::FlagReverse;
    run(1, {-4000});
    EXPECT_EQ(trim(0).value, -1);
    // The 400 clears the countdown. Without it 4000 would still remain after the next tick, and
    // the trim would not step back to 0.
    run(1, {400, 4000});
    EXPECT_EQ(trim(0).value, 0);
}

} // namespace
