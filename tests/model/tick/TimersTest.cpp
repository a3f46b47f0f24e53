/*
 * Tests the model's timers from the start switch to the sound cue and the model file. The fixture
 * feeds logical switch values to the model and advances time by explicit steps, so no real clock
 * is involved. A step reads the switches, may start the logger, counts each running timer and
 * flags a changed second, which the cue lookup then consumes. Counting needs an open ModelEdit and
 * the running state, and a start switch acts only on a change from off to on. The file tests at
 * the end load and write timers as JSON.
 */
#include "model/files/SoundCueFiles.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logical switches 0..3 stand in for the start and reset switches.
class Sources : public SwitchSources
{
public:
    // Indexes outside 0..3 answer false and leave the value alone.
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        if (index < 0 || index >= 4) {
            return false;
        }
        *value = outputs[index];
        return true;
    }
    // All switches start off. On is +4000 and off is -4000.
    int32_t outputs[4] = {-4000, -4000, -4000, -4000};
};

constexpr int StartSwitch = 0;
constexpr int ResetSwitch = 1;
// Milliseconds per step, so 50 steps make one second.
constexpr int Tick = 20;

SwitchItem logicSwitch(int index)
{
    SwitchItem item;
    item.assign(0, static_cast<int8_t>(index), false, false, true, false, 0, true);
    return item;
}

// The switch sources and the logger state are global, so the fixture sets them before each test
// and puts them back afterwards.
class TimersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSwitchSources(&sources);
        setLoggerState(LoggerStopped);
        // Timers count in this run state only; some tests change it to check that.
        model.runtime.runState = Model::RunRunning;
    }
    void TearDown() override
    {
        // The registered object is a member of the fixture and dies with it, so the global pointer
        // must be cleared first.
        setSwitchSources(nullptr);
        setLoggerState(LoggerStopped);
    }

    // Appends a timer (id 1 + the largest) and answers it.
    Timer& addTimer(int32_t init, int32_t dest, uint8_t type, uint8_t report = 0,
                    bool withSwitch = true, int8_t binding = 0, uint8_t resetType = 0,
                    bool withReset = false)
    {
        Timer timer;
        timer.set(String("T"), init, dest, type, report,
                  withSwitch ? logicSwitch(StartSwitch) : SwitchItem(), resetType,
                  Timer::SoundAndVibration, binding,
                  withReset ? logicSwitch(ResetSwitch) : SwitchItem());
        EXPECT_EQ(model.addTimer(timer), 0);
        // Refers to the element inside the model, not to the local timer. Tests keep such
        // references while they append more timers, so the elements must stay in place.
        return model.timers[static_cast<uint16_t>(model.timers.count() - 1)];
    }

    // The run state of a timer of the model.
    TimerRuntime& runOf(const Timer& timer)
    {
        // The run state has the same index as its timer. The search compares addresses, so a copy
        // of a timer is not found.
        for (uint16_t i = 0; i < model.timers.count(); ++i) {
            if (&model.timers[i] == &timer) {
                return model.runtime.timers[i];
            }
        }
        ADD_FAILURE() << "not a timer of the model";
        return model.runtime.timers[0];
    }

    void setSwitch(int index, bool on) { sources.outputs[index] = on ? 4000 : -4000; }

    // One locked timer step.
    void step(int32_t ms = Tick)
    {
        // The edit must stay open during the call, because updateTimers counts nothing without it.
        const ModelEdit edit(model);
        model.updateTimers(ms);
    }

    // The due timer cue, read in an edit.
    const SoundCue* pendingCue(uint8_t* mode)
    {
        const ModelEdit edit(model);
        return model.pendingTimerSound(mode);
    }

    // Steps `count` ticks; answers the tick numbers (1-based) after which the
    // timer's whole-second flag was set, clearing it each time.
    std::vector<int> stepCollectingSeconds(Timer& timer, int count)
    {
        std::vector<int> flagged;
        for (int i = 1; i <= count; ++i) {
            step();
            if (runOf(timer).has(TimerRuntime::SecondChanged)) {
                flagged.push_back(i);
                // The flag stays set until somebody clears it; without this line every later step
                // would be collected as well.
                runOf(timer).set(TimerRuntime::SecondChanged, false);
            }
        }
        return flagged;
    }

    // The switch goes off for a tick and on again (a switch-on edge).
    void switchEdge()
    {
        // Takes two steps. A stopped timer counts only the second one, while a timer that is
        // already running counts both.
        setSwitch(StartSwitch, false);
        step();
        setSwitch(StartSwitch, true);
        step();
    }

    Sources sources;
    Model model;
};

