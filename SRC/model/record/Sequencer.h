#pragma once

#include "model/record/FixedString.h"
#include "model/record/SwitchItem.h"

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
    static constexpr int8_t MaxValue = 125;   // percent
    static constexpr int32_t UnitsPerPercent = 40;
    static constexpr int32_t MsPerTime = 100;

    enum Flag : uint8_t
    {
        FlagAsymmetric = 0x01,
        FlagCycle = 0x02,
        FlagFinish = 0x04,
        FlagForward = 0x08, // runtime
        FlagMoving = 0x10,  // runtime
        FlagArmed = 0x40,   // runtime
    };

    // Inserts a point into list A (B) keeping the times increasing; ignored
    // when the list is full, time > MaxTime or the time exists already.
    void insertPoint(uint16_t time, int8_t value);
    void insertPointB(uint16_t time, int8_t value);
    // Removes point `index` of list A (B); ignored for a bad index.
    void removePoint(int index);
    void removePointB(int index);

    // The output at `elapsed` on the active list (B while an asymmetric
    // sequencer returns, else A), interpolated between the implicit point
    // (0 ms, 0 %) and the list's points: control units, up to +-5000.
    int16_t outputValue() const;

    // Index of the point of list A (B) whose time (tenths of a second) is
    // nearest to `time`, the first of equal distances; -1 for an empty list.
    int nearestPointIndex(int32_t time) const;
    int nearestPointIndexSecond(int32_t time) const;

    // One tick with `elapsedMs` since the last: follows the switch through
    // the forward run and the return (see the flags), updates elapsed and
    // output. An unassigned switch holds the sequencer at 0.
    void run(int32_t elapsedMs);

    // After loading: an asymmetric sequencer with points in list B rests at
    // the end of list B, so that its first output is B's last value.
    void setRestPosition();

    bool hasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint8_t flag, bool on);
    // End of list A (B) in ms; 0 for an empty list.
    int32_t endA() const;
    int32_t endB() const;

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

private:
    void runListA(int32_t elapsedMs, bool on, bool cycling);
    void runListABackward(int32_t elapsedMs, bool on, bool cycling);
    void runListB(int32_t elapsedMs, bool on, bool cycling);
    void stop();
    void turn(bool cycling);
    void rearm(bool cycling);
    // Moves elapsed toward `end` and updates the output; true when the end
    // was reached this tick (the movement then stops).
    bool advanceToward(int32_t end, int32_t elapsedMs);
};
