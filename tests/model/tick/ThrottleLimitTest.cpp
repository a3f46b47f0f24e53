/*
 * Tests two features that use the same brake switch of a flight mode: butterfly braking and the
 * throttle limit of helicopters. Plain functions turn a control into a target or level. The update
 * methods move the stored runtime values toward it, and other methods apply those values to a
 * servo slot or a throttle. Many tests set the runtime values directly to skip the updates. The
 * later parts check how settings are stored, per flight mode or in every mode in use when a global
 * option is set.
 */
#include "model/tick/ThrottleLimit.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/MixerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The offset is a dead zone in percent of 4000, and the rest is stretched back to 0..4000. For
// 2000 with offset 20 that is (2000 - 800) * 4000 / 3200 = 1500, while 800 lies on the edge and
// gives 0. An offset of 100 leaves no span, and the result is 0.
TEST(BrakeTarget, DeadZoneThenFullSpan)
{
    struct Case
    {
        int32_t control;
        int32_t offset;
        int32_t expected;
    };
    const Case cases[] = {
        {2000, 20, 1500}, {800, 20, 0},   {-4000, 0, 0},
        {4000, 0, 4000},  {4000, 100, 0}, {4000, 20, 4000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brakeTarget(c.control, c.offset), c.expected) << c.control << " " << c.offset;
    }
}

