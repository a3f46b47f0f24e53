/*
 * Checks how a function's switch selects one of three positions and how the rate and expo stored
 * for that position shape a control value. A fake switch source supplies the physical input and
 * the output channel, and the fixture installs it globally for the duration of each test. The
 * tests set position values, move the fake input, and query the position, the blended values or
 * the shaped result. One test runs the whole function chain to tie these parts together. Small
 * checks of the expo formula, the defaults of a function and the point count per curve type
 * complete the set.
 */
#include "model/record/FunctionSpec.h"
#include "model/record/Model.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr uint8_t Slot = 4;
constexpr int16_t ControlId = 5;
constexpr int16_t Channel = 2;

// A physical input in slot 4 (thresholds 1000 / -1000) and output channel 2.
class DualRateSources : public SwitchSources
{
public:
    DualRateSources()
    {
        control.init(PhysicalControl::TypeKnob);
        control.setSwitchThresholds(1000, -1000);
    }
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        // Each call is counted, whatever the slot, so a test can prove how often the switch was
        // consulted.
        ++reads;
        return slot == Slot ? physical : 0;
    }
    PhysicalControl* physicalControlAt(uint8_t slot) override
    {
        return slot == Slot ? &control : nullptr;
    }
    // Channels other than the chosen one report a valid 0, so the return value does not tell them
    // apart.
    bool channelOutput(int channel, int32_t* value) override
    {
        *value = channel == Channel ? channelValue : 0;
        return true;
    }

    PhysicalControl control{};
    int32_t physical = 0;
    int32_t channelValue = 0;
    int reads = 0;
};

class DualRateExpoTest : public ::testing::Test
{
protected:
    void SetUp() override { setSwitchSources(&sources); }
    // The global pointer must be cleared because sources is destroyed together with the fixture.
    void TearDown() override { setSwitchSources(nullptr); }

    // Rates of positions 0, 1, 2: 40/60, 80/100, 120/125 (negative/positive).
    void setRates()
    {
        spec.setPositionValues(40, 60, -10, 10, 0);
        spec.setPositionValues(80, 100, -20, 20, 1);
        spec.setPositionValues(120, 125, -30, 30, 2);
    }
    // An on/off assignment that is on at 4000, in contrast to the proportional one below, which
    // passes the whole range on.
    void useTwoPositionSwitch() { spec.drSwitch.assignInput(Slot, ControlId, 4000); }
    void useProportionalInput() { spec.drSwitch.assignProportional(Slot, ControlId); }

    DualRateSources sources;
    FunctionSpec spec{FunctionId::Ailerons};
};

TEST_F(DualRateExpoTest, NoSwitchSelectsPositionZero)
{
    setRates();
    float s = 0.0f;
    EXPECT_EQ(spec.switchPosition(&s), 0);
    // Without a switch the reading is full deflection, yet the position is 0, not the top one.
    EXPECT_FLOAT_EQ(s, 1.0f);
    float negative = 0.0f;
    float positive = 0.0f;
    EXPECT_EQ(spec.currentRate(&negative, &positive), 0);
    EXPECT_FLOAT_EQ(negative, 0.4f);
    EXPECT_FLOAT_EQ(positive, 0.6f);
}

TEST_F(DualRateExpoTest, TwoPositionSwitchReachesPositionsZeroAndOne)
{
    useTwoPositionSwitch();
    float s = 0.0f;
    sources.physical = 4000;
    // An on/off switch yields only position 1 or 0; position 2 needs a proportional source.
    EXPECT_EQ(spec.switchPosition(&s), 1);
    sources.physical = -4000;
    EXPECT_EQ(spec.switchPosition(&s), 0);
    EXPECT_FLOAT_EQ(s, -1.0f);
}

TEST_F(DualRateExpoTest, ProportionalInputUsesTheControlThresholds)
{
    useProportionalInput();
    const struct
    {
        // The thresholds themselves belong to the middle: 1000 and -1000 still give position 1,
        // and one count further changes it. The reading is the input divided by 4000.
        int32_t value;
        int position;
    } cases[] = {{4000, 2}, {1001, 2}, {1000, 1}, {-1000, 1}, {-1001, 0}};
    for (const auto& c : cases) {
        sources.physical = c.value;
        float s = 0.0f;
        EXPECT_EQ(spec.switchPosition(&s), c.position) << c.value;
        EXPECT_FLOAT_EQ(s, c.value / 4000.0f);
    }
}