TEST_F(TimersTest, StandardTimerRunsWhileItsSwitchIsOn)
{
    Timer& timer = addTimer(0, 0, Timer::TypeStandard);
    setSwitch(StartSwitch, false);
    // One step with the switch off is needed, as a switch that is on at the first step does not
    // count as an edge.
    step();
    setSwitch(StartSwitch, true);

    // 100 steps of 20 ms are 2000 ms, with full seconds after steps 50 and 100.
    EXPECT_EQ(stepCollectingSeconds(timer, 100), (std::vector<int>{50, 100}));
    EXPECT_EQ(timer.currentTime, 2000);
    // The fixture stopped the logger, so the switch edge started it.
    EXPECT_EQ(loggerState(), LoggerStarted);

    setSwitch(StartSwitch, false);
    stepCollectingSeconds(timer, 10);
    EXPECT_EQ(timer.currentTime, 2000);
    EXPECT_FALSE(runOf(timer).isRunning());

    setSwitch(StartSwitch, true);
    stepCollectingSeconds(timer, 5);
    // Switching off only pauses: the timer goes on from 2000 and adds 5 * 20.
    EXPECT_EQ(timer.currentTime, 2100);
}

TEST_F(TimersTest, SwitchAlreadyOnAtStartNeedsAFreshEdge)
{
    Timer& timer = addTimer(0, 0, Timer::TypeStandard);
    // The logger already runs, so the missing edge is the only thing that holds the timer back.
    setLoggerState(LoggerStarted);
    setSwitch(StartSwitch, true);
    stepCollectingSeconds(timer, 10);
    EXPECT_EQ(timer.currentTime, 0);

    switchEdge();
    EXPECT_EQ(timer.currentTime, Tick);
}

TEST_F(TimersTest, FreeRunningTimerKeepsCountingUntilTheLoggerStops)
{
    Timer& timer = addTimer(0, 0, Timer::TypeFreeRunning);
    switchEdge();
    setSwitch(StartSwitch, false);
    stepCollectingSeconds(timer, 9);
    // One step from the switch edge and nine with the switch off.
    EXPECT_EQ(timer.currentTime, 10 * Tick);

    setLoggerState(LoggerStopped);
    stepCollectingSeconds(timer, 5);
    EXPECT_EQ(timer.currentTime, 10 * Tick);
    EXPECT_FALSE(runOf(timer).isRunning());
}

// Without a switch the logger alone decides. The destination lies below the start value, so the
// timer counts down.
TEST_F(TimersTest, TimerWithoutSwitchRunsWhileTheLoggerIsStarted)
{
    Timer& timer = addTimer(5000, 0, Timer::TypeStandard, 0, false);
    step();
    EXPECT_EQ(timer.currentTime, 5000);
    setLoggerState(LoggerStarted);
    stepCollectingSeconds(timer, 3);
    EXPECT_EQ(timer.currentTime, 5000 - 3 * Tick);
}

