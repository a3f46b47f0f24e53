/*
 * Runs whole output ticks on a small model and checks the servo values, the output frame and the
 * run state that result. The fixture puts U1 and U2 on servos 0 and 1; a test then writes raw
 * controls into sources.input, calls tick() and reads servoOutput or frame. Runtime state carries
 * over between ticks, so their order within a test matters. Tables cover servo settings, free
 * mixes and trainer input, and single tests cover mode changes and holds. The last tests use
 * OutputFrame and the switch sources directly, without the fixture.
 */
#include "model/support/OutputPipelineTestSupport.h"

#include "model/record/ModelEdit.h"
#include "model/tick/FreeMixEvaluation.h"
#include "model/tick/ModelSwitchSources.h"
#include "model/tick/ModelTypeMixers.h"

#include <functional>
#include <vector>

namespace {

constexpr int16_t U1 = FunctionId::FirstUser;
constexpr int16_t U2 = FunctionId::FirstUser + 1;
constexpr int16_t U3 = FunctionId::FirstUser + 2;
// Servo assignment codes for user functions run in step with their ids: FirstUserCode is U1, +1 is
// U2, and +5 would be U6.
constexpr int16_t FirstUserCode = 288;
// Slots are indexes into sources.input. The named controls have separate slots so that moving one
// leaves the others alone; slots 3 and 4 are used as plain numbers further down.
constexpr uint8_t StickSlot = 0;
constexpr uint8_t SecondStickSlot = 1;
constexpr uint8_t ThrottleSlot = 2;
constexpr uint8_t MixSwitchSlot = 6;
constexpr uint8_t EmulatedSlot = 7;
constexpr uint8_t TrainerSwitchSlot = 8;
constexpr uint8_t FlightModeSlot = 9;

// U1 on the stick drives servo 0, U2 (stick 2, centred) servo 1.
class OutputProcessingTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the helpers below work on the model it
        // prepares.
        PipelineFixture::SetUp();
        addFunction(U1, StickSlot);
        addFunction(U2, SecondStickSlot);
        assignServo(0, FirstUserCode);
        assignServo(1, FirstUserCode + 1);
    }
    // The id must already have been added, since the lookup result is dereferenced directly.
    ModelFunction& function(int16_t id) { return *model.findFunction(id); }
    // Adds a 100 % mix and returns its values in flight mode 0 for further changes. The new mix is
    // taken to be the last one, so the index is the count after adding, minus one.
    FunctionMix& addMix(int16_t master, int16_t slave)
    {
        FunctionMix values;
        values.intensity = 100;
        EXPECT_EQ(model.addMix(master, slave, false, values), 0);
        return model.flightModes[0].mixValues[model.freeMixes.count() - 1];
    }
    // Flight mode 1 (delay 1 s) in which U1 is the constant 40 % (1600).
    void addConstantFlightMode()
    {
        addSwitchedFlightMode(FlightModeSlot, 10);
        // The curve belongs to flight mode 1 only, so in flight mode 0 U1 still follows the stick.
        // The 40 is a percentage: 40 % of 4000 gives 1600.
        Curve& curve = model.flightModes[1]
                           .functionSpecs[static_cast<uint16_t>(model.functionIndex(U1))]
                           .curve;
        curve.type = 1;
        curve.pointsOut[0] = 40;
    }
};

// One behaviour: a model fixture, then ticks of (stick, mix switch, dt) with
// the expected output of one servo after each.
struct Tick
{
    int32_t stick;
    int32_t mixSwitch;
    int16_t expected;
};

struct BehaviourCase
{
    const char* name;
    // Takes the base fixture because OutputBehaviourTable is declared only after this struct;
    // builders that need the helpers cast down to it.
    std::function<void(OutputProcessingTest&, Model&)> setup;
    int servo;
    // The ticks run in order on one model, so an expected value may depend on the ticks before it.
    std::vector<Tick> ticks;
};

