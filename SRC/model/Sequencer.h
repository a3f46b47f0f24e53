#pragma once

#include "model/FixedString.h"
#include "model/SwitchItem.h"

#include <cstdint>

// One sequencer: plays a timed list of (time, value) points while its switch
// is on and plays it back (or a second list) when the switch goes off. Holds
// a String, so it keeps natural alignment.
class Sequencer
{
public:
    static constexpr int Count = 10;
    static constexpr int MaxPoints = 16;
    static constexpr uint16_t MaxTime = 9999; // tenths of a second

    enum Flag : uint8_t
    {
        FlagAsymmetric = 0x01,
        FlagCycle = 0x02,
        FlagFinish = 0x04,
        FlagForward = 0x08, // runtime
        FlagMoving = 0x10,  // runtime
        FlagArmed = 0x40,   // runtime
    };

    SwitchItem switchItem{false, true};
    FixedString<31> label;
    uint8_t overrideChannel = 0; // 1-based, 0 = none
    uint8_t flags = 0;
    uint8_t countA = 0;
    uint16_t timesA[MaxPoints] = {};
    int8_t valuesA[MaxPoints] = {};
    uint8_t countB = 0;
    uint16_t timesB[MaxPoints] = {};
    int8_t valuesB[MaxPoints] = {};
    int32_t elapsed = 0; // runtime, ms
    int16_t output = 0;  // runtime
};