TEST_F(TimersTest, LapTimerRecordsLapsAndRestarts)
{
    Timer& timer = addTimer(0, 0, Timer::TypeLaps);
    switchEdge();
    // The first edge only starts the timer; a lap is recorded from the second edge on.
    EXPECT_EQ(timer.lapCount, 0);
    EXPECT_EQ(timer.currentTime, Tick);

    setSwitch(StartSwitch, false);
    // One long step with the switch off. It counts in full, as a lap timer runs on between edges,
    // and brings the lap to exactly 12300 ms.
    step(12300 - Tick);
    EXPECT_EQ(timer.currentTime, 12300);
    setSwitch(StartSwitch, true);
    step();
    EXPECT_EQ(timer.lapCount, 1);
    // Laps are stored in tenths of a second, 12300 ms as 123. The step with the edge already
    // belongs to the next lap, so the time restarts at 20.
    EXPECT_EQ(timer.laps[0], 123);
    EXPECT_EQ(timer.currentTime, Tick);

    // One lap is recorded already, so this fills the remaining places.
    for (int lap = 1; lap < Timer::MaxLaps; ++lap) {
        switchEdge();
    }
    EXPECT_EQ(timer.lapCount, Timer::MaxLaps);
    const int32_t before = timer.currentTime;
    switchEdge();
    EXPECT_EQ(timer.lapCount, Timer::MaxLaps);
    // With the list full, an edge neither records nor restarts, and the time grows by both steps.
    EXPECT_EQ(timer.currentTime, before + 2 * Tick);
}

TEST_F(TimersTest, LongLapIsRecordedAsOneHour)
{
    Timer& timer = addTimer(0, 0, Timer::TypeLaps);
    switchEdge();
    setSwitch(StartSwitch, false);
    // With the steps around it the lap lasts 20 + 3600000 + 20 ms, just over an hour, and is
    // stored as the largest lap value.
    step(3600000);
    switchEdge();
    EXPECT_EQ(timer.laps[0], Timer::MaxLapTenths);
}

TEST_F(TimersTest, CountDownPlaysTheCueBeforeTheDestination)
{
    // Report type 1 takes its cues from this list. The configuration is shared by the whole
    // program, so the test puts the profile back and empties the list at the end.
    Config::CueList& cues = appConfig().timerB1;
    const int32_t profile = appConfig().soundProfile;
    appConfig().soundProfile = 2;
    cues.clear();
    SoundCue tenBefore;
    tenBefore.cueType = SoundCue::TypeBeep;
    // A negative key counts seconds before the destination, a positive one seconds elapsed.
    tenBefore.key = -10;
    cues.append(tenBefore);
    cues.sort();

    Timer& timer = addTimer(60000, 0, Timer::TypeStandard, 1);
    // The vibration mode sits in the state byte from bit 2 up.
    timer.state = static_cast<uint8_t>(timer.state | (Timer::VibrationOnly << 2));
    setSwitch(StartSwitch, false);
    step();
    setSwitch(StartSwitch, true);
    std::vector<int32_t> dueAt;
    for (int i = 0; i < 3000; ++i) {
        step();
        uint8_t mode = 255;
        const SoundCue* cue = pendingCue(&mode);
        if (cue) {
            EXPECT_EQ(int{cue->key}, -10);
            EXPECT_EQ(mode, Timer::VibrationOnly);
            dueAt.push_back(timer.currentTime);
        }
    }
    // The second changes when the time first drops below 10000, which is at 9980. The cue is due
    // once, because asking for it clears the flag.
    EXPECT_EQ(dueAt, (std::vector<int32_t>{9980}));
    appConfig().soundProfile = profile;
    cues.clear();
}

