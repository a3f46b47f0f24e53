/*
 * Steps a model's logic switches tick by tick and checks the outputs that the steps leave in the
 * runtime records. A test configures the stored switch through item(), feeds inputs with setSwitch
 * or sources.physical, and calls outputAfter to run a step and read the result back through
 * live(). A switch turns its inputs into a result through conditions and an operator, and its up
 * or down time then ramps or delays the move to that result. The runtime record carries the input
 * results, the latch, the waited time and the output into the next step, so tests either seed it
 * or rely on what earlier steps left. The last two tests need no step: they check a property of
 * the stored settings and the operator texts.
 */
#include "model/record/LogicSwitch.h"

#include "model/record/Model.h"
#include "model/support/LogicTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A switch that decides between two states gives one of these values, so a full ramp covers 8000
// units. The step sizes expected in the ramp tests follow from that span.
constexpr int16_t On = 4000;
constexpr int16_t Off = -4000;

class LogicSwitchTest : public LogicModelTest
{
protected:
    LogicSwitch& item(int index = 0) { return model.logicSwitches[static_cast<uint16_t>(index)]; }
    LogicSwitchRuntime& live(int index = 0) { return model.runtime.logicSwitches[index]; }

    // Switch `index` enabled with operator `op` on inputs A (slot 0) and B
    // (slot 1), both proportional and passed through unchanged.
    void setUpProportional(int32_t op, int index = 0)
    {
        LogicSwitch& s = item(index);
        s.state = LogicSwitch::StateEnabled;
        s.logicOperator = op;
        useProportional(s.switch1, 0);
        useProportional(s.switch2, 1);
        s.setConditions(LogicSwitch::ConditionNone, LogicSwitch::ConditionNone);
    }

    // Switch 0 enabled with operator 0 on the on/off input slot 0.
    void setUpSwitched()
    {
        item().state = LogicSwitch::StateEnabled;
        useSwitch(item().switch1, 0);
    }

    // Steps the whole model but reads back switch 0 only. A test with several switches has to call
    // stepLogic and look at live(n) itself.
    int16_t outputAfter(int32_t elapsedMs)
    {
        stepLogic(elapsedMs);
        return live().output;
    }
};

TEST_F(LogicSwitchTest, AccessorCoversTheFixedList)
{
    EXPECT_NE(model.logicSwitch(0), nullptr);
    EXPECT_EQ(model.logicSwitch(23), &model.logicSwitches[23]);
    EXPECT_EQ(model.logicSwitch(24), nullptr);
    EXPECT_EQ(model.logicSwitch(-1), nullptr);
}

TEST_F(LogicSwitchTest, StepNeedsTheLock)
{
    item().state = LogicSwitch::StateEnabled;
    item().switch1.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    // The direct call evaluates nothing: it returns 0 and leaves the output at 0. The same setup
    // stepped through stepLogic reports LogicSwitch::Count switches and turns the output on.
    EXPECT_EQ(model.updateLogicSwitches(20, telemetry), 0);
    EXPECT_EQ(live().output, 0);
    EXPECT_EQ(stepLogic(20), LogicSwitch::Count);
    EXPECT_EQ(live().output, On);
}

TEST_F(LogicSwitchTest, ClearedInputGivesZeroAndAlwaysOnGivesFullOn)
{
    item().state = LogicSwitch::StateEnabled;
    EXPECT_EQ(outputAfter(20), 0);
    item().switch1.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    EXPECT_EQ(outputAfter(20), On);
}

TEST_F(LogicSwitchTest, DisabledSwitchOutputsZeroAndKeepsItsState)
{
    setUpSwitched();
    item().logicOperator = LogicSwitch::OperatorFlipFlop;
    setSwitch(0, true);
    EXPECT_EQ(outputAfter(20), On);
    // Clears the enabled bit alone, so the other state bits stay as they were. The output must
    // drop to 0, yet the input is still evaluated and the latch survives, so the flip-flop does
    // not lose its position while disabled.
    item().state &= static_cast<uint8_t>(~LogicSwitch::StateEnabled);
    EXPECT_EQ(outputAfter(20), 0);
    const int16_t input = live().input1;
    EXPECT_EQ(input, On);
    EXPECT_TRUE(live().latched);
}

