/*
 * Checks digital trims at two levels. The first cases build a single trim and check how it steps,
 * what it outputs and how its value moves into the stored part. The others go through the model,
 * where a press or a switch first has to find its trim in a flight mode, and a step may be copied
 * to further modes. They share the fixture's model and input values: a test sets an input, runs
 * one tick with updateSwitchTrims, then reads the trims back. Trim and mode indexes start at zero,
 * so trim 5 is trim(4).
 */
#include "model/tick/Trims.h"
#include "model/record/ModelEdit.h"
#include "model/support/StageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The function is set because a trim with functionId 0 outputs nothing, whatever its value.
DigitalTrim makeTrim(int8_t value, uint8_t step, uint8_t maxPos = 100, uint8_t maxNeg = 100)
{
    DigitalTrim trim;
    trim.functionId = FunctionId::Ailerons;
    trim.value = value;
    trim.step = step;
    trim.maxPos = maxPos;
    trim.maxNeg = maxNeg;
    return trim;
}

struct StepCase
{
    const char* name;
    int8_t value;
    uint8_t step;
    uint8_t maxPos;
    uint8_t maxNeg;
    int type;
    bool up;
    // Wider than the trim's own int8_t, since an unknown step type can answer 251.
    int expected;
};

// A normal step never jumps over the centre: -1 + 2 would be 1, but stops at 0. A wrapping step
// that would pass 100 lands on -100. Going down from -100 it lands on 98, the highest value that
// steps of 3 from -100 reach (-100 + 66 * 3), so up and down use the same positions. A to-end step
// ignores both the step size and the centre. An unknown type leaves the value alone and answers
// its raw byte, so -5 reads as 251.
TEST(DigitalTrimTest, Steps)
{
    const StepCase cases[] = {
        {"centre stop going up", -1, 2, 100, 100, TrimStepNormal, true, 0},
        {"from the centre up", 0, 2, 100, 100, TrimStepNormal, true, 2},
        {"up to the end", 99, 2, 100, 100, TrimStepNormal, true, 100},
        {"stays at the end", 100, 2, 100, 100, TrimStepNormal, true, 100},
        {"no positive travel", 0, 2, 0, 100, TrimStepNormal, true, 0},
        {"centre stop going down", 1, 2, 100, 100, TrimStepNormal, false, 0},
        {"down to the end", -99, 2, 100, 100, TrimStepNormal, false, -100},
        {"no negative travel", 0, 2, 100, 0, TrimStepNormal, false, 0},
        {"rotary wraps up", 99, 3, 100, 100, TrimStepWrap, true, -100},
        {"rotary up", 97, 3, 100, 100, TrimStepWrap, true, 100},
        {"rotary wraps down on the grid", -100, 3, 100, 100, TrimStepWrap, false, 98},
        {"to the upper end", -40, 2, 100, 100, TrimStepToEnd, true, 100},
        {"to the lower end", 40, 2, 100, 100, TrimStepToEnd, false, -100},
        {"unknown type up", -5, 2, 100, 100, 3, true, 251},
        {"unknown type down", 7, 2, 100, 100, 9, false, 7},
    };
    for (const StepCase& c : cases) {
        DigitalTrim trim = makeTrim(c.value, c.step, c.maxPos, c.maxNeg);
        const int answer = c.up ? trim.stepUp(c.type) : trim.stepDown(c.type);
        EXPECT_EQ(answer, c.expected) << c.name;
        // Types 3 and 9 lie above the known ones; for them the value must still be the starting
        // one.
        if (c.type <= TrimStepToEnd) {
            EXPECT_EQ(trim.value, c.expected) << c.name;
        } else {
            EXPECT_EQ(trim.value, c.value) << c.name;
        }
    }
}

struct OutputCase
{
    int8_t value;
    int8_t stored;
    uint8_t maxPos;
    uint8_t maxNeg;
    bool reversed;
    int16_t expected;
};