TEST_F(TimersTest, CueOfElapsedSecondsAndTheDefaultCountDown)
{
    // Report type 2 uses this second list.
    Config::CueList& cues = appConfig().timerB2;
    defaultSoundCues(&cues);
    SoundCue fiveSeconds;
    fiveSeconds.cueType = SoundCue::TypeBeep;
    fiveSeconds.key = 5;
    cues.append(fiveSeconds);
    cues.sort();

    addTimer(0, 8000, Timer::TypeStandard, 2);
    setSwitch(StartSwitch, false);
    step();
    setSwitch(StartSwitch, true);
    std::vector<int> keys;
    for (int i = 0; i < 500; ++i) {
        step();
        uint8_t mode = 0;
        const SoundCue* cue = pendingCue(&mode);
        if (cue) {
            keys.push_back(cue->key);
        }
    }
    // The timer counts up to 8 s, so after 1 s there are 7 left and key -7 is due. After 5 s both
    // -3 and the elapsed 5 fit, and the elapsed cue wins. Nothing follows the 0, although the loop
    // runs for 10 s.
    EXPECT_EQ(keys, (std::vector<int>{-7, -6, -5, -4, 5, -2, -1, 0}));
    cues.clear();
}

TEST_F(TimersTest, PendingSoundNeedsTheLockAndAList)
{
    Timer& timer = addTimer(0, 0, Timer::TypeStandard, 0);
    runOf(timer).set(TimerRuntime::SecondChanged, true);
    uint8_t mode = 0;
    // Without an open edit the answer is null and the flag stays, so the cue is not lost for a
    // later call.
    EXPECT_EQ(model.pendingTimerSound(&mode), nullptr);
    EXPECT_TRUE(runOf(timer).has(TimerRuntime::SecondChanged));

    EXPECT_EQ(pendingCue(&mode), nullptr); // report type 0: no list
    // Inside an edit the flag is consumed even when there is no list to search.
    EXPECT_FALSE(runOf(timer).has(TimerRuntime::SecondChanged));
}

TEST_F(TimersTest, NothingCountsWithoutTheLockOrOutsideRunState4)
{
    // Has no switch and a started logger, so only the missing edit, and later the run state, can
    // keep it from counting.
    Timer& timer = addTimer(0, 0, Timer::TypeStandard, 0, false);
    setLoggerState(LoggerStarted);
    model.updateTimers(Tick);
    EXPECT_EQ(timer.currentTime, 0);

    model.runtime.runState = Model::RunReady;
    setSwitch(StartSwitch, false);
    step();
    EXPECT_EQ(timer.currentTime, 0);
    EXPECT_EQ(model.modelTime, 0u);
}

// Outside the running state the switch is still watched, but its edge starts neither the timer nor
// the logger. A switch left on then needs another edge.
TEST_F(TimersTest, SuspendedTimerFollowsTheSwitchEdges)
{
    Timer& timer = addTimer(0, 0, Timer::TypeStandard);
    model.runtime.runState = Model::RunReady;
    switchEdge();
    EXPECT_TRUE(runOf(timer).has(TimerRuntime::SwitchSeenOn));
    EXPECT_EQ(loggerState(), LoggerStopped);
    model.runtime.runState = Model::RunRunning;
    step();
    EXPECT_EQ(timer.currentTime, 0); // the edge was seen while suspended
}

// Binding 0 counts in every flight mode, a positive binding in the mode with that id, and -1 in
// the modes that show the timer.
TEST_F(TimersTest, BindingChoosesTheFlightModesInWhichATimerCounts)
{
    setLoggerState(LoggerStarted);
    model.flightModeCount = 2;
    // The id differs from the index 1, so a binding compared with the index would fail here.
    model.flightModes[1].id = 7;
    Timer& all = addTimer(0, 0, Timer::TypeStandard, 0, false, 0);
    Timer& bound = addTimer(0, 0, Timer::TypeStandard, 0, false, 7);
    Timer& shown = addTimer(0, 0, Timer::TypeStandard, 0, false, -1);
    // addTimer showed every timer in both modes; mode 1 stops showing "shown".
    model.flightModes[1].displayedItems.removeAt(2);

    model.runtime.activeFlightMode = 0;
    step();
    EXPECT_EQ(all.currentTime, Tick);
    EXPECT_EQ(bound.currentTime, 0);
    EXPECT_EQ(shown.currentTime, Tick);

    model.runtime.activeFlightMode = 1;
    step();
    EXPECT_EQ(all.currentTime, 2 * Tick);
    EXPECT_EQ(bound.currentTime, Tick);
    EXPECT_EQ(shown.currentTime, Tick);
}

