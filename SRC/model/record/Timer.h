#pragma once

#include "model/record/FixedString.h"
#include "model/record/SwitchItem.h"
#include "model/sounds/SoundCue.h"

#include <cstdint>

struct DateTime;

// The run state of one timer, parallel to the model's timer list.
struct TimerRuntime
{
    enum Flag : uint8_t
    {
        Running = 0x01,
        SwitchSeenOn = 0x02,
        // The shown second changed: a timer cue may be due.
        SecondChanged = 0x04,
    };

    uint8_t flags = SwitchSeenOn;

    bool has(Flag flag) const { return (flags & flag) != 0; }
    void set(Flag flag, bool on)
    {
        flags = static_cast<uint8_t>(on ? flags | flag : flags & ~flag);
    }
    bool isRunning() const { return has(Running); }
};

// One timer of the model: a stopwatch or count-down started by a switch,
// optionally reset by a second switch, with lap recording and cues at chosen
// seconds. A timer with destTime >= initTime counts up, otherwise down.
// Holds a String, so it keeps natural alignment.
//
// The counting rules are in TimerRuntime.cpp; the model's timer list
// operations and per-tick steps are Model members.
class Timer
{
public:
    static constexpr int MaxTimers = 10;
    static constexpr int MaxLaps = 40;
    static constexpr int32_t MaxTime = 356400000;   // ms, 99 hours
    static constexpr uint16_t MaxLapTenths = 36000; // one hour

    enum TimerType : uint8_t
    {
        TypeStandard = 0,
        TypeFreeRunning = 1,
        TypeLaps = 2,
    };

    enum ResetType : uint8_t
    {
        ResetShort = 0,
        ResetLong = 1,
    };

    enum VibrationMode : uint8_t
    {
        SoundAndVibration = 0,
        SoundOnly = 1,
        VibrationOnly = 2,
    };

    enum StateBit : uint8_t
    {
        StateResetTypeMask = 0x03,
        StateVibrationMask = 0x0C,
    };
    static constexpr int StateVibrationShift = 2;

    // Stores the settings, then restarts from initTime with no laps.
    void set(const String& label, int32_t initTime, int32_t destTime, uint8_t timerType,
             uint8_t reportType, const SwitchItem& startSwitch, uint8_t resetType,
             uint8_t vibration, int8_t binding, const SwitchItem& resetSwitch);
    // currentTime back to initTime, no laps recorded (lapCount -1).
    void restart();

    uint8_t timerType() const { return types & 0x0F; }
    uint8_t reportType() const { return types >> 4; }
    uint8_t resetType() const { return state & StateResetTypeMask; }
    uint8_t vibrationMode() const { return (state & StateVibrationMask) >> StateVibrationShift; }
    bool countsUp() const { return destTime >= initTime; }

    // The reset switch is assigned and on.
    bool resetSwitchOn();

    // Counts one tick of dt ms by the start switch and the logger state;
    // while suspended (model not running) only the switch edges are followed.
    void update(int32_t dt, bool suspended, TimerRuntime& run);

    // The time as hours (at most 99), minutes, seconds and milliseconds (in
    // reserved16; every other field 0): lap `lapIndex` of a lap timer when it
    // is recorded (true), else |currentTime| (false).
    bool toClock(DateTime* clock, int lapIndex) const;

    FixedString<46> label;
    int16_t id = 0;
    int32_t initTime = 0; // ms
    int32_t destTime = 0; // ms
    uint8_t types = 0;    // bits 0-3 timer type, bits 4-7 report type
    SwitchItem startSwitch{false, false};
    SwitchItem resetSwitch{false, false};
    uint8_t state = 0;           // reset type and vibration mode
    int32_t currentTime = 0;     // ms
    uint16_t laps[MaxLaps] = {}; // tenths of a second
    int8_t lapCount = -1;        // -1 before the first start of a lap timer
    int8_t binding = 0;          // 0 all modes, -1 when displayed, n > 0 mode id n

private:
    void recordLap();
    void count(int32_t dt, TimerRuntime& run);
};