// The helpers are protected in the fixture. The using declarations make them public here, so that
// the free builder functions below can call them.
class OutputBehaviourTable : public OutputProcessingTest,
                             public ::testing::WithParamInterface<BehaviourCase>
{
public:
    using OutputProcessingTest::addConstantFlightMode;
    using OutputProcessingTest::addFunction;
    using OutputProcessingTest::addMix;
    using OutputProcessingTest::assignServo;
};

// Outputs are in units where 4000 is 100 %. With delayPositive 10 a rise is held to 160 per tick
// (160, then 320), while the fall to -1000 happens at once. With travel 150 %, 2000 becomes 3000,
// and 4000 becomes 6000 before the 110 % limit cuts it to 4400.
const BehaviourCase behaviourCases[] = {
    {"servo follows its function",
     [](OutputProcessingTest&, Model&) {},
     0,
     {{1000, 0, 1000}, {-4000, 0, -4000}, {5000, 0, 4000}}},
    {"servo speed limits the rise",
     [](OutputProcessingTest&, Model& m) { m.servo(0)->delayPositive = 10; },
     0,
     {{4000, 0, 160}, {4000, 0, 320}, {-1000, 0, -1000}}},
    {"servo limits cut the output",
     [](OutputProcessingTest&, Model& m) {
         m.servo(0)->maxPositive = 150;
         m.servo(0)->maxPositiveLimit = 110;
     },
     0,
     {{2000, 0, 3000}, {4000, 0, 4400}}},
};

// Builders that need the fixture's helpers.
void mixU1IntoU2(OutputProcessingTest& t, Model&)
{
    // The cast is valid because TickByTick, which calls these builders, always passes itself, an
    // OutputBehaviourTable.
    static_cast<OutputBehaviourTable&>(t).addMix(U1, U2);
}

void switchedMixU1IntoU2(OutputProcessingTest& t, Model&)
{
    FunctionMix& mix = static_cast<OutputBehaviourTable&>(t).addMix(U1, U2);
    // The mix counts as on with the switch input at 4000 and as off at -4000 and at 0, as the
    // three ticks of its case show.
    mix.mixSwitch.assignInput(MixSwitchSlot, MixSwitchSlot + 1, 4000);
}

void curvedMixU1IntoU2(OutputProcessingTest& t, Model&)
{
    FunctionMix& mix = static_cast<OutputBehaviourTable&>(t).addMix(U1, U2);
    // The three points form a straight line at half slope, so a master of 2000 adds 1000 and -4000
    // adds -2000.
    mix.curveType = 8;
    const int8_t in[] = {-100, 0, 100};
    const int8_t out[] = {-50, 0, 50};
    for (int i = 0; i < 3; ++i) {
        mix.curvePointsIn[i] = in[i];
        mix.curvePointsOut[i] = out[i];
    }
}

void fadedMixU1IntoU2(OutputProcessingTest& t, Model&)
{
    FunctionMix& mix = static_cast<OutputBehaviourTable&>(t).addMix(U1, U2);
    mix.mixSwitch.assignInput(MixSwitchSlot, MixSwitchSlot + 1, 4000);
    // With this delay the mix comes in gradually once the switch goes on: a master of 4000
    // contributes 160 on the first tick and 320 on the second.
    mix.switchDelayPos = 10;
}

// Mix 1 adds U1 to U2's linked value; mix 2 reads that into U3 (servo 2).
void chainedMixes(OutputProcessingTest& t, Model&)
{
    auto& table = static_cast<OutputBehaviourTable&>(t);
    table.addFunction(U3, 3);
    table.assignServo(2, FirstUserCode + 2);
    // The returned reference is used at once, before the next addMix call appends another entry.
    table.addMix(U1, U2).options |= 1 << 3;
    table.addMix(U2, U3).options |= 1 << 1;
}