TEST_F(TimersTest, ResetSwitchHoldsTheStartValue)
{
    Timer& timer = addTimer(3000, 0, Timer::TypeFreeRunning, 0, true, 0, 0, true);
    switchEdge();
    setSwitch(StartSwitch, false);
    step(500);
    EXPECT_EQ(timer.currentTime, 3000 - Tick - 500);

    // The reset switch restores the start value and also stops the timer. After its release the
    // free-running timer waits for a new start, so the value stays at 3000.
    setSwitch(ResetSwitch, true);
    step();
    EXPECT_EQ(timer.currentTime, 3000);
    EXPECT_FALSE(runOf(timer).isRunning());
    setSwitch(ResetSwitch, false);
    step();
    EXPECT_EQ(timer.currentTime, 3000);
}

TEST_F(TimersTest, ResetTimersByResetType)
{
    struct Case
    {
        uint8_t resetType;
        bool all;
        bool reset;
    };
    // Without the all argument type 0 is reset and type 1 is not. With it types 0 and 1 are reset,
    // while 2 and 3 keep their values.
    const Case cases[] = {
        {0, false, true}, {0, true, true},  {1, false, false},
        {1, true, true},  {2, true, false}, {3, true, false},
    };
    for (const Case& c : cases) {
        Model fresh;
        Timer timer;
        timer.set(String("R"), 1000, 0, Timer::TypeLaps, 0, SwitchItem(), 0, 0, 0, SwitchItem());
        // The type is written into the state bits directly, leaving the other bits as set() made
        // them.
        timer.state =
            static_cast<uint8_t>((timer.state & ~Timer::StateResetTypeMask) | c.resetType);
        timer.currentTime = 42;
        timer.lapCount = 3;
        fresh.timers.append(timer);
        fresh.resetTimers(c.all);
        const Timer& after = fresh.timers[0];
        EXPECT_EQ(after.currentTime, c.reset ? 1000 : 42) << int{c.resetType} << c.all;
        // A lap count of -1 means that not even the first lap has been started.
        EXPECT_EQ(after.lapCount, c.reset ? -1 : 3) << int{c.resetType} << c.all;
    }
}

TEST_F(TimersTest, ModelTimeGrowsWhileRunningAndLogging)
{
    step();
    EXPECT_EQ(model.modelTime, 0u);
    setLoggerState(LoggerStarted);
    step();
    EXPECT_EQ(model.modelTime, uint64_t{Tick});
    // Adding 20 would pass the maximum by 15, so the time stops exactly there.
    model.modelTime = MaxModelTime - 5;
    step();
    EXPECT_EQ(model.modelTime, MaxModelTime);
}

TEST_F(TimersTest, CountingStopsAtNinetyNineHours)
{
    // Start and destination differ only to give each timer its direction: up to 10, down to -10.
    Timer& up = addTimer(0, 10, Timer::TypeStandard, 0, false);
    Timer& down = addTimer(0, -10, Timer::TypeStandard, 0, false);
    setLoggerState(LoggerStarted);
    up.currentTime = Timer::MaxTime - 10;
    down.currentTime = -Timer::MaxTime + 10;
    step();
    EXPECT_EQ(up.currentTime, Timer::MaxTime);
    EXPECT_EQ(down.currentTime, -Timer::MaxTime);
    // Reaching the limit still counts as a changed second. The next step leaves the time as it is
    // and must not raise the flag again, or a cue could repeat.
    EXPECT_TRUE(runOf(up).has(TimerRuntime::SecondChanged));
    runOf(up).set(TimerRuntime::SecondChanged, false);
    step();
    EXPECT_FALSE(runOf(up).has(TimerRuntime::SecondChanged));
}