// The output is (value + stored) * limit / 5, so 100 at limit 100 gives 2000 and a stored 100
// doubles it. Half a unit is added before cutting towards zero, which makes rounding uneven: 1 * 3
// / 5 = 0.6 gives 1, but -0.6 gives 0 and -1.8 gives -1.
TEST(DigitalTrimTest, Output)
{
    // In the last row the stored 30 is scaled by maxNeg, not maxPos: 30 * 50 / 5 = 300, negated by
    // the reversal.
    const OutputCase cases[] = {
        {100, 100, 100, 100, false, 4000}, {100, 100, 100, 100, true, -4000},
        {100, 0, 100, 100, false, 2000},   {1, 0, 3, 100, false, 1},
        {2, 0, 3, 100, false, 1},          {3, 0, 3, 100, false, 2},
        {-1, 0, 100, 3, false, 0},         {-3, 0, 100, 3, false, -1},
        {-50, 0, 100, 150, false, -1500},  {0, 30, 100, 50, true, -300},
    };
    for (const OutputCase& c : cases) {
        DigitalTrim trim = makeTrim(c.value, 2, c.maxPos, c.maxNeg);
        trim.stored = c.stored;
        EXPECT_EQ(trim.output(c.reversed), c.expected)
            << int(c.value) << " " << int(c.stored) << " " << c.reversed;
    }
    DigitalTrim unassigned = makeTrim(100, 2);
    unassigned.functionId = 0;
    EXPECT_EQ(unassigned.output(false), 0);
    EXPECT_EQ(unassigned.currentValue(), 0);
}

// Storing adds the value to the stored part, limits that to -100..100 and leaves the excess in the
// value, so the sum is kept: 60 + 70 = 130 becomes 100 stored and 30 left over.
TEST(DigitalTrimTest, StoreAndAutotrimUnits)
{
    const int8_t cases[][4] = {
        // value, stored -> stored, value
        {60, 70, 100, 30},
        {30, -20, 10, 0},
        {-80, -50, -100, -30},
        {-100, 0, -100, 0},
    };
    for (const auto& c : cases) {
        DigitalTrim trim = makeTrim(c[0], 2);
        trim.stored = c[1];
        trim.store();
        EXPECT_EQ(trim.stored, c[2]);
        EXPECT_EQ(trim.value, c[3]);
    }
    // Autotrim moves by one unit, not by the trim's step of 2, and holds at both ends.
    DigitalTrim top = makeTrim(100, 2);
    EXPECT_EQ(top.increment(), 100);
    EXPECT_EQ(top.decrement(), 99);
    DigitalTrim bottom = makeTrim(-100, 2);
    EXPECT_EQ(bottom.decrement(), -100);
    EXPECT_EQ(bottom.increment(), -99);
}

// Three flight modes, functions 1..4 and 35; trims of mode 0 active.
class TrimsTest : public StageTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first; the lines below change the model it provides.
        StageTest::SetUp();
        model->flightModeCount = 3;
        addFunctions({1, 2, 3, 4});
        for (int mode = 0; mode < 3; ++mode) {
            for (int t = 0; t < DigitalTrim::Count; ++t) {
                // Every trim needs an existing function, or a press would change nothing. Tests
                // that need another kind of trim overwrite this.
                trim(t, mode).functionId = FunctionId::Ailerons;
            }
        }
        // With no global trims, a step reaches other flight modes only through the group in the
        // trim's bits.
        for (uint8_t& global : model->globalTrims) {
            global = 0;
        }
    }

    // Trim 5's control: a two-position switch on input 7 (on at +4000).
    void useSwitchOnTrim5(int16_t functionId)
    {
        // Only flight mode 0 gets the control, which is enough while that mode is active.
        trim(4).functionId = functionId;
        model->flightModes[0].trimControl5.assignInput(SwitchSlot, SwitchSlot + 1, 4000);
    }

    static constexpr uint8_t SwitchSlot = 7;
};

// Modes 0 and 1 carry group 2 for this trim, so both end at 2, while mode 2 in group 0 stays at 0.
// The lock taken for the change must be free again afterwards.
TEST_F(TrimsTest, StepCopiesToTheSameGroupOnly)
{
    trim(0, 0).bits = 2;
    trim(0, 1).bits = 2;
    trim(0, 2).bits = 0;
    EXPECT_EQ(model->trimUp(0), 2);
    EXPECT_EQ(trim(0, 0).value, 2);
    EXPECT_EQ(trim(0, 1).value, 2);
    EXPECT_EQ(trim(0, 2).value, 0);
    EXPECT_EQ(model->modified, 1);
    EXPECT_FALSE(Model::isLocked());
}