// The control moves the level in a straight line from -rangeNeg to +rangePos percent of 4000.
// Control 0 lies in the middle: ranges 100 and 0 give 2000, ranges 0 and 50 give (0 - 2000) / 2 =
// -1000.
TEST(ThrottleLimitLevel, SpansTheRangeOverTheLimitControl)
{
    struct Case
    {
        int32_t control;
        int32_t rangePos;
        int32_t rangeNeg;
        int32_t expected;
    };
    const Case cases[] = {
        {-4000, 100, 0, 0},       {0, 100, 0, 2000},      {4000, 100, 0, 4000},
        {-4000, 100, 100, -4000}, {4000, 150, 100, 6000}, {0, 0, 50, -1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(throttleLimitLevel(c.control, c.rangePos, c.rangeNeg, 0), c.expected)
            << c.control;
    }
    // The exponential bends the middle, not the ends.
    EXPECT_NE(throttleLimitLevel(0, 100, 0, 50), 2000);
    EXPECT_EQ(throttleLimitLevel(4000, 100, 0, 50), 4000);
}

class Butterfly : public MixerFixture
{
protected:
    // Points into the current flight mode, so writing through it changes the model under test.
    int16_t* brakeMix() { return mode().typeBlock.brakeMix; }
};

TEST_F(Butterfly, SlotsFollowBrakeMixAndAdjust)
{
    model->runtime.brakeValue = 4000;
    brakeMix()[0] = 50;
    // A slot is its percentage of the brake value: 50 percent of 4000 is 2000.
    EXPECT_EQ(model->butterflyValue(mode(), 0), 2000);
    brakeMix()[1] = -200;
    EXPECT_EQ(model->butterflyValue(mode(), 1), -8000);
    brakeMix()[8] = 20; // straight-line compensation curve
    EXPECT_EQ(model->butterflyValue(mode(), 8), 800);
    // Slots 12 and -1 lie outside the table and answer 0.
    EXPECT_EQ(model->butterflyValue(mode(), 12), 0);
    EXPECT_EQ(model->butterflyValue(mode(), -1), 0);

    model->runtime.brakeAdjustValue = 4000;
    mode().brakeAdjust[FlightMode::BrakeAdjustAilerons] = 10;
    mode().brakeAdjust[FlightMode::BrakeAdjustFlaps] = -5;
    brakeMix()[4] = 30;
    // The adjust adds its own percentage to the slots of its group: 2000 + 10 percent of 4000 =
    // 2400. Slot 4 belongs to the flaps and loses 200.
    EXPECT_EQ(model->butterflyValue(mode(), 0), 2400);
    EXPECT_EQ(model->butterflyValue(mode(), 4), 1200 - 200);

    model->runtime.brakeValue = 2000;
    model->runtime.brakeAdjustValue = 0;
    EXPECT_EQ(model->butterflyValue(mode(), 8), 400); // half the curve
}

TEST_F(Butterfly, ElevatorSlotRoundsHalvesAwayFromZero)
{
    model->runtime.brakeValue = 2000; // curve 0.5
    brakeMix()[9] = 0;
    mode().brakeAdjust[FlightMode::BrakeAdjustElevator] = 1;
    model->runtime.brakeAdjustValue = -300; // 1 * -300 / 100 = -3, times 0.5 = -1.5
    // Truncating, or rounding halves upward, would give -1 here.
    EXPECT_EQ(model->butterflyValue(mode(), 9), -2);
}

// Both values start with no delay set and reach their targets in one step: 2000 with offset 20
// gives 1500, as in the BrakeTarget test.
TEST_F(Butterfly, UpdateSlewsBrakeAndAdjustToTheirControls)
{
    mode().brakeSwitch = MixerInputs::source(0);
    mode().brakeAdjustSwitch = MixerInputs::source(1);
    mode().brakeOffset = 20;
    inputs.values[0] = 2000;
    inputs.values[1] = -4000;
    model->updateButterfly(mode(), 20);
    EXPECT_EQ(model->runtime.brakeValue, 1500);
    EXPECT_EQ(model->runtime.brakeAdjustValue, -4000);

    // At 160 per step the full span of 8000 takes 50 steps, one second. The brake goes from 1500
    // to 1660 on its way to 4000.
    mode().brakeDelayPos = 10; // 160 per 20 ms
    inputs.values[0] = 4000;
    model->updateButterfly(mode(), 20);
    EXPECT_EQ(model->runtime.brakeValue, 1660);

    // A helicopter leaves the brake value as it is; otherwise this step would add another 160.
    model->modelType = Model::TypeHelicopter;
    model->updateButterfly(mode(), 20);
    EXPECT_EQ(model->runtime.brakeValue, 1660);
}

// Storing moves the present effect of the adjust into the fixed brake mix and then clears the
// rates. Without the clearing the same amount would count twice.
TEST_F(Butterfly, StoringTheAdjustKeepsTheOutputAndClearsTheRates)
{
    model->wingType = 3; // two ailerons, two flaps
    mode().brakeAdjustSwitch = MixerInputs::source(1);
    inputs.values[1] = 4000;
    model->runtime.brakeValue = 4000;
    model->runtime.brakeAdjustValue = 4000;
    brakeMix()[0] = 50;
    mode().brakeAdjust[FlightMode::BrakeAdjustAilerons] = 10;
    mode().brakeAdjust[FlightMode::BrakeAdjustFlaps] = 20;
    mode().brakeAdjust[FlightMode::BrakeAdjustElevator] = -10;
    mode().brakeAdjust[FlightMode::BrakeAdjustDifferential] = 5;
    EXPECT_TRUE(model->isBrakeAdjustActive());
    // Here 50 percent of the mix plus 10 percent of the adjust, both at 4000, make 2400. After
    // storing, 60 percent of the mix alone has to give the same.
    const int32_t before = model->butterflyValue(mode(), 0);

    ASSERT_TRUE(model->applyButterflyAdjust(0));
    // With the adjust control at full deflection each rate is added whole, 50 + 10 = 60. Only
    // slots whose surface exists on this wing change.
    EXPECT_EQ(brakeMix()[0], 60);
    EXPECT_EQ(brakeMix()[1], 10);
    EXPECT_EQ(brakeMix()[2], 0); // no third aileron
    EXPECT_EQ(brakeMix()[4], 20);
    EXPECT_EQ(brakeMix()[5], 20);
    EXPECT_EQ(brakeMix()[6], 0);
    EXPECT_EQ(brakeMix()[8], -10);
    EXPECT_EQ(brakeMix()[9], 0); // one elevator output
    EXPECT_EQ(mode().brakeDiff[0], 5);
    for (int8_t rate : mode().brakeAdjust) {
        EXPECT_EQ(rate, 0);
    }
    EXPECT_EQ(model->butterflyValue(mode(), 0), before);
    EXPECT_FALSE(model->isBrakeAdjustActive());
}

TEST_F(Butterfly, StoringAppliesToEveryModeWithGlobalAirbrake)
{
    model->wingType = 1;
    // Creates the second flight mode as a copy of the first; it must be in use before its adjust
    // can be stored.
    ASSERT_EQ(model->copyFlightMode(0), 0);
    FlightMode& second = model->flightModes[1];
    second.brakeAdjustSwitch = MixerInputs::source(1);
    second.brakeAdjust[FlightMode::BrakeAdjustAilerons] = 10;
    // Chosen so that 195 + 10 passes the limit of 200 and gets cut.
    second.typeBlock.brakeMix[0] = 195;
    second.typeBlock.brakeMix[1] = 40;
    second.brakeDiff[1] = 7;
    // This rate belongs to the mode that is overwritten. It is cleared too, though it is never
    // added to a mix.
    mode().brakeAdjust[FlightMode::BrakeAdjustFlaps] = 30;
    // Storing works from the control here: the test does not set runtime.brakeAdjustValue.
    inputs.values[1] = 4000;

    // Every mode takes the applied mode's values, the contribution added once.
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGlobalAirbrake, true);
    }
    ASSERT_TRUE(model->applyButterflyAdjust(1));
    for (FlightMode* m : {&mode(), &second}) {
        EXPECT_EQ(m->typeBlock.brakeMix[0], 200); // limited
        // 40 + 10, the same in both modes. Adding the contribution a second time would give 60.
        EXPECT_EQ(m->typeBlock.brakeMix[1], 50);
        EXPECT_EQ(m->brakeDiff[1], 7);
        for (int8_t rate : m->brakeAdjust)
            EXPECT_EQ(rate, 0);
    }
}

