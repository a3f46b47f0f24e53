#include "model/record/LogicSwitch.h"
#include "model/record/Model.h"
#include "model/telemetry/TelemetryControlRuntime.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int16_t On = SwitchItem::ValueMax;
constexpr int16_t Off = SwitchItem::ValueMin;
constexpr int64_t FullTravel = 8000;
constexpr int32_t MsPerTenth = 100;

int16_t onWhen(bool on)
{
    return on ? On : Off;
}

// v < X (below) or v > X (above) with the dead band; inside the band the
// previous result decides.
int16_t compareWithBand(int32_t v, int32_t x, bool above, int16_t previous)
{
    const int32_t d = deadband(v - x, LogicSwitch::ConditionBand);
    if (d == 0) {
        return onWhen(previous > 0);
    }
    return onWhen(above ? d > 0 : d < 0);
}

int16_t applyCondition(uint8_t condition, int32_t v, int32_t x, int16_t previous)
{
    switch (condition) {
    case LogicSwitch::ConditionBelow:
        return compareWithBand(v, x, false, previous);
    case LogicSwitch::ConditionAbove:
        return compareWithBand(v, x, true, previous);
    case LogicSwitch::ConditionAbsBelow:
        return compareWithBand(std::abs(v), x, false, previous);
    case LogicSwitch::ConditionAbsAbove:
        return compareWithBand(std::abs(v), x, true, previous);
    case LogicSwitch::ConditionEqual:
        return onWhen(v == x);
    case LogicSwitch::ConditionNear:
        return onWhen(std::abs(v - x) <= LogicSwitch::ConditionBand);
    default:
        return static_cast<int16_t>(constrainInt(v, Off, On));
    }
}

// The input's value, through its condition when it is proportional.
int16_t readInput(SwitchItem& input, uint8_t condition, int16_t compareValue, int16_t previous)
{
    const int16_t v = input.value();
    if (!input.hasFlag(SwitchItem::FlagProportional)) {
        return v;
    }
    return applyCondition(condition, v, compareValue, previous);
}

// Ramp step for elapsedMs when the full travel takes periodMs; at least 1.
int64_t rampStep(int32_t elapsedMs, int32_t periodMs)
{
    return std::max<int64_t>(1, static_cast<int64_t>(elapsedMs) * FullTravel / periodMs);
}

} // namespace

void LogicSwitch::update(int32_t elapsedMs)
{
    if (!isEnabled()) {
        newValue = 0;
        return;
    }
    const int16_t previousA = input1;
    const int16_t previousB = input2;
    input1 = readInput(switch1, conditionA(), value1, previousA);
    input2 = readInput(switch2, conditionB(), value2, previousB);
    const int16_t result = combine(input1, input2, previousA, previousB);

    const int16_t published = output;
    newValue = result;
    if (published < result) {
        newValue = shapeRising(published, result, elapsedMs);
    } else if (published > result) {
        newValue = shapeFalling(published, result, elapsedMs);
    } else {
        delayTime = 0;
    }
}

int16_t LogicSwitch::combine(int16_t a, int16_t b, int16_t previousA, int16_t previousB)
{
    switch (logicOperator) {
    case OperatorAnd:
        return std::min(a, b);
    case OperatorOr:
        return std::max(a, b);
    case OperatorMulti:
        if (a > 0 && b > 0) {
            return On;
        }
        return a < 0 && b < 0 ? Off : 0;
    case OperatorXor:
        return onWhen((a > 0) != (b > 0));
    case OperatorFlipFlop:
        if (state & StateLatched) {
            if (b > 0 && previousB <= 0) {
                state &= static_cast<uint8_t>(~StateLatched);
            }
        } else if (a > 0 && previousA <= 0) {
            state |= StateLatched;
        }
        return onWhen((state & StateLatched) != 0);
    case OperatorGreater:
        return onWhen(a > b);
    case OperatorLess:
        return onWhen(a < b);
    case OperatorEqual:
        return onWhen(a == b);
    default:
        return a;
    }
}

int16_t LogicSwitch::shapeRising(int16_t from, int16_t to, int32_t elapsedMs)
{
    if (upTime < 1) {
        delayTime = 0;
        return to;
    }
    const int32_t period = upTime * MsPerTenth;
    switch (upType()) {
    case ChangeRamp:
        return static_cast<int16_t>(std::min<int64_t>(to, from + rampStep(elapsedMs, period)));
    case ChangeDelay:
        return delayed(from, to, period, elapsedMs);
    default:
        return to;
    }
}

int16_t LogicSwitch::shapeFalling(int16_t from, int16_t to, int32_t elapsedMs)
{
    if (downTime <= 0) {
        delayTime = 0;
        return to;
    }
    const int32_t period = downTime * MsPerTenth;
    switch (downType()) {
    case ChangeRamp:
        return static_cast<int16_t>(std::max<int64_t>(to, from - rampStep(elapsedMs, period)));
    case ChangeDelay:
        return delayed(from, to, period, elapsedMs);
    default:
        return to;
    }
}

// Holds `from` until periodMs have accumulated, then lets `to` pass. The
// accumulated time saturates instead of wrapping on a very long tick.
int16_t LogicSwitch::delayed(int16_t from, int16_t to, int32_t periodMs, int32_t elapsedMs)
{
    if (delayTime >= periodMs) {
        delayTime = static_cast<int16_t>(delayTime - periodMs);
        return to;
    }
    delayTime = static_cast<int16_t>(
        std::clamp<int64_t>(static_cast<int64_t>(delayTime) + elapsedMs, INT16_MIN, INT16_MAX));
    return from;
}

LogicSwitch* Model::logicSwitch(int index)
{
    if (index < 0 || index >= logicSwitches.count()) {
        return nullptr;
    }
    return &logicSwitches[static_cast<uint16_t>(index)];
}

int Model::updateLogicSwitches(int32_t elapsedMs, TelemetryControlInputs& telemetryInputs)
{
    if (!isLocked()) {
        return 0;
    }
    for (uint16_t i = 0; i < telemetryControls.count(); ++i) {
        telemetryControlValue(telemetryControls[i], telemetryInputs, elapsedMs);
    }
    for (uint16_t i = 0; i < logicSwitches.count(); ++i) {
        LogicSwitch& item = logicSwitches[i];
        item.update(elapsedMs);
        item.output = item.newValue;
    }
    return logicSwitches.count();
}