// A global trim is shared by the modes left in group 0. Mode 2 is in group 3 and keeps its own
// value even though the trim is global.
TEST_F(TrimsTest, GlobalTrimCopiesToEveryModeOfGroupZero)
{
    model->globalTrims[1] = 1;
    trim(1, 2).bits = 3;
    EXPECT_EQ(model->trimDown(1), -2);
    EXPECT_EQ(trim(1, 1).value, -2);
    EXPECT_EQ(trim(1, 2).value, 0);
}

// Outside the running state the press is answered with the unchanged value, yet the model still
// counts as modified.
TEST_F(TrimsTest, StepsOnlyWhileRunningButAlwaysMarksModified)
{
    model->runtime.runState = Model::RunReady;
    EXPECT_EQ(model->trimUp(0), 0);
    EXPECT_EQ(trim(0).value, 0);
    EXPECT_EQ(model->modified, 1);
}

// The reverse flag sits on the control of the function that the trim belongs to, not on the trim.
// The value goes 0, -2, -3, -2: a normal step of 2, then autotrim steps of 1, each against its
// named direction.
TEST_F(TrimsTest, ReversedControlStepsTheOtherWay)
{
    ModelFunction* ailerons = model->findFunction(FunctionId::Ailerons);
    ailerons->control.assignProportional(2, 3);
    ailerons->control.flags |= SwitchItem::FlagReverse;
    EXPECT_EQ(model->trimUp(0), -2);
    EXPECT_EQ(model->autotrimStepUp(0), -3);
    EXPECT_EQ(model->autotrimStepDown(0), -2);
}

// The answer isn't a sign of whether the trim moved: three-position and rotary trims answer 0
// although their value changes. A trim whose function is missing or None also answers 0, but stays
// at 10.
TEST_F(TrimsTest, TrimKindsByFunction)
{
    struct KindCase
    {
        int16_t functionId;
        int8_t start;
        bool up;
        int answer;
        int8_t value;
    };
    const KindCase cases[] = {
        {FunctionId::TrimThreePosition, 0, true, 0, 100},
        {FunctionId::TrimThreePosition, 0, false, 0, -100},
        {FunctionId::TrimRotary, 99, true, 0, -100},
        {FunctionId::TrimControl, 10, true, 12, 12},
        {FunctionId::TrimResetOnLoad, 10, false, 8, 8},
        {FunctionId::FirstUser, 10, true, 0, 10}, // no such function
        {FunctionId::None, 10, true, 0, 10},
    };
    for (const KindCase& c : cases) {
        trim(2).functionId = c.functionId;
        trim(2).value = c.start;
        EXPECT_EQ(c.up ? model->trimUp(2) : model->trimDown(2), c.answer) << c.functionId;
        EXPECT_EQ(trim(2).value, c.value) << c.functionId;
    }
}

TEST_F(TrimsTest, TrimValueOfTheActiveFlightMode)
{
    trim(3).value = 40;
    trim(3, 1).value = -40;
    int16_t id = -1;
    EXPECT_EQ(model->trimValue(3, &id), 40);
    EXPECT_EQ(id, FunctionId::Ailerons);
    // From here the same index reads mode 1's trim, without any copying between modes.
    model->runtime.activeFlightMode = 1;
    EXPECT_EQ(model->trimValue(3), -40);
    EXPECT_EQ(model->trimValue(6, &id), 0);
    EXPECT_EQ(id, 0);
    // An unassigned trim reads as 0 although its value is still -40.
    trim(3, 1).functionId = 0;
    EXPECT_EQ(model->trimValue(3, &id), 0);
    EXPECT_EQ(id, 0);
    // Only three flight modes exist, so an active mode of 5 must give 0 rather than an
    // out-of-range read.
    model->runtime.activeFlightMode = 5;
    EXPECT_EQ(model->trimValue(3), 0);
}

// Trims 5 and 6 both name trim index 1 as their control. Trim 5 is tried first; it is already at
// 100, so the upward press goes on to trim 6. Downwards trim 5 can move again and takes the press
// itself. The return value tells whether a linked trim took it, so index 0, which nothing names,
// gives 0.
TEST_F(TrimsTest, LinkedTrimPassesThePressOnAtItsEnd)
{
    FlightMode& mode = model->flightModes[0];
    mode.trimControl5.assignSource(SwitchItem::KindTrimFirst + 1, 0, 0);
    mode.trimControl6.assignSource(SwitchItem::KindTrimFirst + 1, 0, 0);
    trim(4).functionId = FunctionId::TrimControl;
    trim(5).functionId = FunctionId::TrimControl;
    trim(4).value = 100;
    int value = 0;
    EXPECT_EQ(model->stepLinkedDigitalTrim(1, true, &value), 1);
    EXPECT_EQ(trim(5).value, 2);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(model->stepLinkedDigitalTrim(1, false, &value), 1);
    EXPECT_EQ(trim(4).value, 98);
    EXPECT_EQ(model->stepLinkedDigitalTrim(0, true, &value), 0);
}