// Refused first for the missing adjust switch, then for index 1, which is not in use, and for a
// negative index.
TEST_F(Butterfly, StoringNeedsAModeInUseWithAnAdjustSwitch)
{
    EXPECT_FALSE(model->applyButterflyAdjust(0));
    mode().brakeAdjustSwitch = MixerInputs::source(1);
    EXPECT_FALSE(model->applyButterflyAdjust(1));
    EXPECT_FALSE(model->applyButterflyAdjust(-1));
    EXPECT_TRUE(model->applyButterflyAdjust(0));
}

// Uses a helicopter with ranges 100 and 0, so the limit level runs from 0 to 4000 over the whole
// travel of the control.
class ThrottleLimit : public MixerFixture
{
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        model->modelType = Model::TypeHelicopter;
        settings().rangePos = 100;
        settings().rangeNeg = 0;
    }
    ThrottleLimitSettings& settings() { return mode().typeBlock.throttleLimit; }
    // The model changes the throttle through the pointer. As the parameter is a copy, the caller
    // gets the result back and keeps its own value.
    int32_t limit(int32_t throttle)
    {
        model->applyThrottleLimit(mode(), &throttle);
        return throttle;
    }
};

TEST_F(ThrottleLimit, AssignedSwitchCutsTheThrottleAtItsLevel)
{
    mode().brakeSwitch = MixerInputs::source(0);
    inputs.values[0] = 0;
    model->updateThrottleLimit(mode(), 20);
    EXPECT_EQ(model->runtime.throttleLimitValue, 0);
    // The stored value 0 stands for a level of 2000, so 3000 is cut and 1000 passes.
    EXPECT_EQ(limit(3000), 2000);
    EXPECT_EQ(limit(1000), 1000);
    inputs.values[0] = 4000;
    model->updateThrottleLimit(mode(), 20);
    EXPECT_EQ(limit(4000), 4000);
}

