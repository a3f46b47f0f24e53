/*
 * Tests the sequencer at three levels: editing its two sorted point lists, computing an output for
 * a given elapsed time, and running it tick by tick under a switch. Point times count in units of
 * 100 ms and values in percent, where 100 gives an output of 4000. List A drives the forward run;
 * in asymmetric mode the return plays list B, otherwise it reads list A backwards. The run tests
 * keep their state in the model between calls, so consecutive runs form one timeline.
 */
#include "model/record/Sequencer.h"

#include "model/record/Model.h"
#include "model/support/LogicTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A full run of the fixture's list lasts 1000 ms, so it takes 50 ticks and each one moves the
// output by 4000 / 50 = 80.
constexpr int32_t Tick = 20;

// Only the first count entries are copied, so whatever lies behind them in the array does not
// affect a comparison. The braces select the iterator-range constructor, because pointers do not
// convert to int.
std::vector<int> timesOf(const uint16_t* times, int count)
{
    return {times, times + count};
}

// Widening to int also makes a failed comparison print numbers instead of characters.
std::vector<int> valuesOf(const int8_t* values, int count)
{
    return {values, values + count};
}

TEST(SequencerPoints, InsertKeepsTheTimesIncreasing)
{
    Sequencer s;
    s.insertPoint(30, 10);
    s.insertPoint(10, -20);
    s.insertPoint(20, 125);
    s.insertPoint(0, 5);
    EXPECT_EQ(timesOf(s.timesA, s.countA), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(valuesOf(s.valuesA, s.countA), (std::vector<int>{5, -20, 125, 10}));
    EXPECT_EQ(s.countB, 0);
}

// For a duplicate time the first point wins, so the value stays 1. The time 10000 is refused, and
// so is -1, which arrives as 65535.
TEST(SequencerPoints, InsertIgnoresDuplicatesOverlongTimesAndAFullList)
{
    Sequencer s;
    s.insertPointB(50, 1);
    s.insertPointB(50, 2);
    s.insertPointB(10000, 3);
    s.insertPointB(static_cast<uint16_t>(-1), 4);
    EXPECT_EQ(timesOf(s.timesB, s.countB), (std::vector<int>{50}));
    EXPECT_EQ(valuesOf(s.valuesB, s.countB), (std::vector<int>{1}));

    // The times run from 100 to 115, which fills all 16 places.
    for (int i = 0; i < Sequencer::MaxPoints; ++i) {
        s.insertPoint(static_cast<uint16_t>(100 + i), static_cast<int8_t>(i));
    }
    // This time would sort behind all the others, so a last time that is still 115 shows the point
    // was dropped and did not replace one.
    s.insertPoint(Sequencer::MaxTime, 99);
    EXPECT_EQ(s.countA, Sequencer::MaxPoints);
    EXPECT_EQ(s.timesA[Sequencer::MaxPoints - 1], 115);
}

TEST(SequencerPoints, RemoveClosesTheGapAndIgnoresABadIndex)
{
    Sequencer s;
    s.insertPoint(10, 1);
    s.insertPoint(20, 2);
    s.insertPoint(30, 3);
    // Index 3 is one past the last of three points, so both bad indexes sit just outside the valid
    // range 0 to 2.
    s.removePoint(3);
    s.removePoint(-1);
    EXPECT_EQ(s.countA, 3);
    s.removePoint(1);
    EXPECT_EQ(timesOf(s.timesA, s.countA), (std::vector<int>{10, 30}));
    EXPECT_EQ(valuesOf(s.valuesA, s.countA), (std::vector<int>{1, 3}));
    s.insertPointB(7, 7);
    s.removePointB(0);
    // The second removal meets an empty list and must leave the count at 0 instead of taking it
    // below.
    s.removePointB(0);
    EXPECT_EQ(s.countB, 0);
}

TEST(SequencerPoints, NearestPointPrefersTheFirstOfEqualDistances)
{
    Sequencer s;
    EXPECT_EQ(s.nearestPointIndex(5), -1);
    EXPECT_EQ(s.nearestPointIndexSecond(5), -1);
    s.insertPoint(10, 1);
    s.insertPoint(20, 2);
    s.insertPoint(40, 3);
    // With points at 10, 20 and 40, time 15 is 5 away from two points and 30 is 10 away from two;
    // both give the lower index. One step further, 16 and 31 move on to the next point.
    const int cases[][2] = {{0, 0}, {15, 0}, {16, 1}, {30, 1}, {31, 2}, {999, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(s.nearestPointIndex(c[0]), c[1]) << c[0];
    s.insertPointB(50, 5);
    EXPECT_EQ(s.nearestPointIndexSecond(0), 0);
}

struct OutputCase
{
    const char* name;
    std::vector<std::pair<uint16_t, int8_t>> points;
    int32_t elapsed;
    int16_t expected;
};

TEST(SequencerOutput, InterpolatesBetweenThePoints)
{
    // The first segment starts from value 0 at time 0, so 500 ms into {10, 100} gives half of
    // 4000. Results are cut toward zero: {3, -100} after 1 ms is -4000 / 300 = -13.3, giving -13.
    // An elapsed time past the end, or below zero, gives the value of the last point.
    const OutputCase cases[] = {
        {"empty list", {}, 500, 0},
        {"first segment from 0", {{10, 100}}, 500, 2000},
        {"at the end", {{10, 100}}, 1000, 4000},
        {"past the end", {{10, 100}}, 5000, 4000},
        {"second segment", {{10, 100}, {20, -100}}, 1500, 0},
        {"truncated toward zero", {{3, -100}}, 1, -13},
        {"first point at time 0", {{0, 50}, {10, 100}}, 0, 2000},
        {"largest time and value", {{9999, 125}}, 999899, 4999},
        {"end of the largest", {{9999, 125}}, 999900, 5000},
        {"below zero", {{10, 100}}, -5, 4000},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sequencer is needed for each case because insertPoint adds to the points already
        // present.
        Sequencer s;
        for (const auto& [time, value] : c.points) {
            s.insertPoint(time, value);
        }
        SequencerRuntime live;
        live.elapsed = c.elapsed;
        EXPECT_EQ(s.outputValue(live), c.expected);
    }
}

TEST(SequencerOutput, AsymmetricReturnReadsListB)
{
    Sequencer s;
    s.insertPoint(10, 100);
    s.insertPointB(10, -50);
    SequencerRuntime live;
    live.elapsed = 1000;
    // The Forward bit decides which list is read, but only in asymmetric mode: without the flag,
    // list A is read even when the bit is clear.
    live.state = SequencerRuntime::Forward;
    s.flags = Sequencer::FlagAsymmetric;
    EXPECT_EQ(s.outputValue(live), 4000);
    live.state = 0;
    EXPECT_EQ(s.outputValue(live), -2000);
    s.flags = 0;
    EXPECT_EQ(s.outputValue(live), 4000);
}

class SequencerRunTest : public LogicModelTest
{
protected:
    SequencerRunTest()
    {
        useSwitch(seq().switchItem, 0);
        seq().insertPoint(10, 100); // 0 % -> 100 % in 1 s
    }

    Sequencer& seq() { return model.sequencers[0]; }
    const SequencerRuntime& live() const { return model.runtime.sequencers[0]; }

    // The outputs of `ticks` ticks of 20 ms with the switch as given.
    std::vector<int> run(bool on, int ticks)
    {
        // The switch is set once and the output is recorded after each tick. Nothing is reset
        // here, so a second call carries on from where the first one stopped.
        setSwitch(0, on);
        std::vector<int> outputs;
        for (int i = 0; i < ticks; ++i) {
            model.updateSequencers(Tick);
            outputs.push_back(live().output);
        }
        return outputs;
    }

    // The start value itself is left out, matching run, which records only after a tick: ramp(0,
    // 80, 50) goes from 80 to 4000.
    static std::vector<int> ramp(int from, int step, int count)
    {
        std::vector<int> values;
        for (int i = 1; i <= count; ++i) {
            values.push_back(from + step * i);
        }
        return values;
    }
};

TEST_F(SequencerRunTest, AccessorCoversTheTenSequencers)
{
    EXPECT_EQ(model.sequencer(9), &model.sequencers[9]);
    EXPECT_EQ(model.sequencer(10), nullptr);
    EXPECT_EQ(model.sequencer(-1), nullptr);
}

TEST_F(SequencerRunTest, SymmetricRunsForwardWhileOnAndBackWhenOff)
{
    EXPECT_EQ(run(true, 50), ramp(0, 80, 50));
    EXPECT_EQ(run(true, 3), (std::vector<int>{4000, 4000, 4000}));
    EXPECT_FALSE(live().has(SequencerRuntime::Moving));
    EXPECT_EQ(run(false, 50), ramp(4000, -80, 50));
    EXPECT_EQ(run(false, 2), (std::vector<int>{0, 0}));
}

TEST_F(SequencerRunTest, SwitchOffMidwayReturnsFromWhereItIs)
{
    // 25 ticks are 500 ms, half of the list. Turning round changes only the direction of time, so
    // the output steps back by 80 without a jump.
    run(true, 25);
    EXPECT_EQ(live().output, 2000);
    EXPECT_EQ(run(false, 3), (std::vector<int>{1920, 1840, 1760}));
    EXPECT_EQ(run(true, 2), (std::vector<int>{1840, 1920}));
}

TEST_F(SequencerRunTest, AsymmetricReturnPlaysListBFromItsStart)
{
    seq().flags = Sequencer::FlagAsymmetric;
    // List B also begins from value 0, so the output drops from 4000 to 0 at once, and elapsed
    // counts from 0 again instead of running back.
    seq().insertPointB(5, 0);
    run(true, 60);
    EXPECT_EQ(live().output, 4000);
    EXPECT_EQ(run(false, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(live().elapsed, 2 * Tick);
}

TEST_F(SequencerRunTest, AsymmetricSwitchOffMidwayStartsListB)
{
    seq().flags = Sequencer::FlagAsymmetric;
    seq().insertPointB(10, -100);
    run(true, 25);
    // Each list restarts from its own beginning when the direction changes, so the position of
    // 2000 reached in list A is dropped: list B gives -80 first, and list A later gives 80.
    EXPECT_EQ(run(false, 2), (std::vector<int>{-80, -160}));
    EXPECT_EQ(run(true, 1), (std::vector<int>{80})); // list A again from its start
}

TEST_F(SequencerRunTest, FinishCompletesTheStartedRun)
{
    seq().flags = Sequencer::FlagFinish;
    EXPECT_EQ(run(true, 1), (std::vector<int>{0})); // the first tick sets the direction
    run(true, 25);
    EXPECT_EQ(live().output, 2000);
    // With the switch already off, the remaining 25 ticks still climb to 4000. The following tick
    // only turns the direction, which is why back[0] repeats 4000 before 3920 appears.
    EXPECT_EQ(run(false, 25), ramp(2000, 80, 25));
    const std::vector<int> back = run(false, 60);
    EXPECT_EQ(back[0], 4000);
    EXPECT_EQ(back[1], 3920);
    EXPECT_EQ(back.back(), 0);
}

TEST_F(SequencerRunTest, FinishCompletesTheReturnBeforeRunningForwardAgain)
{
    seq().flags = Sequencer::FlagFinish;
    // One tick sets the direction and 50 run the list. The 26 ticks below are likewise one for the
    // turn and 25 down to 2000.
    run(true, 51);
    EXPECT_EQ(live().output, 4000);
    run(false, 26);
    EXPECT_EQ(live().output, 2000);
    const std::vector<int> outputs = run(true, 40);
    EXPECT_EQ(outputs[0], 1920); // the return goes on
    EXPECT_EQ(outputs[24], 0);
    // The return reaches 0 at index 24 and the forward run starts on the very next tick, so 15
    // ticks are left: 15 * 80 = 1200. Unlike the turn at 4000, this one costs no extra tick.
    EXPECT_EQ(outputs.back(), 1200);
}

TEST_F(SequencerRunTest, CycleAlternatesWhileTheSwitchIsHeld)
{
    seq().flags = Sequencer::FlagCycle;
    const std::vector<int> outputs = run(true, 210);
    std::vector<int> turns; // outputs at which the direction changed
    for (size_t i = 1; i + 1 < outputs.size(); ++i) {
        // The first test catches a direct reversal, where the slopes have opposite signs. The
        // second catches an end value that is held for a tick, where the product would be 0.
        if ((outputs[i] - outputs[i - 1]) * (outputs[i + 1] - outputs[i]) < 0 ||
            (outputs[i] != outputs[i - 1] && outputs[i + 1] == outputs[i])) {
            turns.push_back(outputs[i]);
        }
    }
    // The indexing below needs three entries, so a shorter list has to stop the test here.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], 4000);
    EXPECT_EQ(turns[1], 0);
    EXPECT_EQ(turns[2], 4000);
    // Off: back to 0 and rest.
    const std::vector<int> off = run(false, 60);
    EXPECT_EQ(off.back(), 0);
}

TEST_F(SequencerRunTest, AsymmetricCycleAlternatesBetweenTheLists)
{
    seq().flags = Sequencer::FlagAsymmetric | Sequencer::FlagCycle;
    seq().insertPointB(10, -100);
    const std::vector<int> outputs = run(true, 220);
    std::vector<int> ends;
    for (size_t i = 1; i < outputs.size(); ++i) {
        // Only the arrival at an end value counts, so an end held for several ticks is recorded
        // once. 220 ticks leave room for four runs of 50.
        if ((outputs[i] == 4000 || outputs[i] == -4000) && outputs[i - 1] != outputs[i]) {
            ends.push_back(outputs[i]);
        }
    }
    EXPECT_EQ(ends, (std::vector<int>{4000, -4000, 4000, -4000}));
}

TEST_F(SequencerRunTest, UnassignedSwitchHoldsZero)
{
    run(true, 10);
    seq().switchItem.clear();
    EXPECT_EQ(run(true, 5), (std::vector<int>(5, 0)));
    // The elapsed time is dropped as well, so the run does not resume from its old position.
    EXPECT_EQ(live().elapsed, 0);
}

TEST_F(SequencerRunTest, EmptyListStops)
{
    seq().removePoint(0);
    EXPECT_EQ(run(true, 3), (std::vector<int>(3, 0)));
    EXPECT_FALSE(live().has(SequencerRuntime::Moving));
    EXPECT_EQ(run(false, 3), (std::vector<int>(3, 0)));
}

TEST_F(SequencerRunTest, AsymmetricWithEmptyListAPlaysListBWhenOff)
{
    seq().removePoint(0);
    seq().flags = Sequencer::FlagAsymmetric;
    seq().insertPointB(10, 50);
    EXPECT_EQ(run(true, 2), (std::vector<int>{0, 0}));
    const std::vector<int> off = run(false, 60);
    // List B rises to 50 percent in 1000 ms, which is 2000 / 50 = 40 for each tick. The 60 ticks
    // cover the whole list with some to spare.
    EXPECT_EQ(off[0], 40);
    EXPECT_EQ(off.back(), 2000);
}

TEST_F(SequencerRunTest, AsymmetricWithEmptyListBRunsForwardAgain)
{
    seq().flags = Sequencer::FlagAsymmetric;
    run(true, 50);
    // With no points in list B the output is 0 from the first tick after switching off, instead of
    // sliding down from 4000.
    EXPECT_EQ(run(false, 1), (std::vector<int>{0}));
    EXPECT_EQ(run(false, 1), (std::vector<int>{0}));
}

TEST_F(SequencerRunTest, VeryLongTickEndsTheRun)
{
    setSwitch(0, true);
    // Elapsed must stop at the list's length of 1000 ms instead of taking over the tick length, or
    // the return would have to start far beyond the end. The second huge tick stops at the other
    // end, at 0.
    model.updateSequencers(INT32_MAX);
    EXPECT_EQ(live().output, 4000);
    EXPECT_EQ(live().elapsed, 1000);
    setSwitch(0, false);
    model.updateSequencers(INT32_MAX);
    EXPECT_EQ(live().output, 0);
}

TEST_F(SequencerRunTest, RestPositionIsTheEndOfListB)
{
    seq().flags = Sequencer::FlagAsymmetric;
    seq().insertPointB(20, -30);
    // Setting both bits first shows that restSequencers clears the running state as well as moving
    // the time. The last point of list B at 20 gives 2000 ms, and its value of -30 gives -1200.
    model.runtime.sequencers[0].state = SequencerRuntime::Forward | SequencerRuntime::Moving;
    model.restSequencers();
    EXPECT_EQ(live().elapsed, 2000);
    EXPECT_EQ(live().state, 0);
    EXPECT_EQ(seq().flags, Sequencer::FlagAsymmetric);
    EXPECT_EQ(run(false, 1), (std::vector<int>{-1200}));
}

} // namespace