// Only the change from off to on counts: the second 4000 in a row adds nothing, and the switch has
// to go off before the value can rise from 2 to 4.
TEST_F(TrimsTest, TwoPositionSwitchStepsOncePerSwitchOn)
{
    useSwitchOnTrim5(FunctionId::TrimControl);
    const int32_t positions[] = {-4000, 4000, 4000, -4000, 4000};
    const int8_t values[] = {0, 2, 2, 2, 4};
    for (size_t tick = 0; tick < std::size(positions); ++tick) {
        inputs.values[SwitchSlot] = positions[tick];
        model->updateSwitchTrims(0);
        EXPECT_EQ(trim(4).value, values[tick]) << tick;
        EXPECT_FALSE(Model::isLocked());
    }
}

// This kind follows the switch position, not its edges: on gives 100, off gives 0. Each change
// sets the activity counter to its full value and a tick without change takes one off, hence
// ActivityTicks - 1 after the third call.
TEST_F(TrimsTest, ThreePositionTrimFollowsItsSwitch)
{
    useSwitchOnTrim5(FunctionId::TrimThreePosition);
    inputs.values[SwitchSlot] = 4000;
    model->updateSwitchTrims(0);
    EXPECT_EQ(trim(4).value, 100);
    EXPECT_EQ(model->runtime.trimActivityCounter, Trims::ActivityTicks);
    inputs.values[SwitchSlot] = -4000;
    model->updateSwitchTrims(0);
    EXPECT_EQ(trim(4).value, 0);
    model->updateSwitchTrims(0);
    EXPECT_EQ(model->runtime.trimActivityCounter, Trims::ActivityTicks - 1);
}

// A proportional input acts as a three-way control: 2000 steps up, 500 and -500 lie in the neutral
// zone, and -2000 steps down. Returning through neutral re-arms it, so 1001 steps up again.
TEST_F(TrimsTest, ProportionalInputUsesItsSwitchThresholds)
{
    trim(4).functionId = FunctionId::TrimControl;
    model->flightModes[0].trimControl5.assignProportional(SwitchSlot, SwitchSlot + 1);
    const int32_t positions[] = {2000, 500, -500, -2000, 1001};
    const int8_t values[] = {2, 2, 2, 0, 2};
    for (size_t tick = 0; tick < std::size(positions); ++tick) {
        inputs.values[SwitchSlot] = positions[tick];
        model->updateSwitchTrims(0);
        EXPECT_EQ(trim(4).value, values[tick]) << tick;
    }
}

// Both trims hang on the same switch. The first tick serves trim 5 only; trim 6's switch-on isn't
// lost but takes effect on the next tick, when trim 5 doesn't step again.
TEST_F(TrimsTest, OneSwitchTrimChangePerTick)
{
    useSwitchOnTrim5(FunctionId::TrimControl);
    trim(5).functionId = FunctionId::TrimControl;
    model->flightModes[0].trimControl6.assignInput(SwitchSlot, SwitchSlot + 1, 4000);
    inputs.values[SwitchSlot] = 4000;
    model->updateSwitchTrims(0);
    EXPECT_EQ(trim(4).value, 2);
    EXPECT_EQ(trim(5).value, 0);
    model->updateSwitchTrims(0);
    EXPECT_EQ(trim(5).value, 2);
    EXPECT_EQ(trim(4).value, 2);
}

// A tick that can't get the lock changes nothing at all, neither counter nor trim. The switch
// state isn't recorded either, so the switch-on doesn't count as handled.
TEST_F(TrimsTest, SkipsTheTickWhileTheLockIsHeld)
{
    useSwitchOnTrim5(FunctionId::TrimControl);
    inputs.values[SwitchSlot] = 4000;
    model->runtime.trimActivityCounter = 3;
    {
        // Holds the model lock until the end of this block.
        const ModelEdit edit(*model);
        model->updateSwitchTrims(0);
    }
    EXPECT_EQ(model->runtime.trimActivityCounter, 3);
    EXPECT_EQ(trim(4).value, 0);
    EXPECT_EQ(model->runtime.trimControlStates[0], 0);
}

