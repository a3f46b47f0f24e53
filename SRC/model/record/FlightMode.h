#pragma once

#include "model/record/FixedString.h"
#include "model/record/FixedVector.h"
#include "model/record/FreeMix.h"
#include "model/record/FunctionSpec.h"
#include "model/record/RecordDefaults.h"
#include "model/record/TelemetryControl.h"
#include "model/tick/SnapRoll.h"

#include <cstdint>

// One of the six digital trims of a flight mode.
#pragma pack(push, 1)
struct DigitalTrim
{
    static constexpr int Count = 6;
    static constexpr uint8_t GroupMask = 0x07; // bits 0-2
    static constexpr uint8_t ModeMask = 0x38;  // bits 3-5
    static constexpr int ModeShift = 3;

    int16_t functionId = 0; // 0 = not assigned
    int8_t value = 0;
    int8_t stored = 0;
    uint8_t step = 2;
    uint8_t maxPos = 100;
    uint8_t maxNeg = 100;
    uint8_t bits = 0;

    // Operations (Trims.cpp).
    // `value`, or 0 when no function is assigned.
    int8_t currentValue() const;
    // Contribution on the control scale: (value + stored), negated when
    // reversed, times the travel of its side / 5.
    int16_t output(bool reversed) const;
    // One step by TrimStepType; another type changes nothing and answers
    // `value` as an unsigned byte.
    int stepUp(int type);
    int stepDown(int type);
    // One unit up / down within -100..100 (autotrim).
    int8_t increment();
    int8_t decrement();
    // Moves `value` into `stored` as far as -100..100 allow.
    void store();
    int group() const { return bits & GroupMask; }
    int mode() const { return (bits & ModeMask) >> ModeShift; }
};
#pragma pack(pop)
static_assert(sizeof(DigitalTrim) == 8);

// The helicopter's throttle-limit settings, in the storage of the aircraft's
// brake mix.
#pragma pack(push, 1)
struct ThrottleLimitSettings
{
    uint8_t rangePos;
    uint8_t rangeNeg;
    uint8_t delayPos;
    uint8_t delayNeg;
    int8_t expo;
};
#pragma pack(pop)

// One flight mode: a complete set of flight settings with its function
// specs, free-mix values and displayed items. Copies copy every field and
// the lists' contents; each record keeps its own fixed list storage. Holds a
// String, so it keeps natural alignment.
class FlightMode
{
public:
    static constexpr int MaxModes = 10;
    static constexpr int AudioSize = 15;
    static constexpr int GyroValues = 9;
    static constexpr int GovernorValues = 3;
    // Positions of the butterfly tuning rates in brakeAdjust.
    enum BrakeAdjustRate : int
    {
        BrakeAdjustDifferential = 0,
        BrakeAdjustAilerons = 1,
        BrakeAdjustFlaps = 2,
        BrakeAdjustElevator = 3,
        BrakeAdjustRates = 4,
    };

    FlightMode();

    int16_t id = 0; // 0 = no id yet
    FixedString<46> label;
    int16_t delay = 0; // tenths of a second, 0..100
    SwitchItem modeSwitch = clearedSwitch(SwitchDefaults::NoVoice);
    char audio[AudioSize] = {};
    FixedVector<FunctionSpec, FunctionSpec::MaxSpecs> functionSpecs;
    FixedVector<FunctionMix, FreeMix::MaxMixes> mixValues;
    FixedVector<TimerTelemList, TimerTelemList::MaxItems> displayedItems;
    DigitalTrim digitalTrims[DigitalTrim::Count];
    SwitchItem trimControl5 = clearedSwitch(SwitchDefaults::Proportional);
    SwitchItem trimControl6 = clearedSwitch(SwitchDefaults::Proportional);
    int8_t aileronDiffPos[4] = {100, 100, 100, 100};
    int8_t aileronDiffNeg[4] = {100, 100, 100, 100};
    int8_t aileronDiffValue = 0;
    SwitchItem aileronDiffSwitch = clearedSwitch(SwitchDefaults::ProportionalHalfRangeNoVoice);
    // Aircraft: brake mix; helicopter: throttle limit.
    union {
        int16_t brakeMix[12];
        ThrottleLimitSettings throttleLimit;
    } typeBlock = {};
    // Aircraft airbrake switch, helicopter throttle-limit switch.
    SwitchItem brakeSwitch = clearedSwitch(SwitchDefaults::ProportionalHalfRangeNoVoice);
    uint8_t brakeDelayPos = 0;
    uint8_t brakeDelayNeg = 0;
    uint8_t brakeOffset = 0;
    int8_t brakeDiff[4] = {};
    uint8_t brakeSmooth = 0;
    Curve brakeElevatorCurve;
    SwitchItem brakeAdjustSwitch = clearedSwitch(SwitchDefaults::ProportionalHalfRangeNoVoice);
    int8_t brakeAdjust[BrakeAdjustRates] = {};
    SnapRoll snapRoll;
    SwitchItem gyro[GyroValues];
    SwitchItem governor[GovernorValues];
    int8_t vTailDeltaAilevator[8] = {50, 50, 50, 50, 50, 50, 50, 50};
};