TEST_F(DualRateExpoTest, OtherProportionalSourceSplitsAtZero)
{
    // A channel has no thresholds of its own, so the sign decides and the middle position is met
    // only at exactly 0.
    spec.drSwitch.assign(Channel, SwitchItem::KindChannel, false, true, true, false, 0, false);
    const struct
    {
        int32_t value;
        int position;
    } cases[] = {{1, 2}, {0, 1}, {-1, 0}};
    for (const auto& c : cases) {
        sources.channelValue = c.value;
        float s = 0.0f;
        EXPECT_EQ(spec.switchPosition(&s), c.position) << c.value;
    }
}

TEST_F(DualRateExpoTest, SmoothingBlendsBetweenPositions)
{
    setRates();
    useProportionalInput();
    spec.flags |= FunctionSpec::FlagSmoothRate;
    float negative = 0.0f;
    float positive = 0.0f;

    sources.physical = 0;
    spec.currentRate(&negative, &positive);
    EXPECT_FLOAT_EQ(negative, 0.8f);
    EXPECT_FLOAT_EQ(positive, 1.0f);

    // -2000 / 4000 is -0.5, half way between positions 0 and 1: the negative rate is (40 + 80) / 2
    // = 60 percent and the positive one (60 + 100) / 2 = 80. Expo blends the same way, (-10 - 20)
    // / 2 = -15.
    sources.physical = -2000;
    spec.currentRate(&negative, &positive);
    EXPECT_FLOAT_EQ(negative, 0.6f);
    EXPECT_FLOAT_EQ(positive, 0.8f);
    spec.currentExpo(&negative, &positive);
    EXPECT_FLOAT_EQ(negative, -0.15f);
    EXPECT_FLOAT_EQ(positive, 0.15f);

    sources.physical = 4000;
    spec.currentRate(&negative, &positive);
    EXPECT_FLOAT_EQ(negative, 1.2f);
    EXPECT_FLOAT_EQ(positive, 1.25f);
}

TEST_F(DualRateExpoTest, WithoutSmoothingTheCurrentPositionCounts)
{
    setRates();
    useProportionalInput();
    // The same input as in the smoothing test, but it lies below the -1000 threshold, so position
    // 0 applies unblended.
    sources.physical = -2000;
    float negative = 0.0f;
    float positive = 0.0f;
    EXPECT_EQ(spec.currentRate(&negative, &positive), 0);
    EXPECT_FLOAT_EQ(negative, 0.4f);
    EXPECT_FLOAT_EQ(positive, 0.6f);
}