TEST_F(TrimsTest, ReleasedThreePositionButtonTrimsReturnToZero)
{
    for (int mode = 0; mode < 3; ++mode) {
        trim(0, mode).functionId = FunctionId::TrimThreePosition;
        trim(0, mode).value = 100;
        trim(1, mode).functionId = FunctionId::TrimThreePosition;
        trim(1, mode).value = -100;
    }
    model->globalTrims[0] = 1;
    trim(0, 2).bits = 1; // another group
    // Held buttons keep trim 1 out; trim 2 (neither global nor grouped)
    // returns to 0 in the active flight mode only.
    model->updateSwitchTrims(Trims::buttonPairMask(0));
    EXPECT_EQ(trim(0, 0).value, 100);
    EXPECT_EQ(trim(1, 0).value, 0);
    EXPECT_EQ(trim(1, 1).value, -100);
    // Now trim 1 is released. Being global it returns to 0 in modes 0 and 1 together, while mode 2
    // in group 1 keeps its 100.
    model->updateSwitchTrims(Trims::buttonPairMask(1));
    EXPECT_EQ(trim(0, 0).value, 0);
    EXPECT_EQ(trim(0, 1).value, 0);
    EXPECT_EQ(trim(0, 2).value, 100);
}

TEST_F(TrimsTest, FunctionTrimSumsAndLimits)
{
    // Moves all trims away from the elevator, so that only the two set below count.
    for (int t = 0; t < DigitalTrim::Count; ++t) {
        trim(t).functionId = FunctionId::Flaps;
    }
    trim(1).functionId = FunctionId::Elevator;
    trim(1).value = 100;
    trim(1).stored = 50;
    trim(1).bits = 2 << DigitalTrim::ModeShift;
    trim(4).functionId = FunctionId::Elevator;
    trim(4).value = 100;
    trim(4).bits = 4 << DigitalTrim::ModeShift;
    ModelFunction* elevator = model->findFunction(FunctionId::Elevator);
    int32_t mode = -1;
    // Trim 2 gives (100 + 50) * 20 = 3000 and trim 5 gives 2000; the sum of 5000 is limited to
    // 4000. The reported mode 2 comes from the first matching trim, not from the later one with 4.
    EXPECT_EQ(model->functionTrim(*elevator, false, &mode), 4000);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(model->functionTrim(*elevator, true, nullptr), -4000);
    trim(4).value = -100;
    EXPECT_EQ(model->functionTrim(*elevator, false, nullptr), 1000);
    ModelFunction* rudder = model->findFunction(FunctionId::Rudder);
    mode = -1;
    // No trim belongs to the rudder, so the sum is 0 and the caller's mode is left untouched.
    EXPECT_EQ(model->functionTrim(*rudder, false, &mode), 0);
    EXPECT_EQ(mode, -1);
}

TEST_F(TrimsTest, ResetSpecialTrimsAndTrimControlValue)
{
    trim(0, 1).functionId = FunctionId::TrimResetOnLoad;
    trim(0, 1).value = 30;
    trim(2, 2).functionId = FunctionId::TrimThreePosition;
    trim(2, 2).value = -100;
    trim(3, 2).functionId = FunctionId::TrimRotary;
    trim(3, 2).value = 50;
    // Works on all flight modes, not just the active one. Rotary trims keep their value.
    model->resetSpecialTrims();
    EXPECT_EQ(trim(0, 1).value, 0);
    EXPECT_EQ(trim(2, 2).value, 0);
    EXPECT_EQ(trim(3, 2).value, 50);

    ModelFunction* ailerons = model->findFunction(FunctionId::Ailerons);
    inputs.values[3] = -3001;
    // The input already has a value, but without an assigned trim control it isn't read.
    EXPECT_EQ(ailerons->trimControlValue(), 0);
    ailerons->trimControl.assignProportional(3, 4);
    // Half the input, cut towards zero: -3001 / 2 gives -1500, where a right shift would give
    // -1501.
    EXPECT_EQ(ailerons->trimControlValue(), -1500);
}

} // namespace