TEST_F(ThrottleLimit, HalfRangeSwitchSpansTheWholeLimit)
{
    mode().brakeSwitch = MixerInputs::source(0);
    mode().brakeSwitch.flags &= static_cast<uint8_t>(~SwitchItem::FlagFullRange);
    inputs.values[0] = -4000; // the source then reads 0
    // Without the full range flag the source delivers 0..4000, and its 0 has to become the lower
    // end of the limit, -4000, instead of the middle.
    model->updateThrottleLimit(mode(), 20);
    EXPECT_EQ(model->runtime.throttleLimitValue, -4000);
}

TEST_F(ThrottleLimit, WithoutSwitchItLimitsOnlyOnItsWayUp)
{
    settings().delayPos = 10;
    // With no switch assigned, the value climbs by itself from -4000 to 4000, here by 160 per
    // step.
    model->updateThrottleLimit(mode(), 20);
    EXPECT_EQ(model->runtime.throttleLimitValue, -4000 + 160);
    // At -3840 the level is only 80.
    EXPECT_LT(limit(4000), 4000);

    settings().delayPos = 0;
    model->updateThrottleLimit(mode(), 20);
    EXPECT_EQ(model->runtime.throttleLimitValue, 4000);
    // Once the value has reached the top, the limit drops out altogether: 6000 passes although the
    // level would be 4000.
    EXPECT_EQ(limit(6000), 6000);
}

TEST_F(ThrottleLimit, UpdateIsForHelicoptersOnly)
{
    model->modelType = Model::TypeAircraft;
    model->updateThrottleLimit(mode(), 20);
    // The same update on a helicopter without delay would have gone straight to 4000.
    EXPECT_EQ(model->runtime.throttleLimitValue, -4000);
}

TEST_F(ThrottleLimit, SettingsPerModeOrForEveryModeInUse)
{
    // Creates flight mode 1, so that the settings of two modes can differ.
    ASSERT_EQ(model->copyFlightMode(0), 0);
    const SwitchItem limitSwitch = MixerInputs::source(3);
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGlobalThrottleLimit, false);
    }
    model->setThrottleLimit(1, limitSwitch, 90, 10, 5, 6, -20);
    uint8_t rangePos = 0, rangeNeg = 0, delayPos = 0, delayNeg = 0;
    int8_t expo = 0;
    model->getThrottleLimit(1, &rangePos, &rangeNeg, &delayPos, &delayNeg, &expo);
    EXPECT_EQ(rangePos, 90);
    EXPECT_EQ(rangeNeg, 10);
    EXPECT_EQ(delayPos, 5);
    EXPECT_EQ(delayNeg, 6);
    EXPECT_EQ(expo, -20);
    EXPECT_EQ(model->throttleLimitSwitch(1)->controlId, limitSwitch.controlId);
    // With the global option off, mode 0 keeps the fixture's range of 100.
    model->getThrottleLimit(0, &rangePos, &rangeNeg, &delayPos, &delayNeg, &expo);
    EXPECT_EQ(rangePos, 100);

    model->setThrottleLimit(5, limitSwitch, 1, 1, 1, 1, 1); // not in use: ignored
    // For a mode not in use the outputs are written as 0, so the 100 from the previous call does
    // not survive.
    model->getThrottleLimit(5, &rangePos, &rangeNeg, &delayPos, &delayNeg, &expo);
    EXPECT_EQ(rangePos, 0);
    EXPECT_EQ(expo, 0);
    EXPECT_EQ(model->throttleLimitSwitch(5), nullptr);

    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGlobalThrottleLimit, true);
    }
    // With the global option on, the index does not select a mode: even 7, which is not in use,
    // sets both modes that are.
    model->setThrottleLimit(7, limitSwitch, 120, 30, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        model->getThrottleLimit(i, &rangePos, &rangeNeg, &delayPos, &delayNeg, &expo);
        EXPECT_EQ(rangePos, 120) << i;
        EXPECT_EQ(rangeNeg, 30) << i;
    }
}

} // namespace
