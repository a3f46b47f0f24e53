#pragma once

#include "model/FixedString.h"
#include "model/SwitchItem.h"

#include <cstdint>

// One logical switch: combines two control sources into a control value
// (conditions, operator, rising and falling delay or ramp). Holds a String,
// so it keeps natural alignment.
class LogicSwitch
{
public:
    static constexpr int Count = 24;

    enum StateBit : uint8_t
    {
        StateEnabled = 0x01,
        StateLatched = 0x02, // flip-flop latched
    };

    // Defaults, with the short label "L1".."L24" for the position 0..23.
    explicit LogicSwitch(int position = 0);

    char shortLabel[4];
    FixedString<31> label;
    SwitchItem switch1{true, false};
    SwitchItem switch2{true, false};
    uint8_t conditions = 0x01; // bits 0-3 input A, bits 4-7 input B
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t input1 = 0; // runtime
    int16_t input2 = 0; // runtime
    int32_t logicOperator = 0;
    int8_t upTime = 0;
    int8_t downTime = 0;
    uint8_t changeTypes = 0; // bits 0-3 rising, bits 4-7 falling (0 ramp, 1 delay)
    int16_t delayTime = 0;   // runtime
    int16_t newValue = 0;    // runtime
    int16_t output = 0;      // runtime
    uint8_t state = 0;
};
