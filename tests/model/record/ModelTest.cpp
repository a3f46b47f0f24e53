/*
 * Checks the defaults of a new Model, the fixed capacities of its lists and the rules of the lock
 * that ModelEdit holds. One lock serves all Model objects, so most edits sit in inner blocks whose
 * end releases it before the test goes on. Larger sets of values are put in tables and compared in
 * a loop, with a label that names the failing row. The remaining tests follow the startup run
 * states, the receiver check and the byte and bit positions of the global options.
 */
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every test starts and ends with the model lock free.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(Model::isLocked()); }
    void TearDown() override { EXPECT_FALSE(Model::isLocked()); }

    // GoogleTest builds a new fixture object for each test, so every test gets a freshly
    // constructed model.
    Model model;
};

// Measured and expected values of one list side by side. Storing plain numbers lets lists with
// different element types share one table.
struct ListCase
{
    const char* list;
    uint16_t count;
    uint16_t capacity;
    uint16_t maximum;
    bool fixed;
    uint16_t expectedCount;
    uint16_t expectedCapacity;
};

template <typename List>
ListCase listCase(const char* name, const List& list, uint16_t count, uint16_t capacity)
{
    // The values are assigned by position, so their order must follow the fields of ListCase.
    return {name, list.count(), list.capacity(), list.maximum(), list.isFixed(), count, capacity};
}

TEST_F(ModelTest, ListsAreCreatedFixedWithTheirCapacity)
{
    // Servos, logic switches and telemetry controls start filled to capacity, and alarms holds the
    // one default alarm; the others start empty. Flight mode 9 is used to show that modes beyond
    // flightModeCount have their lists as well.
    const ListCase cases[] = {
        listCase("servos", model.servos, 24, 24),
        listCase("logicSwitches", model.logicSwitches, 24, 24),
        listCase("functions", model.functions, 0, 24),
        listCase("freeMixes", model.freeMixes, 0, 30),
        listCase("timers", model.timers, 0, 10),
        listCase("userMenu", model.userMenu, 0, 57),
        listCase("telemetryItems", model.telemetryItems, 0, 80),
        listCase("telemetryControls", model.telemetryControls, 16, 16),
        listCase("voiceOutputs", model.voiceOutputs, 0, 10),
        listCase("alarms", model.alarms, 1, 40),
        listCase("eventSounds", model.eventSounds, 0, 40),
        listCase("controlSetups", model.controlSetups, 0, 26),
        listCase("commands", model.commands, 0, 24),
        listCase("luaProps", model.luaProps, 0, 10),
        listCase("functionSpecs", model.flightModes[9].functionSpecs, 0, 24),
        listCase("mixValues", model.flightModes[9].mixValues, 0, 30),
        listCase("displayedItems", model.flightModes[9].displayedItems, 0, 40),
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(c.count, c.expectedCount) << c.list;
        EXPECT_EQ(c.capacity, c.expectedCapacity) << c.list;
        // A maximum equal to the capacity, together with the fixed flag, means that the list
        // cannot grow later.
        EXPECT_EQ(c.maximum, c.expectedCapacity) << c.list;
        EXPECT_TRUE(c.fixed) << c.list;
    }
}

// append answers 0 on success and 1 when the list is full, and a refused element leaves the count
// unchanged. With room for 10 timers, the eleventh is refused.
TEST_F(ModelTest, FullListRefusesAnAppend)
{
    for (int i = 0; i < Timer::MaxTimers; ++i) {
        ASSERT_EQ(model.timers.append(Timer()), 0);
    }
    EXPECT_EQ(model.timers.append(Timer()), 1);
    EXPECT_EQ(model.timers.count(), Timer::MaxTimers);
}