// One step of a single condition: previous is the input result of the step before, which matters
// only where a condition has a band in which it keeps its old result.
struct ConditionCase
{
    uint8_t condition;
    int16_t compareValue;
    int32_t input;
    int16_t previous;
    int16_t expected;
};

TEST_F(LogicSwitchTest, ConditionsOfAProportionalInput)
{
    // For conditions 1 and 0 with X 1000 the band runs from 900 to 1100, edges included: 1100
    // still holds Off, 1101 turns condition 1 on and 899 turns it off. Condition 6 uses the same
    // distance without memory, so 900 and 1100 are both close and 899 is not. The unknown
    // condition 9 passes the value through just as 2 does.
    const ConditionCase cases[] = {
        // v > X with the band of 100: inside it the previous result holds.
        {1, 1000, 1050, On, On},
        {1, 1000, 1050, Off, Off},
        {1, 1000, 1100, Off, Off},
        {1, 1000, 1101, Off, On},
        {1, 1000, 899, On, Off},
        // v < X
        {0, 1000, 899, Off, On},
        {0, 1000, 1101, On, Off},
        {0, 1000, 950, On, On},
        {0, 1000, 950, Off, Off},
        // none: the value itself
        {2, 1000, -2500, Off, -2500},
        {9, 1000, 1234, Off, 1234},
        // |v| < X and |v| > X
        {3, 1000, -500, Off, On},
        {3, 1000, -1500, On, Off},
        {4, 1000, -1500, Off, On},
        {4, 1000, 500, On, Off},
        // v = X exactly, v close to X
        {5, 1000, 1000, Off, On},
        {5, 1000, 1001, On, Off},
        {6, 1000, 1100, Off, On},
        {6, 1000, 900, Off, On},
        {6, 1000, 899, On, Off},
    };
    setUpProportional(LogicSwitch::OperatorNone);
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << int(c.condition) << " X "
                                        << c.compareValue << " v " << c.input);
        item().setConditions(c.condition, LogicSwitch::ConditionNone);
        item().value1 = c.compareValue;
        // Seeds the remembered result. Without this, each case would inherit the result of the
        // case before it, and the two rows with v 1050 could not give different answers.
        live().input1 = c.previous;
        live().output = 0;
        sources.physical[0] = c.input;
        EXPECT_EQ(outputAfter(20), c.expected);
        // EXPECT_EQ binds its arguments by reference, so the runtime field is first copied into a
        // plain local. The value must equal the output because OperatorNone hands input A on and
        // no time is set.
        const int16_t input = live().input1;
        EXPECT_EQ(input, c.expected);
    }
}

TEST_F(LogicSwitchTest, ConditionOfAnOnOffInputIsIgnored)
{
    setUpSwitched();
    item().setConditions(LogicSwitch::ConditionEqual, LogicSwitch::ConditionNone);
    // With the condition applied, an input of 4000 would not equal 1234 and the first step would
    // give Off. Getting On shows that neither the condition nor the compare value is used for an
    // on/off input.
    item().value1 = 1234;
    setSwitch(0, true);
    EXPECT_EQ(outputAfter(20), On);
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), Off);
}

struct OperatorCase
{
    int32_t op;
    int32_t a;
    int32_t b;
    int16_t expected;
};

TEST_F(LogicSwitchTest, Operators)
{
    // AND gives the smaller value and OR the larger one, so 1000 and 2000 yield 1000 and 2000.
    // Multi looks at the signs: both positive gives On, both negative gives Off, and opposite
    // signs or a zero give 0. For XOR a value of 1 already counts as on while 0 does not.
    // Operators outside the known range, such as 9 and -1, hand A through.
    const OperatorCase cases[] = {
        {LogicSwitch::OperatorNone, 1234, -4000, 1234},
        {LogicSwitch::OperatorAnd, On, Off, Off},
        {LogicSwitch::OperatorAnd, 1000, 2000, 1000},
        {LogicSwitch::OperatorOr, On, Off, On},
        {LogicSwitch::OperatorOr, 1000, 2000, 2000},
        {LogicSwitch::OperatorMulti, On, Off, 0},
        {LogicSwitch::OperatorMulti, On, 10, On},
        {LogicSwitch::OperatorMulti, -10, Off, Off},
        {LogicSwitch::OperatorMulti, 0, On, 0},
        {LogicSwitch::OperatorXor, On, Off, On},
        {LogicSwitch::OperatorXor, On, On, Off},
        {LogicSwitch::OperatorXor, 0, 0, Off},
        {LogicSwitch::OperatorXor, 0, 1, On},
        {LogicSwitch::OperatorGreater, 100, 50, On},
        {LogicSwitch::OperatorGreater, 50, 50, Off},
        {LogicSwitch::OperatorLess, 50, 100, On},
        {LogicSwitch::OperatorLess, 50, 50, Off},
        {LogicSwitch::OperatorEqual, 7, 7, On},
        {LogicSwitch::OperatorEqual, 7, 8, Off},
        {9, 1234, -4000, 1234},
        {-1, 1234, -4000, 1234},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "operator " << c.op << " A " << c.a << " B " << c.b);
        setUpProportional(c.op);
        live().output = 0;
        sources.physical[0] = c.a;
        sources.physical[1] = c.b;
        EXPECT_EQ(outputAfter(20), c.expected);
    }
}