// The output is 4000 * (dest - current) / (dest - init), limited to -4000..4000. For 60000 down to
// 0 at 30000 that is 2000, and 60000 ms past the destination it is -4000. With equal start and
// destination 100000 ms stand for 4000, so 50000 gives 2000. The last two cases need more than 32
// bits on the way.
TEST(TimerControlValue, PositionToOutput)
{
    struct Case
    {
        int32_t init, dest, current;
        int16_t expected;
    };
    const Case cases[] = {
        {60000, 0, 60000, 4000},
        {60000, 0, 30000, 2000},
        {60000, 0, 0, 0},
        {60000, 0, -60000, -4000},
        {60000, 0, -90000, -4000},
        {60000, 0, 70000, 4000},
        {0, 60000, -5, 4000},
        {0, 60000, 45000, 1000},
        {0, 0, 50000, 2000},
        {0, 0, 200000, 4000},
        {0, 0, -200000, -4000},
        {0, 300000000, 150000000, 2000},
        {-2000000000, 2000000000, 0, 1999}, // span beyond 32 bits
    };
    for (const Case& c : cases) {
        Timer timer;
        timer.initTime = c.init;
        timer.destTime = c.dest;
        timer.currentTime = c.current;
        EXPECT_EQ(positionToOutput(timer), c.expected)
            << c.init << " " << c.dest << " " << c.current;
    }
}

TEST(TimerClock, ToClock)
{
    Timer timer;
    timer.currentTime = -75500;
    DateTime clock;
    // Index -1 asks for the current time. The sign is dropped: 75500 ms are 1 min 15 s and 500 ms,
    // and the milliseconds go into reserved16.
    EXPECT_FALSE(timer.toClock(&clock, -1));
    EXPECT_EQ(clock.hour, 0);
    EXPECT_EQ(clock.minute, 1);
    EXPECT_EQ(clock.second, 15);
    // The assertion takes its arguments by reference, so the field is copied into a local first.
    const uint16_t ms = clock.reserved16;
    EXPECT_EQ(ms, 500);
    const uint16_t year = clock.year;
    EXPECT_EQ(year, 0);

    timer.types = Timer::TypeLaps;
    timer.lapCount = 1;
    timer.laps[0] = 123;
    // A recorded lap answers true: 123 tenths are 12.3 s. Index 1 has no lap, so the call answers
    // false and falls back to the current time with its one minute.
    EXPECT_TRUE(timer.toClock(&clock, 0));
    EXPECT_EQ(clock.second, 12);
    EXPECT_FALSE(timer.toClock(&clock, 1));
    EXPECT_EQ(clock.minute, 1);

    // This value has no positive counterpart in 32 bits. Its size is about 596 hours, and the hour
    // is limited to 99.
    timer.currentTime = INT32_MIN;
    timer.toClock(&clock, -1);
    EXPECT_EQ(clock.hour, 99);
}

TEST_F(TimersTest, AddAndDeleteKeepIdentifiersAndDisplayedItems)
{
    model.flightModeCount = 2;
    addTimer(0, 0, 0);
    addTimer(0, 0, 0);
    addTimer(0, 0, 0);
    EXPECT_EQ(model.flightModes[1].displayedItems.count(), 3);

    model.deleteTimer(0);
    // An index beyond the list changes nothing.
    model.deleteTimer(5);
    ASSERT_EQ(model.timers.count(), 2);
    // Deleting does not renumber: the timers keep ids 2 and 3, and both flight modes drop the
    // entry of id 1.
    EXPECT_EQ(model.timers[0].id, 2);
    EXPECT_EQ(model.timers[1].id, 3);
    for (int mode = 0; mode < 2; ++mode) {
        const auto& items = model.flightModes[mode].displayedItems;
        ASSERT_EQ(items.count(), 2);
        const int32_t first = items[0].itemId;
        EXPECT_EQ(first, 2);
    }
    // The new id is the largest plus one; one derived from the count would be 3 and clash with an
    // existing timer.
    EXPECT_EQ(addTimer(0, 0, 0).id, 4);

    const ModelEdit read(model);
    EXPECT_EQ(model.timerIndexById(4), 2);
}

