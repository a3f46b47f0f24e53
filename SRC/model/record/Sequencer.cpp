/*
 * Edits two time-ordered point lists and turns an elapsed time into an output by interpolating
 * between their points. The public methods bind list A or B to a small view struct and pass it to
 * one shared helper, so both lists follow the same rules. Interpolation, end times and
 * nearest-point searches rely on the order that insertion keeps, or on the first count entries
 * being the used ones.
 */
#include "model/record/Sequencer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// One point list of a sequencer: its count and its time and value arrays.
struct PointList
{
    // A reference, so a PointList passed by value still changes the sequencer's own count.
    uint8_t& count;
    uint16_t* times;
    int8_t* values;
};

struct ConstPointList
{
    uint8_t count;
    const uint16_t* times;
    const int8_t* values;
};

// Finds the first slot whose time is not earlier, then opens a gap there. With times 10 and 30,
// inserting 20 stops at slot 1 and moves 30 to slot 2.
void insertInto(PointList list, uint16_t time, int8_t value)
{
    if (list.count >= Sequencer::MaxPoints || time > Sequencer::MaxTime) {
        return;
    }
    int at = 0;
    while (at < list.count && list.times[at] < time) {
        ++at;
    }
    if (at < list.count && list.times[at] == time) {
        return;
    }
    // Runs from the end down, since moving upwards would overwrite entries not yet copied.
    for (int i = list.count; i > at; --i) {
        list.times[i] = list.times[i - 1];
        list.values[i] = list.values[i - 1];
    }
    list.times[at] = time;
    list.values[at] = value;
    ++list.count;
}

void removeFrom(PointList list, int index)
{
    if (index < 0 || index >= list.count) {
        return;
    }
    for (int i = index; i + 1 < list.count; ++i) {
        list.times[i] = list.times[i + 1];
        list.values[i] = list.values[i + 1];
    }
    // The count drops first, so it then indexes the freed last slot, which is zeroed.
    --list.count;
    list.times[list.count] = 0;
    list.values[list.count] = 0;
}

int32_t endOf(ConstPointList list)
{
    return list.count > 0 ? list.times[list.count - 1] * Sequencer::MsPerTime : 0;
}

// Linear interpolation over the segments (0 ms, 0 %) -> point 1 -> point 2
// ...; past the last point (or before 0) the last value. The product of a
// time span and a value step needs 64 bits.
int16_t interpolate(ConstPointList list, int32_t elapsed)
{
    if (list.count == 0) {
        return 0;
    }
    int64_t startTime = 0;
    int64_t startValue = 0;
    for (int k = 0; k < list.count; ++k) {
        const int64_t endTime = static_cast<int64_t>(list.times[k]) * Sequencer::MsPerTime;
        const int64_t endValue = list.values[k];
        if (startTime <= elapsed && elapsed <= endTime) {
            // Reached when the first point has time 0 and elapsed is 0; the point's value replaces
            // the implicit 0 % and the division by a zero span is avoided.
            if (endTime == startTime) {
                return static_cast<int16_t>(endValue * Sequencer::UnitsPerPercent);
            }
            // Multiplies before dividing to keep precision: from the origin to 50 % at 1000 ms,
            // 500 ms gives 500 * 50 * 40 / 1000 = 1000.
            const int64_t step = (elapsed - startTime) * (endValue - startValue) *
                                 Sequencer::UnitsPerPercent / (endTime - startTime);
            return static_cast<int16_t>(startValue * Sequencer::UnitsPerPercent + step);
        }
        startTime = endTime;
        startValue = endValue;
    }
    return static_cast<int16_t>(startValue * Sequencer::UnitsPerPercent);
}

// Index of the point whose time is nearest to `time` (the first of equal
// distances); -1 for an empty list.
int nearestIn(ConstPointList list, int32_t time)
{
    int best = -1;
    int32_t bestDistance = 0;
    for (int i = 0; i < list.count; ++i) {
        const int32_t distance = std::abs(time - static_cast<int32_t>(list.times[i]));
        // The strict comparison keeps the earlier point on a tie: for times 10 and 20, a search
        // for 15 returns index 0.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

void Sequencer::insertPoint(uint16_t time, int8_t value)
{
    insertInto({countA, timesA, valuesA}, time, value);
}

void Sequencer::insertPointB(uint16_t time, int8_t value)
{
    insertInto({countB, timesB, valuesB}, time, value);
}

void Sequencer::removePoint(int index)
{
    removeFrom({countA, timesA, valuesA}, index);
}

void Sequencer::removePointB(int index)
{
    removeFrom({countB, timesB, valuesB}, index);
}

int32_t Sequencer::endA() const
{
    return endOf({countA, timesA, valuesA});
}

int32_t Sequencer::endB() const
{
    return endOf({countB, timesB, valuesB});
}

// Without the asymmetric flag both directions read list A, so elapsed alone decides the output.
int16_t Sequencer::outputValue(const SequencerRuntime& live) const
{
    if (hasFlag(FlagAsymmetric) && !live.has(SequencerRuntime::Forward)) {
        return interpolate({countB, timesB, valuesB}, live.elapsed);
    }
    return interpolate({countA, timesA, valuesA}, live.elapsed);
}

int Sequencer::nearestPointIndex(int32_t time) const
{
    return nearestIn({countA, timesA, valuesA}, time);
}

int Sequencer::nearestPointIndexSecond(int32_t time) const
{
    return nearestIn({countB, timesB, valuesB}, time);
}

void Sequencer::setFlag(uint8_t flag, bool on)
{
    flags = static_cast<uint8_t>(on ? (flags | flag) : (flags & ~flag));
}

void Sequencer::setRestPosition(SequencerRuntime& live) const
{
    // With Forward cleared, outputValue() reads list B, and elapsed at its end gives the last
    // value. Other sequencers keep their state untouched.
    if (hasFlag(FlagAsymmetric) && countB > 0) {
        live.elapsed = endB();
        live.set(SequencerRuntime::Forward | SequencerRuntime::Moving, false);
    }
}