TEST_F(LogicSwitchTest, FlipFlopLatchesOnARisingAAndResetsOnARisingB)
{
    setUpSwitched();
    useSwitch(item().switch2, 1);
    item().logicOperator = LogicSwitch::OperatorFlipFlop;
    struct Step
    {
        bool a;
        bool b;
        int16_t expected;
    };
    // The steps form one sequence and cannot be reordered, since each edge is judged against the
    // inputs of the step before. In the last step B is still on from the step before it, so only A
    // rises and the output latches again.
    const Step steps[] = {
        {false, false, Off}, {true, false, On},   {false, false, On}, // A falling keeps it
        {false, true, Off},  {false, false, Off}, {true, true, On},   // both rising: latches
        {true, true, On},    {false, false, On},  {false, true, Off}, {true, true, On},
    };
    int tick = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "tick " << tick++);
        setSwitch(0, s.a);
        setSwitch(1, s.b);
        EXPECT_EQ(outputAfter(20), s.expected);
    }
}

TEST_F(LogicSwitchTest, RampRisesByTheShareOfTheElapsedTime)
{
    setUpSwitched();
    // Times count tenths of a second, so 10 means 1000 ms. A tick of 20 ms is 2 % of that and
    // moves the output by 160 of the 8000 units: -4000, -3840, -3680 and so on, reaching 4000 on
    // the 50th tick.
    item().upTime = 10;
    item().setChangeTypes(LogicSwitch::ChangeRamp, LogicSwitch::ChangeRamp);
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), Off); // falling without a down time: at once
    setSwitch(0, true);
    std::vector<int16_t> outputs;
    for (int i = 0; i < 51; ++i) {
        outputs.push_back(outputAfter(20));
    }
    EXPECT_EQ(outputs[0], -3840);
    EXPECT_EQ(outputs[1], -3680);
    EXPECT_EQ(outputs[48], 3840);
    EXPECT_EQ(outputs[49], On); // 50 ticks of 20 ms: 1 s
    EXPECT_EQ(outputs[50], On);
    EXPECT_TRUE(item().hasProportionalOutput());
}

TEST_F(LogicSwitchTest, RampFallsAndMovesAtLeastOneUnit)
{
    setUpSwitched();
    // 20 tenths are 2000 ms, so a 20 ms tick moves 8000 * 20 / 2000 = 80 units. No change type is
    // set here, which shows that a new switch ramps by default.
    item().downTime = 20;
    setSwitch(0, true);
    EXPECT_EQ(outputAfter(20), On);
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), On - 80);
    // No time has passed, yet the ramp still moves by one unit. This minimum keeps a ramp from
    // standing still when the share of a short tick rounds down to 0.
    EXPECT_EQ(outputAfter(0), On - 81);
    // The share of this tick, 8000 * 1000000, does not fit in 32 bits. The result still has to
    // stop at Off instead of overshooting or wrapping round.
    EXPECT_EQ(outputAfter(1000000), Off); // a very long tick ends the ramp
}

TEST_F(LogicSwitchTest, DelayHoldsTheOldValueUntilTheTimeHasRunOut)
{
    setUpSwitched();
    // 5 tenths are 500 ms, or 25 ticks of 20 ms. The 25th tick brings the waited time to 500 but
    // still gives Off; the next tick finds the time used up, switches on and resets the count to
    // 0.
    item().upTime = 5;
    item().setChangeTypes(LogicSwitch::ChangeDelay, LogicSwitch::ChangeRamp);
    setSwitch(0, false);
    outputAfter(20);
    setSwitch(0, true);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(outputAfter(20), Off) << "tick " << i;
    }
    const int16_t waited = live().delayTime;
    EXPECT_EQ(waited, 500);
    EXPECT_EQ(outputAfter(20), On);
    const int16_t left = live().delayTime;
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(item().hasProportionalOutput());
}