// A timer is shown in all flight modes in use or in none. One full list leaves it unshown in mode
// 0 too, yet the timer itself is added.
TEST_F(TimersTest, FullDisplayedListLeavesTheTimerUnshown)
{
    model.flightModeCount = 2;
    auto& full = model.flightModes[1].displayedItems;
    while (full.count() < TimerTelemList::MaxItems) {
        full.append(TimerTelemList{TimerTelemList::TypeTelemetry, 9, 0});
    }
    addTimer(0, 0, 0);
    EXPECT_EQ(model.timers.count(), 1);
    EXPECT_EQ(model.flightModes[0].displayedItems.count(), 0);

    while (model.timers.count() < Timer::MaxTimers) {
        addTimer(0, 0, 0);
    }
    // The timer list is full as well now, and adding answers 1.
    EXPECT_EQ(model.addTimer(Timer()), 1);
}

// --- Model file ---

std::string timerElement(const std::string& members)
{
    // Here the members follow a comma that is already written, so they must start without one.
    return R"({"Timers":{"Type":"Timers","Data":[{"Type":"Timer",)" + members + "}]}}";
}

// Holds every key a timer needs, plus lap data that has to be corrected: a length of 9 for three
// values, one value above the maximum and one below 0.
const std::string CompleteMembers =
    R"("Label":"Lap","ID":4,"Init-Time":0,"Dest-Time":60000,"Tim-Type":2,)"
    R"("Report-Type":3,"Vib":1,"Reset-Type":1,"All-Modes":-1,"Time":1234,)"
    R"("Round-Len":9,"Round-Val":[10,40000,-3])";

TEST(ModelFileTimers, StoredTimeFollowsTheTimeResetMode)
{
    struct Case
    {
        int32_t mode;
        uint8_t resetType;
        bool kept;
    };
    // Mode 0 keeps the stored time. Mode 1 keeps it for reset type 1 but not for type 0, and modes
    // 2 and 3 drop it even for type 1.
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, false}, {2, 1, false}, {3, 1, false}};
    for (const Case& c : cases) {
        Model model;
        model.timeResetMode = c.mode;
        std::string members = CompleteMembers;
        // 14 is the length of "Reset-Type":1 with its quotes.
        members.replace(members.find("\"Reset-Type\":1"), 14,
                        "\"Reset-Type\":" + std::to_string(c.resetType));
        ASSERT_EQ(readText(model, timerElement(members)), 0);
        ASSERT_EQ(model.timers.count(), 1);
        const Timer& timer = model.timers[0];
        EXPECT_EQ(timer.currentTime, c.kept ? 1234 : 0) << c.mode << int{c.resetType};
        // The count follows the three values present, not the stated length of 9. A dropped time
        // also drops the laps and leaves -1.
        EXPECT_EQ(timer.lapCount, c.kept ? 3 : -1) << c.mode << int{c.resetType};
        if (c.kept) {
            EXPECT_EQ(timer.laps[1], Timer::MaxLapTenths);
            EXPECT_EQ(timer.laps[2], 0);
        }
    }
}

