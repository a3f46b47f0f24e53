#pragma once

#include "model/record/SwitchItem.h"

#include <cstdint>

// One alarm: compares a telemetry value with a threshold while its switch
// allows and announces it.
#pragma pack(push, 1)
struct AlarmSound
{
    static constexpr int MaxAlarms = 40;
    static constexpr int FileSize = 15;

    // Setup bits.
    static constexpr uint8_t SetupTypeMask = 0x07;   // "SType" 0..4
    static constexpr uint8_t SetupRepeatMask = 0x18; // "Repeat" 0..2
    static constexpr int SetupRepeatShift = 3;
    static constexpr uint8_t SetupGreater = 0x20;
    static constexpr uint8_t SetupThrottleIdle = 0x80;
    static constexpr uint8_t TypeBusSensor = 2;

    // State bits.
    static constexpr uint8_t StateActive = 0x01;
    static constexpr uint8_t StateVoice = 0x02;
    static constexpr uint8_t StatePreflight = 0x08;

    uint32_t sensorId = 0;
    uint8_t sensorParam = 0;
    SwitchItem alarmSwitch;
    char file[FileSize] = {};
    // A blank alarm: "SType" 2, "Repeat" 1.
    uint8_t setup = TypeBusSensor | (1 << SetupRepeatShift);
    uint8_t state = 0;
    uint8_t vibration = 0;
    int32_t threshold = 0;
    uint8_t decimals = 0;

    uint8_t sensorType() const { return setup & SetupTypeMask; }
    uint8_t repeatMode() const { return (setup & SetupRepeatMask) >> SetupRepeatShift; }
    bool hasSetup(uint8_t bit) const { return (setup & bit) != 0; }
    bool hasState(uint8_t bit) const { return (state & bit) != 0; }
    void setSetup(uint8_t bit, bool on)
    {
        setup = static_cast<uint8_t>(on ? setup | bit : setup & ~bit);
    }
    void setState(uint8_t bit, bool on)
    {
        state = static_cast<uint8_t>(on ? state | bit : state & ~bit);
    }
    // The receiver-voltage alarm (sensor 0, parameter 1).
    bool watchesReceiverVoltage() const { return sensorId == 0 && sensorParam == 1; }
};
#pragma pack(pop)
static_assert(sizeof(AlarmSound) == 35);

// What the check of one alarm keeps between rounds, parallel to the model's
// list.
struct AlarmRuntime
{
    // The toast was shown since the condition began; a new alarm counts as
    // shown, so that only entering its range shows it.
    bool shown = true;
    // A pre-flight alarm whose condition has gone: skipped until the next
    // reset of the alarm states.
    bool preflightCleared = false;
    // The value was above the threshold at the last check.
    bool lastAbove = false;
    // 1 once the toast was shown, 0 after the switch was off or a reset.
    uint8_t repeatCount = 0;
};