TEST_F(LogicSwitchTest, DelayStartsAgainWhenTheResultReturnsEarly)
{
    setUpSwitched();
    item().upTime = 5;
    item().setChangeTypes(LogicSwitch::ChangeDelay, LogicSwitch::ChangeRamp);
    setSwitch(0, false);
    outputAfter(20);
    setSwitch(0, true);
    // Waits 400 of the 500 ms, then lets the result fall back for one tick. If those 400 ms were
    // kept, the second wait would end long before its 25 ticks and the assertion in the loop below
    // would fail.
    for (int i = 0; i < 20; ++i) {
        outputAfter(20);
    }
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), Off);
    setSwitch(0, true);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(outputAfter(20), Off) << "tick " << i;
    }
    EXPECT_EQ(outputAfter(20), On);
}

TEST_F(LogicSwitchTest, DelayOfAVeryLongTickSaturates)
{
    setUpSwitched();
    item().downTime = 10;
    item().setChangeTypes(LogicSwitch::ChangeRamp, LogicSwitch::ChangeDelay);
    setSwitch(0, true);
    outputAfter(20);
    setSwitch(0, false);
    // The tick is longer than the whole delay of 1000 ms, but the tick that starts the wait still
    // returns the old value. The waited time stops at INT16_MAX, since 100000 wrapped into 16 bits
    // would be negative and the delay would seem not to have run out.
    EXPECT_EQ(outputAfter(100000), On);
    const int16_t waited = live().delayTime;
    EXPECT_EQ(waited, INT16_MAX);
    EXPECT_EQ(outputAfter(20), Off);
}

TEST_F(LogicSwitchTest, ZeroOrNegativeTimesMakeChangesImmediate)
{
    setUpSwitched();
    item().setChangeTypes(LogicSwitch::ChangeDelay, LogicSwitch::ChangeDelay);
    item().upTime = -3;
    item().downTime = 0;
    // A count left over from an earlier wait must be cleared by an immediate change, otherwise the
    // next real delay would start with 300 ms already used.
    live().delayTime = 300;
    setSwitch(0, true);
    EXPECT_EQ(outputAfter(20), On);
    const int16_t cleared = live().delayTime;
    EXPECT_EQ(cleared, 0);
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), Off);
}

TEST_F(LogicSwitchTest, OtherChangeTypesAreImmediate)
{
    setUpSwitched();
    item().upTime = 10;
    item().downTime = 10;
    // 2 and 3 are neither ramp nor delay. The switch then ignores the times of one second and
    // follows its input in the same tick.
    item().setChangeTypes(2, 3);
    setSwitch(0, true);
    EXPECT_EQ(outputAfter(20), On);
    setSwitch(0, false);
    EXPECT_EQ(outputAfter(20), Off);
}

TEST_F(LogicSwitchTest, SwitchReadingItselfSeesItsPreviousOutput)
{
    // Output = A XOR always-on = not(A), A being this switch: it toggles.
    item().state = LogicSwitch::StateEnabled;
    item().logicOperator = LogicSwitch::OperatorXor;
    item().switch1.assignSource(0, 0, 0);
    item().switch2.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    // The output starts at 0, which XOR does not count as on, so the first step gives On. After
    // that the switch sees its own On, then its own Off.
    EXPECT_EQ(outputAfter(20), On);
    EXPECT_EQ(outputAfter(20), Off);
    EXPECT_EQ(outputAfter(20), On);
}

TEST_F(LogicSwitchTest, LaterSwitchesSeeThisTicksOutputOfEarlierOnes)
{
    // L2 reads L1 (this tick); L1 reads L3 (the previous tick).
    setSwitch(0, true);
    item(2).state = LogicSwitch::StateEnabled;
    useSwitch(item(2).switch1, 0);
    item(1).state = LogicSwitch::StateEnabled;
    item(1).switch1.assignSource(0, 0, 0);
    item(0).state = LogicSwitch::StateEnabled;
    item(0).switch1.assignSource(2, 0, 0);

    // Switches are evaluated in index order. In the first step switch 0 reads switch 2 before that
    // has turned on, and switch 1 copies the resulting Off. In the second step switch 0 sees the
    // On of the step before, and switch 1 follows within the same step.
    stepLogic(20);
    EXPECT_EQ(live(2).output, On);
    EXPECT_EQ(live(0).output, Off);
    EXPECT_EQ(live(1).output, Off);
    stepLogic(20);
    EXPECT_EQ(live(0).output, On);
    EXPECT_EQ(live(1).output, On);
}