TEST(ModelFileTimers, ReadsClampedSettings)
{
    Model model;
    ASSERT_EQ(readText(model, timerElement(R"("Label":"X","ID":3,"Init-Time":5,)"
                                           R"("Dest-Time":1,"Tim-Type":9,"Report-Type":9,)"
                                           R"("Vib":7,"Reset-Type":5,"All-Modes":300)")),
              0);
    ASSERT_EQ(model.timers.count(), 1);
    const Timer& timer = model.timers[0];
    EXPECT_EQ(timer.id, 3);
    EXPECT_EQ(timer.timerType(), Timer::TypeLaps);
    EXPECT_EQ(timer.reportType(), 4);
    EXPECT_EQ(timer.vibrationMode(), Timer::VibrationOnly);
    EXPECT_EQ(timer.resetType(), Timer::ResetLong);
    // 300 - 256 = 44.
    EXPECT_EQ(timer.binding, 44); // stored as signed 8 bits
    // No time is stored in this element, so the timer begins at its start value.
    EXPECT_EQ(timer.currentTime, 5);
    // After loading, the switch counts as already seen on, so one that is on at that moment cannot
    // start the timer without a fresh edge.
    EXPECT_TRUE(model.runtime.timers[0].has(TimerRuntime::SwitchSeenOn));
}

TEST(ModelFileTimers, ElementWithoutARequiredKeyIsIgnored)
{
    for (const char* key : {"Label", "Init-Time", "Dest-Time", "Tim-Type", "Report-Type",
                            "Reset-Type", "All-Modes"}) {
        std::string members = CompleteMembers;
        const size_t at = members.find(std::string("\"") + key + "\"");
        // Renaming the key keeps the JSON valid, and the 2 covers its quotes. The load succeeds
        // and only the element is left out.
        members.replace(at, std::string(key).size() + 2, "\"Other\"");
        Model model;
        EXPECT_EQ(readText(model, timerElement(members)), 0) << key;
        EXPECT_EQ(model.timers.count(), 0) << key;
    }
}

TEST(ModelFileTimers, RoundTripAndCapacity)
{
    Model source;
    // In this mode a stored time survives the reading.
    source.timeResetMode = 0;
    Timer timer;
    timer.set(String("Motor"), 1000, 0, Timer::TypeLaps, 2, logicSwitch(3), 1, 2, 7,
              logicSwitch(2));
    timer.currentTime = -500;
    timer.lapCount = 2;
    timer.laps[0] = 11;
    timer.laps[1] = 22;
    for (int i = 0; i < Timer::MaxTimers; ++i) {
        // The same timer is added each time, and addTimer gives the copies the ids 1, 2, 3 and so
        // on.
        ASSERT_EQ(source.addTimer(timer), 0);
    }
    const std::string text = writeText(source);
    EXPECT_NE(text.find(R"({"Type":"Timer","Label":"Motor","ID":1,"Init-Time":1000,)"
                        R"("Dest-Time":0,"Tim-Type":2,"Report-Type":2,"Vib":2,"Switch":)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("All-Modes":7,"Time":-500,"Round-Len":2,"Round-Val":[11,22]})"),
              std::string::npos);

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    ASSERT_EQ(copy.timers.count(), Timer::MaxTimers);
    const Timer& read = copy.timers[9];
    EXPECT_EQ(read.id, 10);
    EXPECT_STREQ(read.label.c_str(), "Motor");
    EXPECT_EQ(read.currentTime, -500);
    EXPECT_EQ(read.lapCount, 2);
    EXPECT_EQ(read.laps[1], 22);
    const int8_t kind = read.resetSwitch.kind;
    EXPECT_EQ(kind, 2);

    // An eleventh element is ignored.
    const size_t first = text.find("{\"Type\":\"Timer\"");
    // The 8 is the length of the search text itself, so the cut-out element includes its closing
    // brace.
    const size_t end = text.find("[11,22]}", first) + 8;
    const std::string element = text.substr(first, end - first);
    std::string extra = R"({"Timers":{"Type":"Timers","Data":[)" + element;
    // One element is there already, so the loop brings the array to one more than the model can
    // hold. The copies share one id, which does not keep them from being read.
    for (int i = 0; i < Timer::MaxTimers; ++i) {
        extra += "," + element;
    }
    extra += "]}}";
    Model more;
    ASSERT_EQ(readText(more, extra), 0);
    EXPECT_EQ(more.timers.count(), Timer::MaxTimers);
}

} // namespace
