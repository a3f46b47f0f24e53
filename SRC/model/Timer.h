#pragma once

#include "model/FixedString.h"
#include "model/SwitchItem.h"

#include <cstdint>

// One timer of the model: a stopwatch or count-down started by a switch.
// Holds a String, so it keeps natural alignment.
class Timer
{
public:
    static constexpr int MaxTimers = 10;
    static constexpr int MaxLaps = 40;

    enum StateBit : uint8_t
    {
        StateResetTypeMask = 0x03,
        StateVibrationMask = 0x0C,
        StateRunning = 0x10,
        StateSwitchSeenOn = 0x20,
        StateSecondChanged = 0x40,
    };

    FixedString<46> label;
    int16_t id = 0;
    int32_t initTime = 0; // ms
    int32_t destTime = 0; // ms
    uint8_t types = 0;    // bits 0-3 timer type, bits 4-7 report type
    SwitchItem startSwitch{false, false};
    SwitchItem resetSwitch{false, false};
    uint8_t state = StateSwitchSeenOn;
    int32_t currentTime = 0; // ms
    uint16_t laps[MaxLaps] = {};
    int8_t lapCount = -1;
    int8_t binding = 0;
};
