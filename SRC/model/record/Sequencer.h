#pragma once

#include "model/record/FixedString.h"
#include "model/record/SwitchItem.h"

#include <cstdint>

// The working values of one sequencer, kept by the run step
// (ModelRuntime::sequencers, parallel to Model::sequencers).
struct SequencerRuntime
{
    enum State : uint8_t
    {
        Forward = 0x01, // list A is playing, else the return
        Moving = 0x02,  // a run is in progress
        Armed = 0x04,   // the switch came on (or a cycle turned) while at rest
    };

    bool has(uint8_t bit) const { return (state & bit) != 0; }
    void set(uint8_t bit, bool on)
    {
        state = static_cast<uint8_t>(on ? (state | bit) : (state & ~bit));
    }

    uint8_t state = 0;
    int32_t elapsed = 0; // ms
    int16_t output = 0;  // control units
};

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
    };

    // Inserts a point into list A (B) keeping the times increasing; ignored
    // when the list is full, time > MaxTime or the time exists already.
    void insertPoint(uint16_t time, int8_t value);
    void insertPointB(uint16_t time, int8_t value);
    // Removes point `index` of list A (B); ignored for a bad index.
    void removePoint(int index);
    void removePointB(int index);

    // The output at `live.elapsed` on the active list (B while an asymmetric
    // sequencer returns, else A), interpolated between the implicit point
    // (0 ms, 0 %) and the list's points: control units, up to +-5000.
    int16_t outputValue(const SequencerRuntime& live) const;

    // Index of the point of list A (B) whose time (tenths of a second) is
    // nearest to `time`, the first of equal distances; -1 for an empty list.
    int nearestPointIndex(int32_t time) const;
    int nearestPointIndexSecond(int32_t time) const;

    // One tick with `elapsedMs` since the last: follows the switch through
    // the forward run and the return (see SequencerRuntime::State), updates
    // the elapsed time and output of `live`. An unassigned switch holds the
    // sequencer at 0.
    void run(int32_t elapsedMs, SequencerRuntime& live);

    // After a load or a copy: an asymmetric sequencer with points in list B
    // rests at the end of list B, so that its first output is B's last value.
    void setRestPosition(SequencerRuntime& live) const;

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
};
