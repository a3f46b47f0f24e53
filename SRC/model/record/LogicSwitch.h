#pragma once

#include "model/record/FixedString.h"
#include "model/record/SwitchItem.h"

#include <cstdint>

// The working values of one logical switch, kept by the model processing
// (ModelRuntime::logicSwitches, one per position).
struct LogicSwitchRuntime
{
    int16_t input1 = 0;
    int16_t input2 = 0;
    int16_t delayTime = 0; // ms
    int16_t newValue = 0;
    int16_t output = 0;
    bool latched = false; // flip-flop latched
};

// One logical switch: combines two control sources into a control value
// (conditions, operator, rising and falling delay or ramp). Holds a String,
// so it keeps natural alignment.
//
// Each tick the model calls update() with the switch's LogicSwitchRuntime
// and then publishes newValue as output; SwitchItem sources 0..23 read output.
class LogicSwitch
{
public:
    static constexpr int Count = 24;

    enum StateBit : uint8_t
    {
        StateEnabled = 0x01,
    };

    // Test applied to a proportional input (v value, X comparison value).
    enum Condition : uint8_t
    {
        ConditionBelow = 0,    // v < X, with a dead band
        ConditionAbove = 1,    // v > X, with a dead band
        ConditionNone = 2,     // v itself (codes 7..15 act alike)
        ConditionAbsBelow = 3, // |v| < X
        ConditionAbsAbove = 4, // |v| > X
        ConditionEqual = 5,    // v = X exactly
        ConditionNear = 6,     // |v - X| <= 100
        LastFileCondition = ConditionNear,
    };

    // How inputs A and B are combined; codes above 8 act as OperatorNone.
    enum Operator : int32_t
    {
        OperatorNone = 0, // A
        OperatorAnd = 1,  // min(A, B)
        OperatorOr = 2,   // max(A, B)
        OperatorMulti = 3,
        OperatorXor = 4,
        OperatorFlipFlop = 5, // A rising latches, B rising unlatches
        OperatorGreater = 6,
        OperatorLess = 7,
        OperatorEqual = 8,
        LastOperator = OperatorEqual,
    };

    // Shaping of a rising or falling output change.
    enum ChangeType : uint8_t
    {
        ChangeRamp = 0,
        ChangeDelay = 1,
        LastFileChangeType = ChangeDelay,
    };

    // Band of the comparison conditions, in control units.
    static constexpr int32_t ConditionBand = 100;

    // Defaults, with the short label "L1".."L24" for the position 0..23.
    explicit LogicSwitch(int position = 0);

    // One evaluation with `elapsedMs` since the last: inputs through their
    // conditions, the operator, then the rising or falling change shaped by
    // its ramp or delay. Writes live.newValue (0 when disabled), not output.
    void update(LogicSwitchRuntime& live, int32_t elapsedMs);

    // True when the output is a proportional value rather than on/off: an
    // input passed through unchanged (condition 2) into operator 0, 1 or 2,
    // or a rising or falling ramp with a time of at least one tenth.
    bool hasProportionalOutput() const;

    bool isEnabled() const { return (state & StateEnabled) != 0; }
    uint8_t conditionA() const { return conditions & 0x0F; }
    uint8_t conditionB() const { return conditions >> 4; }
    void setConditions(uint8_t a, uint8_t b);
    uint8_t upType() const { return changeTypes & 0x0F; }
    uint8_t downType() const { return changeTypes >> 4; }
    void setChangeTypes(uint8_t up, uint8_t down);

    char shortLabel[4];
    FixedString<31> label;
    SwitchItem switch1{true, false};
    SwitchItem switch2{true, false};
    uint8_t conditions = 0x01; // bits 0-3 input A, bits 4-7 input B
    int16_t value1 = 0;
    int16_t value2 = 0;
    int32_t logicOperator = 0;
    int8_t upTime = 0;       // tenths of a second
    int8_t downTime = 0;     // tenths of a second
    uint8_t changeTypes = 0; // bits 0-3 rising, bits 4-7 falling (0 ramp, 1 delay)
    uint8_t state = 0;

private:
    int16_t combine(LogicSwitchRuntime& live, int16_t previousA, int16_t previousB) const;
    int16_t shapeRising(LogicSwitchRuntime& live, int16_t to, int32_t elapsedMs) const;
    int16_t shapeFalling(LogicSwitchRuntime& live, int16_t to, int32_t elapsedMs) const;
};

// Appends the text screens show for an operator (" AND ", " OR " ...);
// nothing for operator 0 and codes outside 1..8.
void appendLogicOperatorText(int32_t logicOperator, String& text);