// The constructor argument sets both count and capacity of the servo list. Its slots are filled at
// once, each with its index as channel, so even the first append to a model with 3 servos is
// refused.
TEST(ModelServos, ServoListFollowsTheServoCount)
{
    Model small(3);
    ASSERT_EQ(small.servos.count(), 3);
    EXPECT_EQ(small.servos.capacity(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(small.servos[i].channel, i);
        EXPECT_EQ(int{small.servos[i].servoCode}, ModelServo::Unassigned);
    }
    EXPECT_EQ(small.servos.append(ModelServo()), 1);
}

// Fields of different integer types are widened to long so that one table and one comparison serve
// them all.
struct FieldCase
{
    const char* field;
    long actual;
    long expected;
};

TEST_F(ModelTest, ConstructionGivesTheDefaults)
{
    // The labels of the option bytes count from 1 and the array from 0. The morse value 0x3FFFFFF
    // has its 26 low bits set, one for each letter.
    const FieldCase cases[] = {
        {"model type", model.modelType, Model::TypeAircraft},
        {"time reset mode", model.timeResetMode, 1},
        {"modified", model.modified, 0},
        {"run state", model.runtime.runState, Model::RunNone},
        {"motor count", model.motorCount, 1},
        {"lever length 3", model.leverLengths[3], 100},
        {"swash collective", model.swashMix[2], 50},
        {"servo angle", model.servoAngle, 120},
        {"swash ring", model.swashRingValue, 100},
        {"option byte 1", model.globalOptions[0], 0xE0},
        {"option byte 2", model.globalOptions[1], 0xFF},
        {"option byte 3", model.globalOptions[2], 0x10},
        {"option byte 4", model.globalOptions[3], 0x00},
        {"global trim 5", model.globalTrims[5], 1},
        {"model flags", model.modelFlags, 0x0182},
        {"throttle limit value", model.runtime.throttleLimitValue, -4000},
        {"throttle cut value", model.throttleCutValue, -4000},
        {"throttle idle value", model.throttleIdleValue, 0},
        {"morse letters", model.morseEnabled, 0x3FFFFFF},
        {"clock type", model.clockType, 2},
        {"main-page opacity", model.mainPageOpacity, 217},
        {"announce state", model.runtime.flightModeAnnounceState, 64},
        {"flight-mode count", model.flightModeCount, 1},
        {"flight mode 0 id", model.flightModes[0].id, 1},
        {"active flight mode", model.runtime.activeFlightMode, 0},
        {"previous flight mode", model.runtime.previousFlightMode, -1},
        {"foreign marker", model.foreignModelMarker, 0},
        {"name capacity", model.name.capacity(), 61},
        {"description capacity", model.description.capacity(), 97},
        {"900 MHz switch", model.receiver900Switch.flags, 0x1A},
        {"trainer switch", model.trainerSwitch.flags, 0x18},
        {"throttle cut switch", model.throttleCutSwitch.flags, 0x18},
        {"throttle idle switch", model.throttleIdleSwitch.flags, 0x18},
        {"logging switch", model.loggingSwitch.flags, 0x10},
        {"save control 3", model.saveControls[3].flags, 0x10},
        {"emulated control", model.trainerSwitches[2].control.flags, 0x1A},
        {"emulated enabled", model.trainerSwitches[2].enabled, 1},
        {"emulated channel", model.trainerSwitches[2].channel, 0},
        {"sound of control 5", model.runtime.controlSounds[5].lastPercent, 127},
        {"servo telemetry 15 age", model.runtime.servoTelemetry[15].age, 0xFF},
        {"vario mode", model.vario.varioMode, Vario::ModeOff},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong default.
    for (const FieldCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
    // Short labels count from 1: index 23 reads L24 and index 9 reads M10.
    EXPECT_STREQ(model.logicSwitches[23].shortLabel, "L24");
    EXPECT_STREQ(model.telemetryControls[9].shortLabel, "M10");
    EXPECT_STREQ(model.fileName, "");
}

TEST_F(ModelTest, MorseFilesDefaultToTheLetterTexts)
{
    EXPECT_GT(std::strlen(model.morseFiles[0]), 0u);
    for (const auto& file : model.morseFiles) {
        // Holds for each entry, whereas only the first one is required to have any text at all.
        EXPECT_LE(std::strlen(file), 14u);
    }
}

// An edit sets modified only if markChanged was called on it. Ending an edit without that call
// leaves the value as it was, so it neither sets the mark nor clears an earlier one.
TEST_F(ModelTest, UnlockRecordsWhetherTheModelChanged)
{
    {
        const ModelEdit read(model);
    }
    EXPECT_EQ(model.modified, 0);
    EXPECT_FALSE(Model::isLocked());

    {
        ModelEdit edit(model);
        edit.markChanged();
    }
    EXPECT_EQ(model.modified, 1);

    {
        const ModelEdit read(model);
    }
    EXPECT_EQ(model.modified, 1) << "stays set until a successful save";
}

// The inner attempt fails because the lock is already held, even by the same thread. Its
// destructor must then leave the lock alone, or the outer edit would go on without protection.
TEST_F(ModelTest, TryLockWhileHeldLeavesTheLockHeld)
{
    {
        const ModelEdit outer = ModelEdit::tryBegin(model);
        ASSERT_TRUE(outer.isHeld());
        {
            const ModelEdit inner = ModelEdit::tryBegin(model);
            EXPECT_FALSE(inner.isHeld());
        }
        EXPECT_TRUE(Model::isLocked());
    }
    EXPECT_FALSE(Model::isLocked());
}

TEST_F(ModelTest, LockIsSharedByAllModels)
{
    Model other(1);
    {
        ModelEdit edit(other);
        // The temporary is destroyed at the end of this statement. The attempt fails although it
        // names a different model, since the lock is not kept per model.
        EXPECT_FALSE(ModelEdit::tryBegin(model).isHeld());
        edit.markChanged();
    }
    EXPECT_FALSE(Model::isLocked());
    // The change is recorded only in the model that the edit was opened for.
    EXPECT_EQ(other.modified, 1);
    EXPECT_EQ(model.modified, 0);
}

TEST_F(ModelTest, TimerAccessorsRefuseWithoutTheLock)
{
    Timer timer;
    timer.id = 7;
    ASSERT_EQ(model.timers.append(timer), 0);

    // Without the lock the accessors give the same answers as for a timer that does not exist,
    // null or -1, so a caller cannot tell the two cases apart.
    EXPECT_EQ(model.timer(0), nullptr);
    EXPECT_EQ(model.timerById(7), nullptr);
    EXPECT_EQ(model.timerIndexById(7), -1);

    // Lives to the end of the test body and is destroyed before TearDown checks the lock.
    const ModelEdit edit(model);
    ASSERT_NE(model.timer(0), nullptr);
    EXPECT_EQ(model.timer(0)->id, 7);
    // With one timer only index 0 is valid; the index just past the end and a negative one both
    // give null.
    EXPECT_EQ(model.timer(1), nullptr);
    EXPECT_EQ(model.timer(-1), nullptr);
    // Both lookups lead to the same element in the list, not to copies of it.
    EXPECT_EQ(model.timerById(7), model.timer(0));
    EXPECT_EQ(model.timerById(8), nullptr);
    EXPECT_EQ(model.timerIndexById(7), 0);
    EXPECT_EQ(model.timerIndexById(8), -1);
}

// Starting and ready models move to RunRunning, and the preflight flag is cleared only where the
// state ends as RunRunning. RunNone answers 1 without changing anything, RunLoaded answers 0, and
// the values 5 and -1 are refused with 0 and left as they are.
TEST_F(ModelTest, CompleteStartupDependsOnTheRunState)
{
    struct Case
    {
        int32_t state;
        int answer;
        int32_t stateAfter;
        bool pendingAfter;
    };
    const Case cases[] = {
        {Model::RunNone, 1, Model::RunNone, true},
        {Model::RunLoaded, 0, Model::RunLoaded, true},
        {Model::RunStarting, 1, Model::RunRunning, false},
        {Model::RunReady, 1, Model::RunRunning, false},
        {Model::RunRunning, 1, Model::RunRunning, false},
        {5, 0, 5, true},
        {-1, 0, -1, true},
    };
    for (const Case& c : cases) {
        model.runtime.runState = c.state;
        // Set again for each case, because a case that ends in RunRunning clears it.
        model.modelFlags |= Model::FlagPreflightPending;
        EXPECT_EQ(model.completeStartup(), c.answer) << c.state;
        EXPECT_EQ(model.runtime.runState, c.stateAfter) << c.state;
        EXPECT_EQ((model.modelFlags & Model::FlagPreflightPending) != 0, c.pendingAfter) << c.state;
    }
}

TEST_F(ModelTest, AcceptForeignModelClearsTheMarker)
{
    model.foreignModelMarker = 3700;
    {
        const ModelEdit edit(model);
        EXPECT_EQ(model.acceptForeignModel(), 0);
    }
    EXPECT_EQ(model.foreignModelMarker, 0);
}

TEST_F(ModelTest, ReceiverCheckMarksOnlyTheReceiversInUse)
{
    {
        const ModelEdit edit(model);
        model.requestReceiverCheck();
    }
    EXPECT_TRUE(model.globalOption(Model::OptReceiver1Pending));
    EXPECT_FALSE(model.globalOption(Model::OptReceiver2Pending));
    EXPECT_EQ(model.receiverFlags & Model::Receiver900Pending, 0);

    // A second model is used so that marks left by the first request cannot satisfy these checks.
    // Its two flags bring receiver 2 and the 900 receiver into use.
    Model both;
    both.modelFlags |= Model::FlagDoublePath;
    both.receiverFlags |= Model::Receiver900Enabled;
    {
        const ModelEdit edit(both);
        both.requestReceiverCheck();
    }
    EXPECT_TRUE(both.globalOption(Model::OptReceiver1Pending));
    EXPECT_TRUE(both.globalOption(Model::OptReceiver2Pending));
    EXPECT_NE(both.receiverFlags & Model::Receiver900Pending, 0);
}

TEST_F(ModelTest, GlobalOptionsAddressTheirByteAndBit)
{
    EXPECT_TRUE(model.globalOption(Model::OptGlobalTelemetry));
    EXPECT_TRUE(model.globalOption(Model::OptGlobalSnapRoll));
    EXPECT_FALSE(model.globalOption(Model::OptLogMode));
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptGlobalTelemetry, false);
        model.setGlobalOption(Model::OptRcSwitchFourth, true);
    }
    // Clearing one option turns the default 0xFF into 0x7F, so it is bit 7 of byte 1. Setting the
    // other turns 0x00 into 0x01, bit 0 of byte 3. The neighbouring bits stay untouched.
    EXPECT_EQ(model.globalOptions[1], 0x7F);
    EXPECT_EQ(model.globalOptions[3], 0x01);
}

} // namespace