TEST_F(LogicSwitchTest, TelemetryControlsAreEvaluatedFirst)
{
    // A disabled telemetry control with a stale value drops to 0 in the
    // step, before the switch reading it is evaluated.
    model.telemetryControls[0].flags = 0;
    model.runtime.telemetryControls[0].output = 3000;
    item().state = LogicSwitch::StateEnabled;
    item().switch1.assignSource(SwitchItem::KindTelemetryControlFirst, 1000, 0);
    EXPECT_EQ(outputAfter(20), Off);
    const int16_t value = model.runtime.telemetryControls[0].output;
    EXPECT_EQ(value, 0);
}

// Settings of one switch and whether its output can take values between Off and On. The numbers
// are the raw stored codes: condition 2 passes the value through, change type 0 is a ramp and 1 a
// delay.
struct ProportionalCase
{
    const char* name;
    bool proportionalA;
    uint8_t conditionA;
    bool proportionalB;
    uint8_t conditionB;
    int32_t op;
    int8_t upTime;
    int8_t downTime;
    uint8_t upType;
    uint8_t downType;
    bool expected;
};

TEST_F(LogicSwitchTest, ProportionalOutputTest)
{
    // Either of two things makes the output proportional: a proportional input without a condition
    // that reaches it through no operator, AND or OR, or a ramp with a positive time. XOR and a
    // comparison reduce the value to on or off, and a delay or a negative time adds no values in
    // between.
    const ProportionalCase cases[] = {
        {"plain A", true, 2, false, 1, 0, 0, 0, 0, 0, true},
        {"A into OR", true, 2, false, 1, 2, 0, 0, 0, 0, true},
        {"A into XOR", true, 2, false, 1, 4, 0, 0, 0, 0, false},
        {"A compared", true, 1, false, 1, 0, 0, 0, 0, 0, false},
        {"A on/off", false, 2, false, 1, 0, 0, 0, 0, 0, false},
        {"B into AND", false, 1, true, 2, 1, 0, 0, 0, 0, true},
        {"rising ramp", false, 1, false, 1, 4, 1, 0, 0, 0, true},
        {"rising delay", false, 1, false, 1, 4, 1, 0, 1, 0, false},
        {"falling ramp", false, 1, false, 1, 4, 0, 3, 1, 0, true},
        {"falling delay", false, 1, false, 1, 4, 0, 3, 0, 1, false},
        {"negative time", false, 1, false, 1, 4, -5, -5, 0, 0, false},
    };
    for (const ProportionalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh switch for each case, because the flags only ever add a proportional input and
        // never take one away.
        LogicSwitch s;
        if (c.proportionalA) {
            useProportional(s.switch1, 0);
        }
        if (c.proportionalB) {
            useProportional(s.switch2, 1);
        }
        s.setConditions(c.conditionA, c.conditionB);
        s.logicOperator = c.op;
        s.upTime = c.upTime;
        s.downTime = c.downTime;
        s.setChangeTypes(c.upType, c.downType);
        EXPECT_EQ(s.hasProportionalOutput(), c.expected);
    }
}

TEST(LogicOperatorText, AppendsTheTextOfEachOperator)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""},        {1, " AND "}, {2, " OR "},
        {3, " Multi "}, {4, " XOR "}, {5, " A\U0001F82D B\U0001F82F "},
        {6, " A>B "},   {7, " A<B "}, {8, " A=B "},
        {9, ""},        {-1, ""},
    };
    for (const auto& [op, expected] : cases) {
        // The text starts with L1 to show that the operator is appended and does not replace what
        // is there. Unknown operators must leave the text as it was.
        String text(64);
        text.assign("L1");
        appendLogicOperatorText(op, text);
        EXPECT_EQ(std::string(text.c_str()), std::string("L1") + expected) << "operator " << op;
    }
}

} // namespace