// The stick of U2 stays centred, so servo 1 shows the contribution of the mix alone. In the
// chained case servo 2 shows the stick value of the tick before: 2000 appears on tick 2 and is
// still there on tick 3, after the stick has returned to 0.
const BehaviourCase mixCases[] = {
    {"free mix adds master to slave", mixU1IntoU2, 1, {{2000, 0, 2000}, {-1000, 0, -1000}}},
    {"mix switch turns the mix on",
     switchedMixU1IntoU2,
     1,
     {{2000, -4000, 0}, {2000, 4000, 2000}, {2000, 0, 0}}},
    {"mix curve shapes the master", curvedMixU1IntoU2, 1, {{2000, 0, 1000}, {-4000, 0, -2000}}},
    {"mix switch fades in",
     fadedMixU1IntoU2,
     1,
     {{4000, -4000, 0}, {4000, 4000, 160}, {4000, 4000, 320}}},
    {"chained mix is one tick late",
     chainedMixes,
     2,
     {{2000, 0, 0}, {2000, 0, 2000}, {0, 0, 2000}, {0, 0, 0}}},
};

TEST_P(OutputBehaviourTable, TickByTick)
{
    const BehaviourCase& c = GetParam();
    // Setup runs after SetUp, so a case changes a model that already has U1 and U2 on their
    // servos.
    c.setup(*this, model);
    int tick = 0;
    for (const Tick& t : c.ticks) {
        sources.input[StickSlot] = t.stick;
        sources.input[MixSwitchSlot] = t.mixSwitch;
        // The local counter hides the fixture's method of the same name, hence the explicit this.
        this->tick();
        ++tick;
        EXPECT_EQ(servoOutput(c.servo), t.expected) << "tick " << tick;
    }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so spaces are
// replaced. A new case name must contain no other punctuation and must stay unique.
std::string caseName(const ::testing::TestParamInfo<BehaviourCase>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Servo, OutputBehaviourTable, ::testing::ValuesIn(behaviourCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(FreeMixes, OutputBehaviourTable, ::testing::ValuesIn(mixCases), caseName);

TEST_F(OutputProcessingTest, FirstSelectionIsNotAFlightModeChange)
{
    addConstantFlightMode();
    sources.input[FlightModeSlot] = 4000;
    // With no earlier flight mode there is nothing to fade from, so the 1 s delay is ignored and
    // the output is at 1600 after one tick.
    tick(); // previous -1: one pass, no fade
    EXPECT_EQ(servoOutput(0), 1600);
    EXPECT_EQ(model.runtime.previousFlightMode, 1);
}

TEST_F(OutputProcessingTest, FlightModeChangeTickRunsTwoPasses)
{
    addConstantFlightMode();
    tick();
    EXPECT_EQ(servoOutput(0), 0);
    EXPECT_EQ(model.runtime.previousFlightMode, 0);

    sources.input[FlightModeSlot] = 4000;
    tick();
    // Pass 1 steps 32 (1600 * 20 / 1000), pass 2 restarts with 31.
    EXPECT_EQ(servoOutput(0), 63);
    EXPECT_EQ(model.runtime.previousFlightMode, 1);
    tick();
    EXPECT_EQ(servoOutput(0), 94);
    // Starts at 1 for the tick already run after the change. The bound of 100 ends the loop if the
    // target is never reached.
    int ticks = 1;
    while (servoOutput(0) != 1600 && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 50); // about one second after the change
}

// Trainer channels count from 1 and 0 means none: U1 on channel 3 lands in frame.at(2) and the
// emulated switch on channel 5 in frame.at(4). The highest channel used sets the count to 5. The
// preset 1234 and the -1 show that neither the servo stage nor the flight-mode selection ran.
TEST_F(OutputProcessingTest, StudentModeSendsRawControlsAndComputesNoServo)
{
    appConfig().wirelessMode = WirelessMode::Student;
    function(U1).trainerChannel = 3;
    function(U2).trainerChannel = 0;
    TrainerSwitch& emulated = model.trainerSwitches[0];
    emulated.control.assignProportional(EmulatedSlot, EmulatedSlot + 1);
    emulated.channel = 5;
    // The remaining trainer switches are taken off their channels so that they cannot add to the
    // frame.
    for (int i = 1; i < Model::TrainerSwitches; ++i)
        model.trainerSwitches[i].channel = 0;
    sources.input[StickSlot] = 1000;
    sources.input[EmulatedSlot] = -2000;
    model.runtime.servos[0].output = 1234;

    tick();
    EXPECT_EQ(frame.count, 5);
    EXPECT_EQ(frame.at(2), 1000);
    EXPECT_EQ(frame.at(4), -2000);
    EXPECT_EQ(frame.at(0), 0);
    EXPECT_EQ(servoOutput(0), 1234);
    EXPECT_EQ(model.runtime.previousFlightMode, -1);
    EXPECT_FALSE(trainerLinkActive());
}

// Student ticks leave previousFlightMode at 0 even though the switch has moved. The first normal
// tick therefore sees a change from 0 to 1 and runs two passes, giving 63 as in a direct change.
TEST_F(OutputProcessingTest, LeavingStudentModeIntoAnotherFlightModeIsAChange)
{
    addConstantFlightMode();
    tick();
    appConfig().wirelessMode = WirelessMode::Student;
    sources.input[FlightModeSlot] = 4000;
    tick();
    tick();
    EXPECT_EQ(model.runtime.previousFlightMode, 0);
    appConfig().wirelessMode = WirelessMode::Default;
    tick();
    EXPECT_EQ(servoOutput(0), 63);
}

// Teacher modes: U1 takes student channel 1 (or PPM channel 1) while the
// trainer switch is on.
struct TeacherCase
{
    const char* name;
    int32_t wirelessMode;
    int32_t studentAge;
    // Replaces the low two bits of the function's flags. As the cases show, 0 keeps the own
    // control, 1 adds the student's, 2 gives zero and 3 replaces the own control.
    uint8_t trainerMode;
    int8_t trainerValue;
    int16_t expected;
    bool linkActive;
};

class TeacherTable : public OutputProcessingTest, public ::testing::WithParamInterface<TeacherCase>
{
};

TEST_P(TeacherTable, TrainerInputReplacesOrMixes)
{
    const TeacherCase& c = GetParam();
    appConfig().wirelessMode = c.wirelessMode;
    model.trainerSwitch.assignInput(TrainerSwitchSlot, TrainerSwitchSlot + 1, 4000);
    sources.input[TrainerSwitchSlot] = 4000;
    ModelFunction& u1 = function(U1);
    u1.trainerChannel = 1;
    // Only the two mode bits are cleared, so the other flags of U1 survive.
    u1.flags = static_cast<uint8_t>((u1.flags & ~0x03) | c.trainerMode);
    u1.trainerValue = c.trainerValue;
    TrainerInput& trainer = systemState().trainer;
    // Student 3000, PPM 2500 and stick 1000 all differ, so the output tells which source was used.
    trainer.student[0] = 3000;
    trainer.studentAge = c.studentAge;
    trainer.ppm[0] = 2500;
    trainer.ppmFrameAge = 0;
    sources.input[StickSlot] = 1000;

    tick();
    EXPECT_EQ(servoOutput(0), c.expected);
    EXPECT_EQ(trainerLinkActive(), c.linkActive);
}

// trainerValue scales the student input: 50 % of 3000 gives 1500. In the mix case 1000 + 120 % of
// 3000 is 4600, which is cut to 4000. The PPM case keeps its link despite a studentAge of 5000,
// because that age matters only for the radio link.
const TeacherCase teacherCases[] = {
    {"radio link silent for 2 s", WirelessMode::TeacherRadio, 2000, 3, 100, 1000, false},
    {"radio replace", WirelessMode::TeacherRadio, 100, 3, 100, 3000, true},
    {"radio replace half", WirelessMode::TeacherRadio, 100, 3, 50, 1500, true},
    {"radio mix is limited", WirelessMode::TeacherRadio, 100, 1, 120, 4000, true},
    {"radio own control", WirelessMode::TeacherRadio, 100, 0, 100, 1000, true},
    {"radio mode 2 gives nothing", WirelessMode::TeacherRadio, 100, 2, 100, 0, true},
    {"ppm replace", WirelessMode::TeacherPpm, 5000, 3, 100, 2500, true},
    {"default mode ignores the trainer", WirelessMode::Default, 100, 3, 100, 1000, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TeacherTable, ::testing::ValuesIn(teacherCases),
                         [](const ::testing::TestParamInfo<TeacherCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST_F(OutputProcessingTest, TrainerOffSwitchUsesOwnControls)
{
    appConfig().wirelessMode = WirelessMode::TeacherPpm;
    model.trainerSwitch.assignInput(TrainerSwitchSlot, TrainerSwitchSlot + 1, 4000);
    sources.input[TrainerSwitchSlot] = -4000;
    sources.input[StickSlot] = 1000;
    tick();
    EXPECT_EQ(servoOutput(0), 1000);
    EXPECT_FALSE(trainerLinkActive());
}

// A loaded model passes through RunStarting and stays there while the preflight flag or a nonzero
// foreignModelMarker holds it. With neither set, one tick takes it from RunLoaded to RunReady.
TEST_F(OutputProcessingTest, RunStateWaitsForPreflight)
{
    model.runtime.runState = Model::RunLoaded;
    model.modelFlags |= Model::FlagPreflightPending;
    tick();
    EXPECT_EQ(model.runtime.runState, Model::RunStarting);
    tick();
    EXPECT_EQ(model.runtime.runState, Model::RunStarting);
    model.modelFlags &= ~Model::FlagPreflightPending;
    tick();
    EXPECT_EQ(model.runtime.runState, Model::RunReady);

    model.runtime.runState = Model::RunLoaded;
    model.foreignModelMarker = 1;
    tick();
    EXPECT_EQ(model.runtime.runState, Model::RunStarting);
    model.foreignModelMarker = 0;
    model.runtime.runState = Model::RunLoaded;
    tick();
    EXPECT_EQ(model.runtime.runState, Model::RunReady);
}

TEST_F(OutputProcessingTest, RunStateNoneComputesNoServo)
{
    model.runtime.runState = Model::RunNone;
    // A preset value that no calculation here would give, so finding it again shows that the servo
    // was not written.
    model.runtime.servos[0].output = 777;
    sources.input[StickSlot] = 1000;
    tick();
    EXPECT_EQ(servoOutput(0), 777);
    const int16_t value = model.functionRuntime(function(U1)).output;
    EXPECT_EQ(value, 0);
    EXPECT_EQ(model.runtime.previousFlightMode, -1);
}

TEST_F(OutputProcessingTest, EngineHoldKeepsEngineServos)
{
    addFunction(FunctionId::Throttle, ThrottleSlot);
    assignServo(3, ServoCode::FirstEngine);
    sources.input[ThrottleSlot] = 1000;
    sources.input[StickSlot] = 1000;
    tick();
    // Recorded instead of written as a number, since the test only needs the engine output to be
    // nonzero and then unchanged.
    const int16_t held = servoOutput(3);
    EXPECT_NE(held, 0);
    model.modelFlags |= Model::FlagEngineHold;
    sources.input[ThrottleSlot] = 4000;
    sources.input[StickSlot] = 2000;
    tick();
    EXPECT_EQ(servoOutput(3), held);
    EXPECT_EQ(servoOutput(0), 2000);
    // The frame carries the held value too, so a hold does not leave a gap in what is sent.
    EXPECT_EQ(frame.at(3), held);
}

// All three servos get an input of 0 and show only their middle, at 20 units per step: 10 gives
// 200, -10 gives -200 and 5 gives 100. The HeliRoll function exists and its control is at 3000,
// yet servo 7 does not follow it.
TEST_F(OutputProcessingTest, ServoOfMissingFunctionGetsStageOfZero)
{
    ModelServo& orphan = assignServo(5, FirstUserCode + 5); // U6 does not exist
    orphan.middle = 10;
    ModelServo& unassigned = *model.servo(6);
    unassigned.middle = -10;
    ModelServo& rollOnly = assignServo(7, FunctionId::HeliRoll);
    addFunction(FunctionId::HeliRoll, 4);
    rollOnly.middle = 5;
    sources.input[4] = 3000;
    tick();
    EXPECT_EQ(servoOutput(5), 200);
    EXPECT_EQ(servoOutput(6), -200);
    EXPECT_EQ(servoOutput(7), 100);
}

TEST_F(OutputProcessingTest, FrameHoldsOneValuePerServo)
{
    sources.input[StickSlot] = 1500;
    tick();
    EXPECT_EQ(frame.count, Model::DefaultServoCount);
    EXPECT_EQ(frame.at(0), 1500);
    // Reading just past the last value gives 0.
    EXPECT_EQ(frame.at(Model::DefaultServoCount), 0);
}

TEST(OutputFrameTest, GrowsWithZerosAndDropsPastCapacity)
{
    OutputFrame frame;
    // A stale value beyond the count. Growing the frame to 4 entries must clear it, or old data
    // would show up in the gap.
    frame.values[1] = 99;
    frame.set(3, 7);
    EXPECT_EQ(frame.count, 4);
    EXPECT_EQ(frame.at(1), 0);
    EXPECT_EQ(frame.at(3), 7);
    // Indexes outside the capacity are dropped and leave the count as it was. Values outside 16
    // bits are clamped instead of wrapping.
    frame.set(OutputFrame::Capacity, 5);
    frame.set(-1, 5);
    EXPECT_EQ(frame.count, 4);
    frame.set(0, 100000);
    EXPECT_EQ(frame.at(0), INT16_MAX);
}

// Logical switch 1 of the running model, remembering whether its read held
// the model lock.
class LockObservingSources : public ModelSwitchSources
{
public:
    bool logicalSwitchOutput(int, int32_t* value) override
    {
        readLocked.push_back(Model::isLocked());
        *value = SwitchItem::ValueMax;
        return true;
    }
    std::vector<bool> readLocked;
};

TEST(ModelSwitchSourcesTest, ReadsUnderTheLockAndReleasesOnlyWhatTheyTook)
{
    LockObservingSources sources;
    setSwitchSources(&sources);
    // This is the shared running model, not a local one, and its modified counter has to come out
    // of these reads unchanged.
    Model& running = appConfig().model;
    const uint8_t modified = running.modified;
    SwitchItem item(true, false);
    item.assign(0, SwitchItem::KindLogicalSwitchFirst, false, false, true, false, 0, true);

    EXPECT_EQ(item.value(), SwitchItem::ValueMax);
    EXPECT_FALSE(Model::isLocked());
    {
        // Holds the model lock until the end of this block, so the read inside it finds the lock
        // already taken.
        const ModelEdit edit(running);
        EXPECT_EQ(item.value(), SwitchItem::ValueMax);
        EXPECT_TRUE(Model::isLocked()); // the edit's lock is left to the edit
    }
    EXPECT_FALSE(Model::isLocked());
    EXPECT_EQ(sources.readLocked, (std::vector<bool>{true, true}));
    EXPECT_EQ(running.modified, modified);
    // The registered sources are a local object, so they must be unregistered before it goes out
    // of scope.
    setSwitchSources(nullptr);
}

TEST(ModelSwitchSourcesTest, ReadsTheRunningModel)
{
    installModelSwitchSources();
    Model& running = appConfig().model;
    // Servo 23 and sequencer 9 are the last valid indexes; 24, 10 and -1 make the read return
    // false.
    running.runtime.servos[23].output = 1234;
    running.runtime.sequencers[9].output = -500;
    SwitchSources& sources = switchSources();
    int32_t value = 0;
    EXPECT_TRUE(sources.channelOutput(23, &value));
    EXPECT_EQ(value, 1234);
    EXPECT_FALSE(sources.channelOutput(24, &value));
    EXPECT_FALSE(sources.channelOutput(-1, &value));
    EXPECT_TRUE(sources.sequencerOutput(9, &value));
    EXPECT_EQ(value, -500);
    EXPECT_FALSE(sources.sequencerOutput(10, &value));
    EXPECT_FALSE(sources.functionOutput(FunctionId::GimbalYaw, &value));
    setTrainerLinkActive(true);
    EXPECT_TRUE(sources.trainerLinkActive());
    setTrainerLinkActive(false);
    // The running model is shared with other tests, so the values written above are cleared again.
    running.runtime.servos[23].output = 0;
    running.runtime.sequencers[9].output = 0;
    setSwitchSources(nullptr);
}

} // namespace
