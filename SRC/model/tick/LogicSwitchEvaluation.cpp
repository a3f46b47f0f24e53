/*
 * Evaluates the logic switches once per tick. Model::updateLogicSwitches refreshes the telemetry
 * controls and then runs LogicSwitch::update on each switch, which reads two inputs, combines them
 * and shapes the change with a ramp or delay. The state between ticks (inputs, latch, delay time,
 * output) lives in LogicSwitchRuntime. Each result is published before the next switch runs, so
 * index order matters.
 */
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
    // Keeping the previous result inside the band stops the switch from flickering when the value
    // hovers around X.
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
    // Without a known condition the value itself passes, limited to the switch range, so the input
    // stays proportional.
    default:
        return static_cast<int16_t>(constrainInt(v, Off, On));
    }
}

// The input's value, through its condition when it is proportional.
int16_t readInput(SwitchItem& input, uint8_t condition, int16_t compareValue, int16_t previous)
{
    const int16_t v = input.value();
    // An input that is not proportional skips its condition and compare value altogether.
    if (!input.hasFlag(SwitchItem::FlagProportional)) {
        return v;
    }
    return applyCondition(condition, v, compareValue, previous);
}

// Ramp step for elapsedMs when the full travel takes periodMs; at least 1.
int64_t rampStep(int32_t elapsedMs, int32_t periodMs)
{
    // For 10 ms of a 1000 ms period the step is 10 * 8000 / 1000 = 80. The minimum of 1 keeps slow
    // ramps moving when the division gives 0.
    return std::max<int64_t>(1, static_cast<int64_t>(elapsedMs) * FullTravel / periodMs);
}

// Holds the published output until periodMs have accumulated, then lets `to`
// pass. The accumulated time saturates instead of wrapping on a very long tick.
int16_t delayed(LogicSwitchRuntime& live, int16_t to, int32_t periodMs, int32_t elapsedMs)
{
    // The time is tested before this tick is added: with a period of 500 and ticks of 10 ms, 50
    // calls hold the output and the 51st lets the change pass.
    if (live.delayTime >= periodMs) {
        live.delayTime = static_cast<int16_t>(live.delayTime - periodMs);
        return to;
    }
    live.delayTime = static_cast<int16_t>(std::clamp<int64_t>(
        static_cast<int64_t>(live.delayTime) + elapsedMs, INT16_MIN, INT16_MAX));
    return live.output;
}

} // namespace

void LogicSwitch::update(LogicSwitchRuntime& live, int32_t elapsedMs)
{
    // A disabled switch gives 0, while its inputs and latch keep their last values.
    if (!isEnabled()) {
        live.newValue = 0;
        return;
    }
    // The old inputs must be saved before they are overwritten; the bands and the flip-flop edges
    // depend on them.
    const int16_t previousA = live.input1;
    const int16_t previousB = live.input2;
    live.input1 = readInput(switch1, conditionA(), value1, previousA);
    live.input2 = readInput(switch2, conditionB(), value2, previousB);
    const int16_t result = combine(live, previousA, previousB);

    live.newValue = result;
    // Shaping starts from the published output, not from the previous raw result, so a ramp
    // continues from where it stands.
    if (live.output < result) {
        live.newValue = shapeRising(live, result, elapsedMs);
    } else if (live.output > result) {
        live.newValue = shapeFalling(live, result, elapsedMs);
    } else {
        // Once output and result agree, the delay is cleared, so a change that vanishes before its
        // delay ends starts from zero next time.
        live.delayTime = 0;
    }
}

int16_t LogicSwitch::combine(LogicSwitchRuntime& live, int16_t previousA, int16_t previousB) const
{
    const int16_t a = live.input1;
    const int16_t b = live.input2;
    switch (logicOperator) {
    // With proportional inputs, And gives the smaller value and Or the larger, not just on or off.
    case OperatorAnd:
        return std::min(a, b);
    case OperatorOr:
        return std::max(a, b);
    case OperatorMulti:
        // Both on gives on, both off gives off, and a mixed or centred pair gives the middle value
        // 0.
        if (a > 0 && b > 0) {
            return On;
        }
        return a < 0 && b < 0 ? Off : 0;
    case OperatorXor:
        return onWhen((a > 0) != (b > 0));
    case OperatorFlipFlop:
        // Only rising edges count: A sets the latch and B clears it, and a held input does
        // nothing. If both rise in the same tick, the latch toggles.
        if (live.latched) {
            if (b > 0 && previousB <= 0) {
                live.latched = false;
            }
        } else if (a > 0 && previousA <= 0) {
            live.latched = true;
        }
        return onWhen(live.latched);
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

int16_t LogicSwitch::shapeRising(LogicSwitchRuntime& live, int16_t to, int32_t elapsedMs) const
{
    // No time set means the change passes at once, and any collected delay is dropped.
    if (upTime < 1) {
        live.delayTime = 0;
        return to;
    }
    const int32_t period = upTime * MsPerTenth;
    switch (upType()) {
    case ChangeRamp:
        // The minimum stops the ramp at the target when the last step would pass it.
        return static_cast<int16_t>(
            std::min<int64_t>(to, live.output + rampStep(elapsedMs, period)));
    case ChangeDelay:
        return delayed(live, to, period, elapsedMs);
    default:
        return to;
    }
}

int16_t LogicSwitch::shapeFalling(LogicSwitchRuntime& live, int16_t to, int32_t elapsedMs) const
{
    if (downTime <= 0) {
        live.delayTime = 0;
        return to;
    }
    const int32_t period = downTime * MsPerTenth;
    switch (downType()) {
    case ChangeRamp:
        // The step is subtracted here, so the maximum does the job of stopping at the target.
        return static_cast<int16_t>(
            std::max<int64_t>(to, live.output - rampStep(elapsedMs, period)));
    case ChangeDelay:
        return delayed(live, to, period, elapsedMs);
    default:
        return to;
    }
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
    // Nothing is evaluated unless the model is locked; the count returned is then 0.
    if (!isLocked()) {
        return 0;
    }
    // Telemetry controls go first so that logic switches reading them get this tick's values.
    for (uint16_t i = 0; i < telemetryControls.count(); ++i) {
        telemetryControlValue(telemetryControls[i], runtime.telemetryControls[i], telemetryInputs,
                              elapsedMs);
    }
    for (uint16_t i = 0; i < logicSwitches.count(); ++i) {
        LogicSwitchRuntime& live = runtime.logicSwitches[i];
        logicSwitches[i].update(live, elapsedMs);
        live.output = live.newValue;
    }
    return logicSwitches.count();
}