TEST_F(DualRateExpoTest, ApplyRate)
{
    EXPECT_FLOAT_EQ(spec.applyRate(0.7f, true), 0.7f);
    EXPECT_FLOAT_EQ(spec.applyRate(-0.7f, true), -0.7f);
    // Asymmetric mode maps the input onto a line between the two ends, -0.5 and 1.0, so the centre
    // moves to (-0.5 + 1.0) / 2 = 0.25. Symmetric mode picks the rate by the sign and keeps 0 at
    // 0: -0.5 * 0.5 = -0.25.
    spec.setPositionValues(50, 100, 0, 0, 0);
    EXPECT_FLOAT_EQ(spec.applyRate(-1.0f, false), -0.5f);
    EXPECT_FLOAT_EQ(spec.applyRate(1.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(spec.applyRate(0.0f, false), 0.25f);
    EXPECT_FLOAT_EQ(spec.applyRate(-0.5f, true), -0.25f);
}

TEST_F(DualRateExpoTest, ApplyExpo)
{
    EXPECT_FLOAT_EQ(spec.applyExpo(0.3f, true), 0.3f);
    EXPECT_FLOAT_EQ(spec.applyExpo(0.3f, false), 0.3f);
    // At 100 percent expo the curve is a pure cube, 0.5³ = 0.125, and inputs beyond ±1 are limited
    // first.
    spec.setPositionValues(100, 100, 100, 100, 0);
    EXPECT_FLOAT_EQ(spec.applyExpo(0.5f, true), 0.125f);
    EXPECT_FLOAT_EQ(spec.applyExpo(-0.5f, true), -0.125f);
    EXPECT_FLOAT_EQ(spec.applyExpo(1.5f, true), 1.0f);
    EXPECT_FLOAT_EQ(spec.applyExpo(-1.5f, true), -1.0f);
    // Not symmetric: u = 0.75 through the curve, scaled back to -1..1.
    EXPECT_FLOAT_EQ(spec.applyExpo(0.5f, false), 2.0f * 0.421875f - 1.0f);
    EXPECT_FLOAT_EQ(spec.applyExpo(-1.0f, false), -1.0f);
    EXPECT_FLOAT_EQ(spec.applyExpo(1.0f, false), 1.0f);
    // The sign of the input picks the expo value: the negative side has 0 and stays linear, while
    // the positive side at -100 gives 1 - 0.5³ = 0.875.
    spec.setPositionValues(100, 100, 0, -100, 0);
    EXPECT_FLOAT_EQ(spec.applyExpo(0.5f, true), 0.875f);
    EXPECT_FLOAT_EQ(spec.applyExpo(-0.5f, true), -0.5f);
}

// The function chain reads the switch once and takes expo and rate from that
// reading, following the switch from one call to the next.
TEST_F(DualRateExpoTest, ProcessTakesExpoAndRateFromOneReadOfTheSwitch)
{
    setRates();
    spec.flags |= FunctionSpec::FlagSmoothRate;
    const auto model = std::make_unique<Model>();
    struct Case
    {
        bool proportional;
        int32_t physical;
    };
    // Consecutive cases differ in position or assignment, so a reading kept from the previous call
    // would show up as a wrong value.
    const Case cases[] = {{false, 4000}, {false, -4000}, {false, 4000}, {true, -2000},
                          {true, 0},     {true, 3000},   {true, -4000}};
    for (const Case& c : cases) {
        c.proportional ? useProportionalInput() : useTwoPositionSwitch();
        sources.physical = c.physical;
        constexpr int32_t Input = 2000;
        // 2000 of 4000 is 0.5; expo is applied before rate. These calls read the switch
        // themselves, which is why the counter is reset only after them.
        const float expected = 4000.0f * spec.applyRate(spec.applyExpo(0.5f, true), true);
        sources.reads = 0;
        int16_t value = 0;
        int16_t slewed = Input;
        spec.process(*model, Input, 20, true, &value, &slewed, nullptr, nullptr, false);
        EXPECT_EQ(sources.reads, 1) << c.physical;
        EXPECT_EQ(value, static_cast<int16_t>(std::lround(expected))) << c.physical;
        // Passing a reading must give the same result as letting the functions read the switch
        // themselves.
        const FunctionSpec::SwitchReading reading = spec.readSwitch();
        EXPECT_FLOAT_EQ(spec.applyRate(0.5f, true, reading), spec.applyRate(0.5f, true));
        EXPECT_FLOAT_EQ(spec.applyExpo(0.5f, false, reading), spec.applyExpo(0.5f, false));
    }
}

TEST(ExpoCurve, Values)
{
    EXPECT_FLOAT_EQ(FunctionSpec::expoCurve(0.5f, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(FunctionSpec::expoCurve(0.5f, -1.0f), 0.875f);
    // Half expo mixes half the cube with half the straight line, 0.5 * 0.125 + 0.5 * 0.5 = 0.3125,
    // and the curve is odd, so a negative input mirrors it.
    EXPECT_FLOAT_EQ(FunctionSpec::expoCurve(-0.5f, 0.5f), -(0.5f * 0.125f + 0.25f));
    EXPECT_FLOAT_EQ(FunctionSpec::expoValue(0.4f, 0.0f), 0.4f);
    // expoValue limits its input to -1..1 before or after shaping, so -2 ends at -1.
    EXPECT_FLOAT_EQ(FunctionSpec::expoValue(-2.0f, 0.3f), -1.0f);
}

TEST_F(DualRateExpoTest, PositionValuesOfTheSwitchPosition)
{
    setRates();
    useTwoPositionSwitch();
    sources.physical = 4000;
    int8_t values[4] = {};
    // The order is negative rate, positive rate, negative expo, positive expo, and the return
    // value is the position they came from.
    EXPECT_EQ(spec.positionValues(&values[0], &values[1], &values[2], &values[3]), 1);
    EXPECT_EQ(values[0], 80);
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(values[2], -20);
    EXPECT_EQ(values[3], 20);
    spec.setPositionValues(1, 2, 3, 4, 7); // any other number stores position 0
    EXPECT_EQ(spec.rate[0][FunctionSpec::Negative], 1);
    EXPECT_EQ(spec.expo[0][FunctionSpec::Positive], 4);
}

TEST(FunctionSpecDefaults, ThrottleFollowsNoFlightModeDelay)
{
    EXPECT_EQ(FunctionSpec(FunctionId::Throttle).flags & FunctionSpec::FlagFlightModeDelay, 0);
    EXPECT_NE(FunctionSpec(FunctionId::Elevator).flags & FunctionSpec::FlagFlightModeDelay, 0);
    EXPECT_NE(FunctionSpec(FunctionId::Throttle).flags & FunctionSpec::FlagSymmetric, 0);
}

TEST(CurvePointCount, ByType)
{
    // Type 12 reports nine points here, although curveEval uses only three of them. Unknown types
    // report 0.
    const int expected[] = {1, 1, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 9};
    for (int type = 0; type <= 12; ++type) {
        EXPECT_EQ(Curve::pointCount(type), expected[type]) << type;
    }
    EXPECT_EQ(Curve::pointCount(13), 0);
    EXPECT_EQ(Curve::pointCount(-1), 0);
}

} // namespace
